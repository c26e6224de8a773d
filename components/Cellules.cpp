/*
 * Draws list cell text and keeps the screen cursors. EcrireCellule fills the cell, insets it by
 * the margins and passes the text to EcrireTexte, which shortens it, drops centring when the text
 * is too wide, forces a single line unless word break is asked for, and draws over a transparent
 * background. Cursors come from a table filled through DefinirCurseurEcran, two of them from
 * resources by ChargerCurseurs; CurseurEcran answers three numbers with fixed Qt shapes and
 * anything unknown with the arrow.
 */
#include "components/Cellules.h"

#include <QPixmap>

#include <map>

namespace orvane {

namespace {

// A short string keeps its first 255 characters; a pair of UTF-16 halves is
// not split.
QString TexteCourt(const QString& texte)
{
    if (texte.size() <= LongueurTexteCellule)
        return texte;
    qsizetype longueur = LongueurTexteCellule;
    // When the last kept character is a high surrogate, one fewer is kept, so the pair is dropped
    // whole.
    if (texte.at(longueur - 1).isHighSurrogate())
        --longueur;
    return texte.left(longueur);
}

std::map<TCursor, QCursor>& Emplacements()
{
    static std::map<TCursor, QCursor> emplacements;
    return emplacements;
}

// A cursor of the program's resources, by name; none when it has no such
// picture.
std::optional<QCursor> CurseurRessource(const QString& nom)
{
    QPixmap image;
    if (!image.load(QStringLiteral(":/") + nom + QStringLiteral(".png")))
        return std::nullopt;
    return QCursor(image);
}

} // namespace

void EcrireCellule(platform::Canvas& Canvas, const platform::TRect& Rect, std::int32_t MargeH, std::int32_t MargeV,
                   const QString& Texte, std::uint16_t Format)
{
    Canvas.FillRect(Rect);
    // Only the top is inset by MargeV; the bottom stays at the cell edge.
    const platform::TRect zone{Rect.Left + MargeH, Rect.Top + MargeV, Rect.Right - MargeH, Rect.Bottom};
    EcrireTexte(Canvas, zone, TexteCourt(Texte), Format);
}

void EcrireTexte(platform::Canvas& Canvas, const platform::TRect& Rect, const QString& Texte, std::uint16_t Format)
{
    const QString texte = TexteCourt(Texte);
    platform::TRect zone = Rect;
    unsigned format = Format;

    // A centred text that does not fit is better read from its start.
    if ((format & platform::DT_CENTER) != 0 && Canvas.TextWidth(texte) + 4 > zone.Right - zone.Left + 1) {
        format &= ~static_cast<unsigned>(platform::DT_CENTER);
        zone.Left += 3;
        zone.Right -= 3;
    }
    // Text without word break is always drawn on one line, and DT_NOPREFIX draws '&' as it stands.
    if ((format & platform::DT_WORDBREAK) == 0)
        format |= platform::DT_SINGLELINE;
    format |= platform::DT_NOPREFIX;

    const platform::TBkMode mode = Canvas.SetBkMode(platform::TBkMode::Transparent);
    Canvas.DrawText(texte, zone, format);
    Canvas.SetBkMode(mode);
}

void DefinirCurseurEcran(TCursor numero, std::optional<QCursor> curseur)
{
    if (curseur)
        Emplacements()[numero] = *curseur;
    else
        Emplacements().erase(numero);
}

QCursor CurseurEcran(TCursor numero)
{
    switch (numero) {
    // These three always get Qt shapes, whatever the table holds.
    case crDrag:
        return QCursor(Qt::DragMoveCursor);
    case crHSplit:
        return QCursor(Qt::SplitHCursor);
    case crVSplit:
        return QCursor(Qt::SplitVCursor);
    default:
        break;
    }
    const auto trouve = Emplacements().find(numero);
    return trouve != Emplacements().end() ? trouve->second : QCursor(Qt::ArrowCursor);
}

void ChargerCurseurs()
{
    DefinirCurseurEcran(CurseurDoubleClic, CurseurRessource(QStringLiteral("CursorDblClic")));
    DefinirCurseurEcran(CurseurIndice, CurseurRessource(QStringLiteral("HintCursor")));
}

} // namespace orvane
