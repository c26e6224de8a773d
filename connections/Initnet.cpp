#include "connections/Initnet.h"

namespace orvane {

bool ModeServeur = false;

} // namespace orvane
