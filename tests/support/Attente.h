#pragma once

#include <functional>

namespace orvane::test {

// Lets the event loop run until the condition holds (window activation,
// focus changes, posted repaints), for at most delaiMs; gives the
// condition's last value.
bool Attendre(const std::function<bool()>& condition, int delaiMs = 3000);

} // namespace orvane::test
