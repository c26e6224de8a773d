#pragma once

namespace orvane::platform {

// The forms name "MS Sans Serif" and "Arial"; both must resolve to the
// metric-compatible Liberation Sans so that the pixel positions hold.
// Call once after the application object exists (the program and the tests).
void PreparerPolices();

} // namespace orvane::platform
