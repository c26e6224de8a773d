/*
 * Manages the one floating ghost window that follows the pointer: a coloured caption during a drag
 * from a list, or a yellow hint bubble. The global Fantome points at the current ghost. Each
 * Create function first frees the previous ghost through NouveauFantome, and FreeGhost or the
 * destructor clears the pointer. PlaceGhost asks PositionFantome where to put the ghost on the
 * screen EcranFantome gives, and that screen lookup can be replaced. While painting, canvas_ is
 * switched to a canvas bound to the painter, and its font, pen and brush are copied back
 * afterwards.
 */
#include "components/Vclfanto.h"

#include "components/Cellules.h"
#include "components/Vclliste.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

namespace orvane {

// The current ghost, or null when none is shown.
TFantome* Fantome = nullptr;

namespace {

// The design-time size of the window, before a ghost takes its list's.
constexpr int LargeurInitiale = 132;
constexpr int HauteurInitiale = 23;

// The room left between the ghost and the point or the screen's edges.
constexpr int Marge = 3;
// What the caption's width is widened by.
constexpr int MargeLegende = 10;

// Drag ghost colours: the first when the list deletes what is dropped, the second when it moves
// it.
constexpr platform::TColor CouleurSuppression = platform::clRed;
constexpr platform::TColor CouleurDeplacement = platform::clGreen;
constexpr platform::TColor CouleurBulle = 0xE1FFFF;

// The screen under the point, else the primary screen, else an empty rectangle.
platform::TRect EcranParDefaut(platform::TPoint Point)
{
    const QScreen* ecran = QGuiApplication::screenAt(platform::VersQPoint(Point));
    if (ecran == nullptr)
        ecran = QGuiApplication::primaryScreen();
    if (ecran == nullptr)
        return platform::TRect{};
    return platform::DepuisQRect(ecran->geometry());
}

FonctionEcranFantome& FonctionEcran()
{
    // Empty until RemplacerEcranFantome assigns a function; while empty, EcranFantome uses
    // EcranParDefaut.
    static FonctionEcranFantome fonction;
    return fonction;
}

// One axis of the placement, in the screen's own coordinates: before, past
// the far edge (less the ghost's size as it was), or next to the point.
int PlacerSurAxe(int point, int taille, int etendue)
{
    // Example on a 1920-wide screen with a 132-wide ghost: a point at 100 gives 103, a point at
    // 1900 gives 1920 - 132 - 3 = 1785, and a point at -5 gives 3.
    if (point < 0)
        return Marge;
    if (point > etendue - taille - Marge)
        return etendue - taille - Marge;
    return point + Marge;
}

int BornerSurAxe(int debut, int taille, int etendue)
{
    // When the size exceeds the extent, the second test wins and the ghost starts at the margin,
    // overflowing at the far side.
    if (debut + taille > etendue - Marge)
        debut = etendue - taille - Marge;
    if (debut < Marge)
        debut = Marge;
    return debut;
}

// The window, font, brush and pen every ghost starts with.
TFantome* NouveauFantome(TZokCustomList* List, bool bulle)
{
    // Freed first, so at most one ghost exists through Fantome.
    FreeGhost();
    auto* fantome = new TFantome();
    fantome->Bulle = bulle;
    // The ghost starts with one cell's size of the list's default column width and row height.
    fantome->setGeometry(0, 0, List->DefaultColWidth(), List->DefaultRowHeight());
    const platform::Canvas& toileListe = List->Canvas();
    fantome->Canvas().Font = toileListe.Font;
    fantome->Canvas().Brush = toileListe.Brush;
    fantome->Canvas().Pen = toileListe.Pen;
    Fantome = fantome;
    return fantome;
}

} // namespace

// ---------------------------------------------------------------------------
// The window

TFantome::TFantome(QWidget* AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , canvasRepos_(std::make_unique<platform::Canvas>())
{
    // Outside paintEvent, drawing and measuring go through the resting canvas.
    canvas_ = canvasRepos_.get();
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The ghost neither takes focus when shown nor handles the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(LargeurInitiale, HauteurInitiale);
}

TFantome::~TFantome()
{
    // A ghost deleted by someone other than FreeGhost must not be left
    // behind as the current one.
    if (Fantome == this)
        Fantome = nullptr;
}

void TFantome::SetCaption(const QString& valeur)
{
    if (caption_ == valeur)
        return;
    caption_ = valeur;
    update();
}

void TFantome::SetColor(platform::TColor valeur)
{
    if (color_ == valeur)
        return;
    color_ = valeur;
    update();
}

void TFantome::SetFontColor(platform::TColor valeur)
{
    // font_ always takes the colour; the canvas font is compared separately and a repaint is asked
    // only when it changes.
    font_.SetColor(valeur);
    if (Canvas().Font.Color() == valeur)
        return;
    Canvas().Font.SetColor(valeur);
    update();
}

int TFantome::LargeurLegende() const
{
    // Measured with the current canvas font; PlaceGhost uses this to size the ghost.
    return Canvas().TextWidth(caption_);
}

void TFantome::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    // The whole window is filled with the ghost's colour before any text is drawn.
    peintre.fillRect(rect(), platform::VersQColor(color_));
    platform::Canvas toile(&peintre);
    toile.Font = canvasRepos_->Font;
    toile.Pen = canvasRepos_->Pen;
    toile.Brush = canvasRepos_->Brush;
    canvas_ = &toile;
    FormPaint();
    // Copied back so that font, pen and brush changes made while painting still hold for later
    // measuring, such as LargeurLegende.
    canvasRepos_->Font = toile.Font;
    canvasRepos_->Pen = toile.Pen;
    canvasRepos_->Brush = toile.Brush;
    canvas_ = canvasRepos_.get();
}

void TFantome::FormPaint()
{
    if (Bulle)
        PeindreBulle();
    else
        PeindreGlissement();
}

void TFantome::PeindreBulle()
{
    platform::Canvas& toile = Canvas();
    unsigned format = platform::DT_WORDBREAK | platform::DT_VCENTER;
    if (layoutDirection() == Qt::RightToLeft)
        format |= platform::DT_RTLREADING;

    // The hint takes its text's size, the lines broken at the window's width.
    platform::TRect r{0, 0, width(), 0};
    // DT_CALCRECT only measures, breaking lines at the window's width. A text measuring 120 by 16
    // gives a 126 by 20 window.
    toile.DrawText(caption_, r, format | platform::DT_CALCRECT);
    r.Right += 6;
    r.Bottom += 4;
    // Resized only on a difference, so the next paint finds the size already matching and does not
    // resize again.
    if (width() != r.Right || height() != r.Bottom)
        resize(r.Right, r.Bottom);

    platform::TRect texte{r.Left + 3, r.Top + 1, r.Right, r.Bottom};
    toile.DrawText(caption_, texte, format);

    const platform::TBrush brosse = toile.Brush;
    // The frame is drawn with a solid brush in the text's colour, then the previous brush is
    // restored.
    toile.Brush = platform::TBrush{toile.Font.Color(), platform::TBrushStyle::bsSolid};
    toile.FrameRect(r);
    toile.Brush = brosse;
}

void TFantome::PeindreGlissement()
{
    platform::Canvas& toile = Canvas();
    unsigned format = platform::DT_VCENTER;
    // Centred only when the caption fits with 2 pixels to spare; a longer caption is not centred.
    if (toile.TextWidth(caption_) + 2 <= width())
        format |= platform::DT_CENTER;
    // EcrireTexte keeps the first 255 characters and the one line.
    EcrireTexte(toile, platform::TRect{0, 0, width(), height()}, caption_, static_cast<std::uint16_t>(format));
}

// ---------------------------------------------------------------------------
// The one ghost

void CreateDragGhost(TZokCustomList* List)
{
    TFantome* fantome = NouveauFantome(List, false);
    fantome->SetCaption(QStringLiteral("Selection"));
    // The colour depends on the list's action mode at the moment the drag starts.
    fantome->SetColor(List->ActionMode() == AvecSuppression ? CouleurSuppression : CouleurDeplacement);
    fantome->SetFontColor(platform::clWhite);
}

void CreateHintGhost(TZokCustomList* List)
{
    TFantome* fantome = NouveauFantome(List, true);
    const auto enArialNoir = [](platform::TFont& police) {
        police.SetColor(platform::clBlack);
        police.SetName(QStringLiteral("Arial"));
        police.SetStyle(0);
    };
    // Both the canvas font and the widget font become black Arial with no style.
    enArialNoir(fantome->Canvas().Font);
    platform::TFont formulaire = fantome->Font();
    enArialNoir(formulaire);
    fantome->SetFont(formulaire);
    fantome->SetColor(CouleurBulle);
}

void PlaceGhost(platform::TPoint Point, bool Clamp)
{
    if (Fantome == nullptr)
        return;
    // Placement uses the ghost's current size, but the resulting width is the caption width plus
    // 10.
    const platform::TRect r = PositionFantome(Point, Fantome->width(), Fantome->height(), Fantome->LargeurLegende(),
                                              Clamp, EcranFantome(Point));
    Fantome->setGeometry(platform::VersQRect(r));
}

void PlaceLineGhost(platform::TPoint ScreenPoint, platform::TPoint ClientPoint, std::int32_t Width,
                    std::int32_t Height)
{
    // Placed without clamping, then recoloured: yellow with black text while the client point is
    // within the Width by Height rectangle, red with white text otherwise.
    PlaceGhost(ScreenPoint, false);
    if (Fantome == nullptr)
        return;
    if (platform::TRect{0, 0, Width, Height}.Contains(ClientPoint)) {
        Fantome->SetColor(platform::clYellow);
        Fantome->SetFontColor(platform::clBlack);
    } else {
        Fantome->SetFontColor(platform::clWhite);
        Fantome->SetColor(platform::clRed);
    }
}

void FreeGhost()
{
    if (Fantome == nullptr)
        return;
    // Fantome is cleared before the delete, so the destructor finds another ghost or none as
    // current.
    TFantome* fantome = std::exchange(Fantome, nullptr);
    fantome->hide();
    delete fantome;
}

// ---------------------------------------------------------------------------
// Placement

platform::TRect PositionFantome(platform::TPoint Point, std::int32_t Largeur, std::int32_t Hauteur,
                                std::int32_t LargeurLegende, bool Clamp, const platform::TRect& Ecran)
{
    // Worked out from the screen's own top-left corner, so that a screen
    // beside or above the first one clamps as the first one does.
    const int largeurEcran = Ecran.Width();
    const int hauteurEcran = Ecran.Height();
    // Example on a screen whose Left is 1920 and width 1920, with a point X of 3000 and width 132:
    // the local x of 1080 gives 1083. A caption 50 wide then gives a width of 60 and a screen left
    // of 3003.
    int gauche = PlacerSurAxe(Point.X - Ecran.Left, Largeur, largeurEcran);
    int haut = PlacerSurAxe(Point.Y - Ecran.Top, Hauteur, hauteurEcran);
    const int largeur = LargeurLegende + MargeLegende;
    if (Clamp) {
        // Clamping uses the caption-based width, whereas the placement above used the ghost's old
        // width.
        gauche = BornerSurAxe(gauche, largeur, largeurEcran);
        haut = BornerSurAxe(haut, Hauteur, hauteurEcran);
    }
    return platform::Bounds(Ecran.Left + gauche, Ecran.Top + haut, largeur, Hauteur);
}

FonctionEcranFantome RemplacerEcranFantome(FonctionEcranFantome fonction)
{
    // Gives back the previous function; passing an empty one restores the default screen lookup.
    return std::exchange(FonctionEcran(), std::move(fonction));
}

platform::TRect EcranFantome(platform::TPoint Point)
{
    const FonctionEcranFantome& fonction = FonctionEcran();
    return fonction ? fonction(Point) : EcranParDefaut(Point);
}

} // namespace orvane
