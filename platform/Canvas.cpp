/*
 * Provides a GDI-style drawing canvas on top of QPainter. The canvas either opens its own painter
 * on a paint device and ends it at destruction, or borrows an active painter, saving its state and
 * restoring it at the end. Fills and lines go through remplirPixels, which fills a QRect in copy
 * mode and uses raster operations for xor and not, drawing nothing when the paint engine lacks
 * them. Coordinates are summed in 64 bits and clamped by ZoneBornee. Text goes through
 * disposerTexte, which strips accelerator prefixes and breaks lines, for both DrawText and
 * MesurerTexte, so measuring and drawing lay text out the same way. The background mode follows
 * the brush lazily through appliquerBrosse.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace orvane::platform {

namespace {

// One line of a DrawText layout: the characters shown, where the
// accelerators' underlines go, and its advance.
struct LigneTexte {
    QString texte;
    std::vector<int> soulignes;
    // The line's horizontal advance in pixels, used for alignment and for the measured width.
    int largeur = 0;
};

struct TexteAffiche {
    QString texte;
    std::vector<int> soulignes; // indexes in texte
};

// "&x" marks x as the accelerator, "&&" shows one "&"; a lone "&" at the end
// is dropped, as Win32 does.
TexteAffiche retirerPrefixes(const QString& brut)
{
    // Examples: "&Fichier" gives "Fichier" with an underline at 0, "A&&B" gives "A&B" with none,
    // and "x&" gives "x".
    TexteAffiche r;
    r.texte.reserve(brut.size());
    for (qsizetype i = 0; i < brut.size(); ++i) {
        if (brut[i] != QLatin1Char('&')) {
            r.texte += brut[i];
            continue;
        }
        if (i + 1 >= brut.size())
            break;
        ++i;
        if (brut[i] != QLatin1Char('&'))
            r.soulignes.push_back(static_cast<int>(r.texte.size()));
        r.texte += brut[i];
    }
    return r;
}

bool estFinDeLigne(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

void ajouterLigne(std::vector<LigneTexte>& lignes, const TexteAffiche& source, qsizetype debut, qsizetype fin,
                  const QFontMetrics& mesure)
{
    LigneTexte ligne;
    ligne.texte = source.texte.mid(debut, fin - debut);
    // Underline indexes outside [debut, fin) belong to other lines; the rest are rebased to the
    // line's start.
    for (int index : source.soulignes) {
        if (index >= debut && index < fin)
            ligne.soulignes.push_back(static_cast<int>(index - debut));
    }
    ligne.largeur = mesure.horizontalAdvance(ligne.texte);
    lignes.push_back(std::move(ligne));
}

// Breaks one paragraph at spaces so that each line fits largeurMax; a word
// wider than the room keeps a line of its own, unsplit. The spaces at a break
// belong to no line.
void couperParagraphe(std::vector<LigneTexte>& lignes, const TexteAffiche& source, qsizetype debut, qsizetype fin,
                      int largeurMax, const QFontMetrics& mesure)
{
    const QString& t = source.texte;
    qsizetype debutLigne = debut;
    while (true) {
        qsizetype finRetenue = -1;  // end of the last whole word that fits
        qsizetype reprise = -1;     // where the next line starts after it
        qsizetype i = debutLigne;
        while (i < fin) {
            qsizetype finMot = i;
            while (finMot < fin && t[finMot] != QLatin1Char(' '))
                ++finMot;
            const int largeur = mesure.horizontalAdvance(t.mid(debutLigne, finMot - debutLigne));
            // Trace for "aa bb cc" when "aa bb" fits and "aa bb cc" does not: "aa" fits (end 2,
            // resume 3), "aa bb" fits (end 5, resume 6), then "aa bb cc" is too wide with an end
            // already kept, so the line is "aa bb" and the next one starts at "cc".
            if (largeur > largeurMax && finRetenue >= 0)
                break;
            finRetenue = finMot;
            qsizetype suite = finMot;
            while (suite < fin && t[suite] == QLatin1Char(' '))
                ++suite;
            reprise = suite;
            // A first word that alone is too wide is kept anyway, and the line stops after it.
            if (largeur > largeurMax)
                break;
            i = suite;
        }
        if (finRetenue < 0) { // an empty paragraph or one of spaces only
            ajouterLigne(lignes, source, debutLigne, fin, mesure);
            return;
        }
        ajouterLigne(lignes, source, debutLigne, finRetenue, mesure);
        // Trailing spaces bring reprise to fin, so they add no empty line.
        if (reprise >= fin)
            return;
        debutLigne = reprise;
    }
}

std::vector<LigneTexte> disposerTexte(const QString& brut, int largeurMax, unsigned format, const QFontMetrics& mesure)
{
    TexteAffiche source;
    if (format & DT_NOPREFIX)
        source.texte = brut;
    else
        source = retirerPrefixes(brut);

    std::vector<LigneTexte> lignes;
    // With DT_SINGLELINE, line breaks are removed and the underline indexes are remapped to the
    // shorter text.
    if (format & DT_SINGLELINE) {
        // Line breaks do not break a single line; they show nothing.
        TexteAffiche unique;
        for (qsizetype i = 0; i < source.texte.size(); ++i) {
            if (estFinDeLigne(source.texte[i]))
                continue;
            // Checked per character so that underline positions after a removed line break shift
            // left with the text.
            if (std::find(source.soulignes.begin(), source.soulignes.end(), i) != source.soulignes.end())
                unique.soulignes.push_back(static_cast<int>(unique.texte.size()));
            unique.texte += source.texte[i];
        }
        ajouterLigne(lignes, unique, 0, unique.texte.size(), mesure);
        return lignes;
    }

    const QString& t = source.texte;
    qsizetype debut = 0;
    while (true) {
        qsizetype fin = debut;
        while (fin < t.size() && !estFinDeLigne(t[fin]))
            ++fin;
        if (format & DT_WORDBREAK)
            couperParagraphe(lignes, source, debut, fin, largeurMax, mesure);
        else
            ajouterLigne(lignes, source, debut, fin, mesure);
        // A text ending in a line break still gets one more, empty line: "a\n" lays out as "a" and
        // "". An empty text gives one empty line.
        if (fin >= t.size())
            break;
        // CR LF, LF, or CR alone each end one line.
        debut = fin + 1;
        // The LF of a CR LF pair is skipped, so the pair ends only one line.
        if (t[fin] == QLatin1Char('\r') && debut < t.size() && t[debut] == QLatin1Char('\n'))
            ++debut;
    }
    return lignes;
}

int largeurMaximale(const std::vector<LigneTexte>& lignes)
{
    int largeur = 0;
    for (const LigneTexte& l : lignes)
        largeur = std::max(largeur, l.largeur);
    return largeur;
}

TRect rectangleCalcule(const std::vector<LigneTexte>& lignes, const TRect& r, int hauteurLigne)
{
    TRect resultat = r;
    // Width is the widest line and height is the line count times the line height: 3 lines of
    // height 16 at Top 10 give Bottom 58.
    resultat.Right = r.Left + largeurMaximale(lignes);
    resultat.Bottom = r.Top + hauteurLigne * static_cast<int>(lignes.size());
    return resultat;
}

QFontMetrics metriques(const QFont& police)
{
    return QFontMetrics(police);
}

// A pixel area from edges summed in 64 bits. The edges are kept within a
// range far beyond any surface, where a QRect can still hold them and its
// width fits in an int; an empty area gives an empty QRect.
constexpr std::int64_t LimiteZone = std::numeric_limits<int>::max() / 2;

QRect ZoneBornee(std::int64_t gauche, std::int64_t haut, std::int64_t droite, std::int64_t bas)
{
    const auto borner = [](std::int64_t v) { return static_cast<int>(std::clamp(v, -LimiteZone, LimiteZone)); };
    const int l = borner(gauche);
    const int t = borner(haut);
    const int r = borner(droite);
    const int b = borner(bas);
    if (r <= l || b <= t)
        return QRect();
    // Right and bottom are exclusive here and inclusive in QRect, hence the - 1: edges (2, 3, 5,
    // 4) give a 3 x 1 QRect at (2, 3).
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

bool gereLesOperationsRaster(QPainter* peintre)
{
    // Reports whether the engine supports raster operations; xor and not drawing depend on it.
    return peintre->paintEngine() != nullptr && peintre->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

} // namespace

Canvas::Canvas() = default;

// When begin fails, no painter is kept and every drawing call does nothing.
Canvas::Canvas(QPaintDevice* surface)
{
    if (surface == nullptr)
        return;
    peintrePropre_ = std::make_unique<QPainter>();
    if (peintrePropre_->begin(surface))
        peintre_ = peintrePropre_.get();
    else
        peintrePropre_.reset();
}

Canvas::Canvas(QPainter* peintre)
    : peintre_(peintre != nullptr && peintre->isActive() ? peintre : nullptr)
{
    if (peintre_ != nullptr)
        peintre_->save();
}

Canvas::~Canvas()
{
    // An owned painter is ended; a borrowed one is restored, undoing the save in the constructor
    // so clip or state changes made here do not reach the caller.
    if (peintrePropre_ != nullptr)
        peintrePropre_->end();
    else if (peintre_ != nullptr)
        peintre_->restore();
}

TBkMode Canvas::BkMode() const
{
    return modeFond_;
}

// Returns the mode that was in force, after applying any brush change first.
TBkMode Canvas::SetBkMode(TBkMode mode)
{
    // The brush's own mode applies first, so that a later explicit mode is not
    // overridden by a brush that had already changed.
    appliquerBrosse();
    const TBkMode ancien = modeFond_;
    modeFond_ = mode;
    return ancien;
}

void Canvas::appliquerBrosse()
{
    // Only a brush different from the last one applied resets the mode (solid gives Opaque,
    // anything else Transparent), so an explicit SetBkMode holds while the brush stays the same.
    if (Brush == brosseAppliquee_)
        return;
    brosseAppliquee_ = Brush;
    modeFond_ = Brush.Style == TBrushStyle::bsSolid ? TBkMode::Opaque : TBkMode::Transparent;
}

const QFont& Canvas::qfont() const
{
    // The QFont is converted again only when Font differs from the last converted copy.
    if (!qfontValide_ || !(policeConvertie_ == Font)) {
        policeConvertie_ = Font;
        qfont_ = Font.VersQFont();
        qfontValide_ = true;
    }
    return qfont_;
}

void Canvas::appliquerPolice()
{
    peintre_->setFont(qfont());
    peintre_->setPen(VersQColor(Font.Color()));
}

TRect Canvas::ClipRect() const
{
    if (peintre_ == nullptr)
        return TRect{};
    if (peintre_->hasClipping())
        return DepuisQRect(peintre_->clipBoundingRect().toAlignedRect());
    const QPaintDevice* surface = peintre_->device();
    return TRect{0, 0, surface->width(), surface->height()};
}

void Canvas::SetClipRect(const TRect& r)
{
    if (peintre_ == nullptr)
        return;
    // An empty rectangle sets an empty clip region, which hides every later drawing rather than
    // removing the clip.
    if (r.IsEmpty())
        peintre_->setClipRegion(QRegion());
    else
        peintre_->setClipRect(VersQRect(r));
}

void Canvas::RemoveClip()
{
    if (peintre_ != nullptr)
        peintre_->setClipping(false);
}

void Canvas::remplirPixels(const QRect& zone, TColor couleur, TPenMode mode)
{
    if (peintre_ == nullptr || zone.isEmpty())
        return;
    // Copy mode paints the colour directly and needs no raster operations.
    if (mode == TPenMode::pmCopy) {
        peintre_->fillRect(zone, VersQColor(couleur));
        return;
    }
    // Xor and not draw nothing on engines without raster operations.
    if (!gereLesOperationsRaster(peintre_))
        return;
    const QPainter::CompositionMode ancien = peintre_->compositionMode();
    if (mode == TPenMode::pmXor) {
        peintre_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        peintre_->fillRect(zone, VersQColor(couleur));
    } else {
        // Not inverts the destination; the colour passed in plays no part.
        peintre_->setCompositionMode(QPainter::RasterOp_NotDestination);
        peintre_->fillRect(zone, Qt::black);
    }
    // The painter's previous composition mode is put back after each fill.
    peintre_->setCompositionMode(ancien);
}

void Canvas::remplirPoints(const QPolygon& points, TColor couleur, TPenMode mode)
{
    for (const QPoint& p : points)
        remplirPixels(ZoneBornee(p.x(), p.y(), std::int64_t{p.x()} + 1, std::int64_t{p.y()} + 1), couleur, mode);
}

void Canvas::FillRect(const TRect& r)
{
    appliquerBrosse();
    if (r.IsEmpty() || Brush.Style == TBrushStyle::bsClear)
        return;
    remplirPixels(ZoneBornee(r.Left, r.Top, r.Right, r.Bottom), Brush.Color, TPenMode::pmCopy);
}

void Canvas::FrameRect(const TRect& r)
{
    appliquerBrosse();
    if (r.IsEmpty() || Brush.Style == TBrushStyle::bsClear)
        return;
    // The four one-pixel sides are drawn in the brush colour; on a rectangle one row high, the top
    // and bottom sides fall on the same row.
    remplirPixels(ZoneBornee(r.Left, r.Top, r.Right, std::int64_t{r.Top} + 1), Brush.Color, TPenMode::pmCopy);
    remplirPixels(ZoneBornee(r.Left, std::int64_t{r.Bottom} - 1, r.Right, r.Bottom), Brush.Color, TPenMode::pmCopy);
    remplirPixels(ZoneBornee(r.Left, r.Top, std::int64_t{r.Left} + 1, r.Bottom), Brush.Color, TPenMode::pmCopy);
    remplirPixels(ZoneBornee(std::int64_t{r.Right} - 1, r.Top, r.Right, r.Bottom), Brush.Color, TPenMode::pmCopy);
}

void Canvas::Rectangle(const TRect& r)
{
    appliquerBrosse();
    if (r.IsEmpty())
        return;
    const bool avecContour = Pen.Style != TPenStyle::psClear;
    if (Brush.Style == TBrushStyle::bsSolid) {
        // Without a pen the filled area loses its right and bottom rows.
        const TRect interieur = avecContour ? InflateRect(r, -1, -1) : TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
        // With a pen, r (0,0,10,10) fills (1,1,9,9) and the outline covers rows and columns 0 and
        // 9; without a pen it fills (0,0,9,9), which is 9 x 9 pixels.
        remplirPixels(ZoneBornee(interieur.Left, interieur.Top, interieur.Right, interieur.Bottom), Brush.Color,
                      TPenMode::pmCopy);
    }
    if (!avecContour)
        return;
    // The pen position is saved and restored so Rectangle leaves it unchanged. Since LineTo leaves
    // out its end point, closing at the start draws each corner once.
    const TPoint position = position_;
    // The outline passes through all four corners, each drawn once.
    MoveTo(r.Left, r.Top);
    LineTo(r.Right - 1, r.Top);
    LineTo(r.Right - 1, r.Bottom - 1);
    LineTo(r.Left, r.Bottom - 1);
    LineTo(r.Left, r.Top);
    position_ = position;
}

void Canvas::DrawFocusRect(const TRect& r)
{
    if (r.IsEmpty() || peintre_ == nullptr)
        return;
    // Every other pixel of the border, on the checkerboard of the surface, so
    // that two adjacent focus rectangles keep the same rhythm.
    QPolygon points;
    // Only pixels where x + y is even are drawn.
    auto ajouter = [&points](int x, int y) {
        if (((x + y) & 1) == 0)
            points << QPoint(x, y);
    };
    for (int x = r.Left; x < r.Right; ++x)
        ajouter(x, r.Top);
    // On a rectangle one row high only the top row is drawn; on one a single column wide, the
    // right column is skipped.
    if (r.Bottom - 1 > r.Top) {
        for (int x = r.Left; x < r.Right; ++x)
            ajouter(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        ajouter(r.Left, y);
        if (r.Right - 1 > r.Left)
            ajouter(r.Right - 1, y);
    }
    // Drawn in not mode, so drawing the same focus rectangle twice restores the pixels.
    remplirPoints(points, clBlack, TPenMode::pmNot);
}

void Canvas::MoveTo(int x, int y)
{
    position_ = TPoint{x, y};
}

void Canvas::LineTo(int x, int y)
{
    tracerLigne(position_.X, position_.Y, x, y);
    position_ = TPoint{x, y};
}

void Canvas::tracerLigne(int x0, int y0, int x1, int y1)
{
    // A zero-length line draws nothing, since its only pixel is the left-out end point.
    if (peintre_ == nullptr || Pen.Style == TPenStyle::psClear || (x0 == x1 && y0 == y1))
        return;
    // Differences and sums of coordinates are taken in 64 bits: a line may
    // run from one end of the int range to the other, and a pen may be as
    // wide as the range.
    using Long = std::int64_t;
    if (Pen.Width > 1) {
        // A wide pen: a band Width pixels across, centred on the line, flat at
        // both ends, so the end point's row or column stays out.
        const int w = Pen.Width;
        // Width 3 at y 10 covers rows 9 to 11; width 4 covers rows 8 to 11. A leftward band covers
        // x1 to x0 - 1.
        const Long avant = w / 2;
        if (y0 == y1) {
            const Long gauche = std::min(x0, x1);
            const Long haut = y0 - avant;
            remplirPixels(ZoneBornee(gauche, haut, gauche + std::abs(Long{x1} - x0), haut + w), Pen.Color, Pen.Mode);
            return;
        }
        if (x0 == x1) {
            const Long haut = std::min(y0, y1);
            const Long gauche = x0 - avant;
            remplirPixels(ZoneBornee(gauche, haut, gauche + w, haut + std::abs(Long{y1} - y0)), Pen.Color, Pen.Mode);
            return;
        }
        // A diagonal wide line in xor or not mode needs raster operations, or nothing is drawn.
        if (Pen.Mode != TPenMode::pmCopy && !gereLesOperationsRaster(peintre_))
            return;
        QPen stylo(VersQColor(Pen.Color), w, Qt::SolidLine, Qt::FlatCap);
        peintre_->save();
        peintre_->setRenderHint(QPainter::Antialiasing, false);
        if (Pen.Mode == TPenMode::pmXor)
            peintre_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (Pen.Mode == TPenMode::pmNot)
            peintre_->setCompositionMode(QPainter::RasterOp_NotDestination);
        peintre_->setPen(stylo);
        // The 0.5 offsets put the ends on pixel centres.
        peintre_->drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
        peintre_->restore();
        return;
    }

    // One pixel wide: Bresenham from the start point, the end point left out.
    const Long dx = std::abs(Long{x1} - x0);
    const Long dy = -std::abs(Long{y1} - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    if (Pen.Style == TPenStyle::psSolid && (dy == 0 || dx == 0)) {
        // A backward run covers x1 + 1 to x0 (or y1 + 1 to y0).
        const Long gauche = dy == 0 ? (sx > 0 ? Long{x0} : Long{x1} + 1) : Long{x0};
        const Long haut = dx == 0 ? (sy > 0 ? Long{y0} : Long{y1} + 1) : Long{y0};
        // A backward run from x0 5 to x1 2 gives left edge 3 and width 3, covering pixels 3, 4 and
        // 5: the start is included and the end left out.
        const QRect zone = dy == 0 ? ZoneBornee(gauche, haut, gauche + dx, haut + 1)
                                   : ZoneBornee(gauche, haut, gauche + 1, haut - dy);
        remplirPixels(zone, Pen.Color, Pen.Mode);
        return;
    }
    QPolygon points;
    // Trace from (0,0) to (3,1): dx 3 and dy -1 start the error at 2, and the points visited are
    // (0,0), (1,0) and (2,1).
    Long erreur = dx + dy;
    int x = x0;
    int y = y0;
    Long rang = 0;
    while (!(x == x1 && y == y1)) {
        bool trace = true;
        // Dots alternate pixels; dashes are 6 pixels on, 2 off. The count starts again at each
        // call.
        if (Pen.Style == TPenStyle::psDot)
            trace = (rang % 2) == 0;
        else if (Pen.Style == TPenStyle::psDash)
            trace = (rang % 8) < 6;
        if (trace)
            points << QPoint(x, y);
        ++rang;
        const Long e2 = 2 * erreur;
        if (e2 >= dy) {
            erreur += dy;
            x += sx;
        }
        if (e2 <= dx) {
            erreur += dx;
            y += sy;
        }
    }
    // Copy mode draws all points at once with a 1-pixel pen and antialiasing off; the other modes
    // fill pixel by pixel.
    if (Pen.Mode == TPenMode::pmCopy) {
        peintre_->save();
        peintre_->setRenderHint(QPainter::Antialiasing, false);
        peintre_->setPen(QPen(VersQColor(Pen.Color), 1));
        peintre_->drawPoints(points);
        peintre_->restore();
    } else {
        remplirPoints(points, Pen.Color, Pen.Mode);
    }
}

void Canvas::SetPixel(int x, int y, TColor couleur)
{
    remplirPixels(ZoneBornee(x, y, std::int64_t{x} + 1, std::int64_t{y} + 1), couleur, TPenMode::pmCopy);
}

TColor Canvas::Pixel(int x, int y) const
{
    // Pixels can be read only when the painter draws on a QImage; otherwise the result is clBlack.
    if (peintre_ == nullptr || peintre_->device()->devType() != QInternal::Image)
        return clBlack;
    const auto* image = static_cast<const QImage*>(peintre_->device());
    if (!image->valid(x, y))
        return clBlack;
    return DepuisQRgb(image->pixel(x, y));
}

void Canvas::TextOut(int x, int y, const QString& texte)
{
    appliquerBrosse();
    // y is the top of the text and its baseline sits at y + ascent. The opaque background covers
    // the advance times the line height.
    const QFontMetrics m = metriques(qfont());
    const int largeur = m.horizontalAdvance(texte);
    if (peintre_ != nullptr && !texte.isEmpty()) {
        if (modeFond_ == TBkMode::Opaque)
            peintre_->fillRect(QRect(x, y, largeur, m.height()), VersQColor(Brush.Color));
        appliquerPolice();
        peintre_->drawText(QPoint(x, y + m.ascent()), texte);
    }
    // The pen position moves to the text's right end even when nothing is drawn.
    position_ = TPoint{x + largeur, y};
}

int Canvas::TextWidth(const QString& texte) const
{
    return metriques(qfont()).horizontalAdvance(texte);
}

int Canvas::TextHeight(const QString&) const
{
    // The height is the font's line height, whatever the text.
    return metriques(qfont()).height();
}

TPoint Canvas::TextExtent(const QString& texte) const
{
    return TPoint{TextWidth(texte), TextHeight(texte)};
}

int Canvas::DrawText(const QString& texte, TRect& r, unsigned format)
{
    appliquerBrosse();
    const QFontMetrics m = metriques(qfont());
    const int hauteurLigne = m.height();
    const std::vector<LigneTexte> lignes = disposerTexte(texte, r.Width(), format, m);
    // An empty text measures 0 high, although its layout holds one empty line.
    const int hauteurTexte = texte.isEmpty() ? 0 : hauteurLigne * static_cast<int>(lignes.size());

    // With DT_CALCRECT, r receives the measured rectangle, the height is returned and nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        if (texte.isEmpty()) {
            r.Right = r.Left;
            r.Bottom = r.Top;
            return 0;
        }
        r = rectangleCalcule(lignes, r, hauteurLigne);
        return hauteurTexte;
    }

    int haut = r.Top;
    int resultat = hauteurTexte;
    if (format & DT_SINGLELINE) {
        // With r.Top 0, a height of 20 and line height 14, centring gives haut 3 and a result of
        // 17.
        if (format & DT_VCENTER)
            haut = r.Top + (r.Height() - hauteurLigne) / 2;
        else if (format & DT_BOTTOM)
            haut = r.Bottom - hauteurLigne;
        if (format & (DT_VCENTER | DT_BOTTOM))
            resultat = haut - r.Top + hauteurLigne;
    }
    if (peintre_ == nullptr || texte.isEmpty())
        return resultat;
    const bool decoupe = (format & DT_NOCLIP) == 0;
    if (decoupe && r.IsEmpty())
        return resultat;

    peintre_->save();
    if (decoupe)
        peintre_->setClipRect(VersQRect(r), peintre_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (format & DT_RTLREADING)
        peintre_->setLayoutDirection(Qt::RightToLeft);
    const QColor fond = VersQColor(Brush.Color);
    const QColor encre = VersQColor(Font.Color());
    appliquerPolice();
    int y = haut;
    for (const LigneTexte& ligne : lignes) {
        int x = r.Left;
        if (format & DT_CENTER)
            x = r.Left + (r.Width() - ligne.largeur) / 2;
        else if (format & DT_RIGHT)
            x = r.Right - ligne.largeur;
        if (modeFond_ == TBkMode::Opaque)
            peintre_->fillRect(QRect(x, y, ligne.largeur, hauteurLigne), fond);
        peintre_->drawText(QPoint(x, y + m.ascent()), ligne.texte);
        for (int index : ligne.soulignes) {
            // The underline spans the accelerator character's advance, starting after the text
            // before it, at baseline plus underlinePos, at least 1 pixel thick, in the font
            // colour.
            const int debut = m.horizontalAdvance(ligne.texte.left(index));
            const int largeur = m.horizontalAdvance(ligne.texte.at(index));
            peintre_->fillRect(QRect(x + debut, y + m.ascent() + m.underlinePos(), largeur, std::max(1, m.lineWidth())),
                               encre);
        }
        y += hauteurLigne;
    }
    peintre_->restore();
    return resultat;
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap)
{
    if (peintre_ == nullptr || bitmap.Empty())
        return;
    if (bitmap.Transparent())
        peintre_->drawImage(x, y, bitmap.Masquee(bitmap.TransparentColor()));
    else
        peintre_->drawImage(x, y, bitmap.Image());
}

void Canvas::StretchDraw(const TRect& r, const Bitmap& bitmap)
{
    if (peintre_ == nullptr || bitmap.Empty() || r.IsEmpty())
        return;
    peintre_->save();
    // Smooth filtering applies only to this scaled draw; the restore undoes it.
    peintre_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (bitmap.Transparent())
        peintre_->drawImage(VersQRect(r), bitmap.Masquee(bitmap.TransparentColor()));
    else
        peintre_->drawImage(VersQRect(r), bitmap.Image());
    peintre_->restore();
}

void Canvas::DrawImage(int x, int y, const QImage& image)
{
    if (peintre_ == nullptr || image.isNull())
        return;
    peintre_->drawImage(x, y, image);
}

void Canvas::CopyRect(const TRect& destination, const Bitmap& source, const TRect& origine)
{
    if (peintre_ == nullptr || source.Empty() || destination.IsEmpty() || origine.IsEmpty())
        return;
    // The source rectangle is scaled into the destination rectangle.
    peintre_->drawImage(VersQRect(destination), source.Image(), VersQRect(origine));
}

TRect MesurerTexte(const TFont& police, const QString& texte, const TRect& r, unsigned format)
{
    // Measures without a canvas, with the same layout as DrawText; an empty text gives a zero-size
    // rectangle at r's top-left corner.
    if (texte.isEmpty())
        return TRect{r.Left, r.Top, r.Left, r.Top};
    const QFontMetrics m = metriques(police.VersQFont());
    return rectangleCalcule(disposerTexte(texte, r.Width(), format, m), r, m.height());
}

} // namespace orvane::platform
