#pragma once

// Writing one text into a cell, and the screen cursors of the row lists.

#include "platform/Canvas.h"
#include "platform/Geometrie.h"

#include <QCursor>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvane {

// The longest text a cell or a ghost shows (a short string's capacity).
inline constexpr qsizetype LongueurTexteCellule = 255;

// Fills Rect with the canvas's brush, then writes Texte (its first 255
// characters) inside Rect less MargeH on the left and right and MargeV at
// the top only, through EcrireTexte.
void EcrireCellule(platform::Canvas& Canvas, const platform::TRect& Rect, std::int32_t MargeH, std::int32_t MargeV,
                   const QString& Texte, std::uint16_t Format);

// Writes Texte (at most 255 characters) inside Rect with the canvas's font,
// over what the rectangle shows (transparent background), by the DrawText
// flags of Format:
// - a centred text (DT_CENTER) whose width plus 4 exceeds the rectangle's
//   width plus 1 is written left-aligned, 3 pixels in from each side;
// - without DT_WORDBREAK the text stays on one line.
// The text is the user's: an "&" is shown as it is, never as an accelerator.
// The canvas's background mode is the same afterwards.
void EcrireTexte(platform::Canvas& Canvas, const platform::TRect& Rect, const QString& Texte, std::uint16_t Format);

// --- Screen cursors --------------------------------------------------------

// The class library's cursor numbers: built-in cursors are negative, the
// program's own are registered in numbered slots.
using TCursor = std::int32_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;

// Slots of the row lists' cursors: "CursorDblClic" and "HintCursor".
inline constexpr TCursor CurseurDoubleClic = 1;
inline constexpr TCursor CurseurIndice = 2;

// Registers a cursor in a slot, replacing the one it held; nothing empties
// the slot.
void DefinirCurseurEcran(TCursor numero, std::optional<QCursor> curseur);

// The cursor a number shows: a built-in one, the slot's cursor, or the arrow
// for an empty slot or an unknown number (crDefault too: a control with no
// cursor of its own shows the arrow).
QCursor CurseurEcran(TCursor numero);

// Registers the row lists' two cursors, read from the program's resources by
// name, again on each call. The program ships neither, so both slots end up
// empty and show the arrow.
void ChargerCurseurs();

} // namespace orvane
