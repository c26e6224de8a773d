#include "components/Vclliste.h"

namespace orvane {

// ---------------------------------------------------------------------------
// Creation and modification loops

void TZokCustomList::RunCreation(int, int) {}

void TZokCustomList::RunModification(int, int) {}

// ---------------------------------------------------------------------------
// Deletion and move drags

void TZokCustomList::StartPressTimer(int, int) {}

void TZokCustomList::StartGhostDrag() {}

void TZokCustomList::DefaultGhostColors(TColor&, TColor&) {}

void TZokCustomList::DragMove(int, int, platform::TPoint) {}

void TZokCustomList::DragRelease(TMouseButton, TShiftState, int, int) {}

void TZokCustomList::CancelDrag() {}

TListCoord TZokCustomList::DragCell() const
{
    return TListCoord{-1, -1};
}

} // namespace orvane
