/*
 * Draws the server forms' panels as nested frames and holds the font and bold-cell helpers the
 * forms share. Each TPanel setter stores its value and calls update(). paintEvent then walks one
 * rectangle inwards through the outer bevel, the border in the face colour and the inner bevel,
 * and fills what is left with the face. Each stage shrinks the rectangle by its own width, so the
 * order of the stages decides where each ring lands.
 */
#include "server/Controles.h"

#include "components/Cellules.h"
#include "components/Vclliste.h"

#include <QPainter>

namespace orvane {

using namespace platform;

namespace {

// One bevel of the given width, drawn inwards from R, which then shrinks by
// that width: top and left edges in Haut, right and bottom edges in Bas.
void Cadre3D(QPainter& P, QRect& R, const QColor& Haut, const QColor& Bas, int Largeur)
{
    // Each pass draws one ring and shrinks R by a pixel on every side. A 10×10 R with Largeur 2
    // leaves 6×6 at (2,2). The loop stops early once R is empty.
    for (int i = 0; i < Largeur && R.width() > 0 && R.height() > 0; ++i) {
        // The top and left strips stop one pixel short, so the Bas strips own the top-right and
        // bottom-left corner pixels.
        P.fillRect(QRect(R.left(), R.top(), 1, R.height() - 1), Haut);
        P.fillRect(QRect(R.left(), R.top(), R.width() - 1, 1), Haut);
        P.fillRect(QRect(R.right(), R.top(), 1, R.height()), Bas);
        P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Bas);
        R.adjust(1, 1, -1, -1);
    }
}

void Biseau(QPainter& P, QRect& R, TPanelBevel Biseau, int Largeur)
{
    if (Biseau == TPanelBevel::bvNone)
        return;
    // The system colours are resolved at each paint, so a theme change shows on the next repaint.
    const QColor Clair = VersQColor(clBtnHighlight);
    const QColor Sombre = VersQColor(clBtnShadow);
    if (Biseau == TPanelBevel::bvRaised)
        Cadre3D(P, R, Clair, Sombre, Largeur);
    else
        Cadre3D(P, R, Sombre, Clair, Largeur);
}

} // namespace

TPanel::TPanel(QWidget* Parent)
    : QWidget(Parent)
{
}

void TPanel::SetBevelOuter(TPanelBevel Valeur)
{
    FBevelOuter = Valeur;
    update();
}

void TPanel::SetBevelInner(TPanelBevel Valeur)
{
    FBevelInner = Valeur;
    update();
}

void TPanel::SetBevelWidth(int Valeur)
{
    // A bevel is at least one pixel wide, whereas a border of 0 draws nothing because Cadre3D's
    // loop never runs.
    FBevelWidth = qMax(Valeur, 1);
    update();
}

void TPanel::SetBorderWidth(int Valeur)
{
    FBorderWidth = qMax(Valeur, 0);
    update();
}

void TPanel::SetColor(TColor Valeur)
{
    FColor = Valeur;
    update();
}

bool TPanel::event(QEvent* Evenement)
{
    // Repaints on a change of the system colours, since the bevels read them at paint time.
    if (Evenement->type() == EvenementCouleursSysteme())
        update();
    return QWidget::event(Evenement);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    QRect R = rect();
    const QColor Face = VersQColor(FColor);
    Biseau(P, R, FBevelOuter, FBevelWidth);
    Cadre3D(P, R, Face, Face, FBorderWidth);
    Biseau(P, R, FBevelInner, FBevelWidth);
    // Thick bevels on a small panel can leave no face at all.
    if (R.width() > 0 && R.height() > 0)
        P.fillRect(R, Face);
}

TFont PoliceEnPixels(const char* Nom, int Hauteur, TFontStyles Style, TColor Couleur)
{
    // The 8 is only the constructor's size; the pixel height is then set negated.
    TFont P(QString::fromLatin1(Nom), 8, Style, Couleur);
    P.SetHeight(-Hauteur);
    return P;
}

void EcrireEnGras(TZokCustomList* Liste, const TRect& Rect, const QString& Texte, std::uint16_t Format)
{
    Canvas& C = Liste->Canvas();
    // The style is kept and put back so that the next cell drawn is bold only if the font already
    // was.
    const TFontStyles Style = C.Font.Style();
    C.Font.SetStyle(Style | fsBold);
    EcrireCellule(C, Rect, 2, 2, Texte, Format);
    C.Font.SetStyle(Style);
}

} // namespace orvane
