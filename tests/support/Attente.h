#pragma once

#include <functional>

namespace orvane::test {

// Runs the event loop until the condition holds or three seconds pass, and
// gives the condition's last answer: what a window system does
// asynchronously (focus, activation, a first paint) is waited for this way.
bool Attendre(const std::function<bool()>& condition);

} // namespace orvane::test
