#pragma once

#include <QColor>
#include <QEvent>

#include <cstdint>

namespace orvane::platform {

// The class library's colour value: $00BBGGRR for a plain colour, and
// $80000000 + n for the system colour n, resolved through one table at the
// moment of drawing (so a change of the table recolours what is drawn next).
using TColor = std::uint32_t;

constexpr TColor MarqueCouleurSysteme = 0x80000000u;
constexpr int NombreCouleursSysteme = 25;

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RougeDe(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int VertDe(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BleuDe(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = MarqueCouleurSysteme + 0;
constexpr TColor clBackground = MarqueCouleurSysteme + 1;
constexpr TColor clActiveCaption = MarqueCouleurSysteme + 2;
constexpr TColor clInactiveCaption = MarqueCouleurSysteme + 3;
constexpr TColor clMenu = MarqueCouleurSysteme + 4;
constexpr TColor clWindow = MarqueCouleurSysteme + 5;
constexpr TColor clWindowFrame = MarqueCouleurSysteme + 6;
constexpr TColor clMenuText = MarqueCouleurSysteme + 7;
constexpr TColor clWindowText = MarqueCouleurSysteme + 8;
constexpr TColor clCaptionText = MarqueCouleurSysteme + 9;
constexpr TColor clActiveBorder = MarqueCouleurSysteme + 10;
constexpr TColor clInactiveBorder = MarqueCouleurSysteme + 11;
constexpr TColor clAppWorkSpace = MarqueCouleurSysteme + 12;
constexpr TColor clHighlight = MarqueCouleurSysteme + 13;
constexpr TColor clHighlightText = MarqueCouleurSysteme + 14;
constexpr TColor clBtnFace = MarqueCouleurSysteme + 15;
constexpr TColor clBtnShadow = MarqueCouleurSysteme + 16;
constexpr TColor clGrayText = MarqueCouleurSysteme + 17;
constexpr TColor clBtnText = MarqueCouleurSysteme + 18;
constexpr TColor clInactiveCaptionText = MarqueCouleurSysteme + 19;
constexpr TColor clBtnHighlight = MarqueCouleurSysteme + 20;
constexpr TColor cl3DDkShadow = MarqueCouleurSysteme + 21;
constexpr TColor cl3DLight = MarqueCouleurSysteme + 22;
constexpr TColor clInfoText = MarqueCouleurSysteme + 23;
constexpr TColor clInfoBk = MarqueCouleurSysteme + 24;

constexpr bool EstCouleurSysteme(TColor c) { return (c & MarqueCouleurSysteme) != 0; }

// The current value ($00BBGGRR) of system colour n; the table starts with the
// classic Windows scheme (button face $C0C0C0, highlight navy, ...). An index
// outside the table reads as black, as the system answers.
TColor CouleurSysteme(int n);

// Changes one entry and tells every widget through an event of type
// EvenementCouleursSysteme() (what the controls hear as a system colour
// change). Tests use it to check that controls recolour.
void DefinirCouleurSysteme(int n, TColor valeur);
// Puts the whole table back to its start values and tells the widgets.
void RetablirCouleursSysteme();
QEvent::Type EvenementCouleursSysteme();

// A system colour resolved through the table; a plain colour with its top
// byte cleared.
TColor ColorToRGB(TColor c);
QColor VersQColor(TColor c);
TColor DepuisQColor(const QColor& c);
TColor DepuisQRgb(unsigned rgb);

} // namespace orvane::platform
