#include "components/VCLBtns.h"

namespace orvane {

TGlyphCache* SharedGlyphCache = nullptr;

} // namespace orvane
