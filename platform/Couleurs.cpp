#include "platform/Couleurs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <array>

namespace orvane::platform {

namespace {

// The classic Windows scheme, as $00BBGGRR.
constexpr std::array<TColor, NombreCouleursSysteme> CouleursDeDepart{
    0xC0C0C0, // scroll bar
    0x808000, // desktop
    0x800000, // active caption
    0x808080, // inactive caption
    0xC0C0C0, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC0C0C0, // active border
    0xC0C0C0, // inactive border
    0x808080, // application workspace
    0x800000, // highlight
    0xFFFFFF, // highlight text
    0xC0C0C0, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC0C0C0, // inactive caption text
    0xFFFFFF, // button highlight
    0x000000, // 3D dark shadow
    0xDFDFDF, // 3D light
    0x000000, // tooltip text
    0xE1FFFF, // tooltip background
};

std::array<TColor, NombreCouleursSysteme> couleurs = CouleursDeDepart;

void annoncerChangement()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const auto widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        QEvent e(EvenementCouleursSysteme());
        QCoreApplication::sendEvent(w, &e);
    }
}

} // namespace

TColor CouleurSysteme(int n)
{
    if (n < 0 || n >= NombreCouleursSysteme)
        return clBlack;
    return couleurs[static_cast<std::size_t>(n)];
}

void DefinirCouleurSysteme(int n, TColor valeur)
{
    if (n < 0 || n >= NombreCouleursSysteme)
        return;
    couleurs[static_cast<std::size_t>(n)] = valeur & 0xFFFFFF;
    annoncerChangement();
}

void RetablirCouleursSysteme()
{
    couleurs = CouleursDeDepart;
    annoncerChangement();
}

QEvent::Type EvenementCouleursSysteme()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TColor ColorToRGB(TColor c)
{
    if (EstCouleurSysteme(c))
        return CouleurSysteme(static_cast<int>(c & 0xFF));
    return c & 0xFFFFFF;
}

QColor VersQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(RougeDe(rgb), VertDe(rgb), BleuDe(rgb));
}

TColor DepuisQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

TColor DepuisQRgb(unsigned rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace orvane::platform
