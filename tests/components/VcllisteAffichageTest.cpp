// The row list on screen: its pixels, the order of the owner's cursor events
// and the drawers, and scrolling by the bars, KeepInView and the selection.

#include "components/Vclliste.h"
#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;
using platform::TColor;
using platform::TRect;
using test::Attendre;

namespace {

// Paints the list's client widget into an RGB32 image that is first filled with magenta, so any
// pixel the client leaves unpainted stays magenta and fails a colour check. The image has the
// client's size, so pixel coordinates are client coordinates and the bars and border are outside
// it.
QImage Rendre(TZokCustomList& liste)
{
    QImage image(liste.Client()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    liste.Client()->render(&image);
    return image;
}

// Converts a platform colour through VersQColor so that expected colours can be compared directly
// with QImage::pixel values.
QRgb Rgb(TColor couleur)
{
    return platform::VersQColor(couleur).rgb();
}

// What the owner and the drawers see, in order: "S" SurSauverPointeurs,
// "P c,r" SurAccederAuPremier, "A c,r" SurAvancer, "R"
// SurRestaurerPointeurs, "d c,r" a cell drawn.
struct Journal {
    // Entries are kept in call order; most tests compare the whole vector with a sequence built by
    // Crochet and Ajouter.
    std::vector<std::string> Lignes;

    // Installs handlers on all five hooks, replacing any set before; a test that needs a different
    // hook assigns it after this call. Each handler captures this, so the Journal must stay alive
    // and unmoved while the list can still paint. Both cursor handlers return true and log nothing
    // else.
    void Brancher(TZokDrawList& liste)
    {
        liste.SurSauverPointeurs = [this](TZokCustomList*) { Lignes.push_back("S"); };
        liste.SurRestaurerPointeurs = [this](TZokCustomList*) { Lignes.push_back("R"); };
        liste.SurAccederAuPremier = [this](TZokCustomList*, TListCoord c) {
            Lignes.push_back("P " + Cellule(c.X, c.Y));
            return true;
        };
        liste.SurAvancer = [this](TZokCustomList*, TListCoord c) {
            Lignes.push_back("A " + Cellule(c.X, c.Y));
            return true;
        };
        liste.OnDrawCell = [this](TZokCustomList*, std::int32_t c, std::int32_t r, TRect&, TListZokDrawState) {
            Lignes.push_back("d " + Cellule(c, r));
        };
    }
    // Shared with Crochet so the logged and the expected entries use the same text, e.g. (2, 3)
    // gives "2,3".
    static std::string Cellule(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
    // Counts exact matches only, so Nombre("S") is the number of brackets opened and "d 1,2"
    // counts one cell's draws.
    int Nombre(const std::string& ligne) const
    {
        return static_cast<int>(std::count(Lignes.begin(), Lignes.end(), ligne));
    }
};

// The bracket of one region: its rows, and for each row the cells drawn.
std::vector<std::string> Crochet(int premiereColonne, const std::vector<int>& lignes,
                                 const std::vector<int>& colonnesDessinees)
{
    // For each row this emits "P" on the first row and "A" on the others, at column
    // premiereColonne, and then a "d" for each listed column. For example, Crochet(0, {1, 2}, {3})
    // gives S, P 0,1, d 3,1, A 0,2, d 3,2, R.
    std::vector<std::string> attendu{"S"};
    for (size_t i = 0; i < lignes.size(); ++i) {
        attendu.push_back((i == 0 ? "P " : "A ") + Journal::Cellule(premiereColonne, lignes[i]));
        for (int c : colonnesDessinees)
            attendu.push_back("d " + Journal::Cellule(c, lignes[i]));
    }
    attendu.push_back("R");
    return attendu;
}

void Ajouter(std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Appends b to the end of a, so the expected sequence is built region by region in paint
    // order.
    a.insert(a.end(), b.begin(), b.end());
}

} // namespace

// ---------------------------------------------------------------------------
// Pixels

TEST(ListePixels, UneListeParDefaut)
{
    TZokDrawList liste;
    // Four data rows under the one header row give rows 0 to 4. With the geometry below, row 4
    // starts at y = 100 and is cut by the client's bottom edge.
    liste.SetDataRowCount(4, 1);
    // Row 2 spans y = 50..73, which is where the highlight is checked at y = 60.
    liste.AddToSelection(2);
    std::vector<std::pair<TListCoord, TListZokDrawState>> etats;
    liste.OnDrawCell = [&](TZokCustomList*, std::int32_t c, std::int32_t r, TRect&, TListZokDrawState e) {
        etats.push_back({{c, r}, e});
    };
    // The drawer only records states and paints nothing, so every checked pixel comes from the
    // default drawing.
    const QImage image = Rendre(liste);
    // Cells are 64 x 24 with one-pixel lines: column 0 spans 0..63, its line
    // is x = 64, column 1 starts at 65; row 1 spans 25..48, its line y = 49.
    struct Cas {
        int x, y;
        TColor couleur;
        const char* quoi;
    } cas[] = {
        {5, 5, platform::clBtnFace, "fixed corner"},
        {0, 5, platform::clBtnHighlight, "raised edge, left"},
        {5, 0, platform::clBtnHighlight, "raised edge, top"},
        {64, 5, platform::clBlack, "fixed vertical line"},
        {5, 24, platform::clBlack, "fixed horizontal line"},
        {64, 30, platform::clBlack, "fixed column line beside the body"},
        {5, 30, platform::clBtnFace, "fixed column of a data row"},
        {70, 30, platform::clWindow, "body cell"},
        {129, 30, platform::clSilver, "body vertical line"},
        {70, 49, platform::clSilver, "body horizontal line"},
        {70, 60, platform::clHighlight, "selected row, scrolled column"},
        {5, 60, platform::clBtnFace, "selected row, fixed column"},
        {315, 115, platform::clWindow, "last partly visible cell"},
    };
    // The message names the region, so a failing pixel says which part of the drawing is wrong.
    for (const Cas& c : cas)
        EXPECT_EQ(image.pixel(c.x, c.y), Rgb(c.couleur)) << c.quoi;

    // The expected state is the OR of both flags. Cell (0,2) is fixed and selected, so it gets
    // gdFixed | gdSelected, yet pixel (5, 60) above stays clBtnFace: in the drawing, the fixed
    // colour wins over the highlight.
    for (const auto& [cellule, etat] : etats) {
        const bool fixe = cellule.X == 0 || cellule.Y == 0;
        const bool selectionnee = cellule.Y == 2;
        EXPECT_EQ(etat, (fixe ? gdFixed : 0) | (selectionnee ? gdSelected : 0)) << cellule.X << "," << cellule.Y;
    }
}

TEST(ListePixels, LigneDeCreationCouleurDeFondEtLignesGrises)
{
    TZokDrawList liste;
    // With no data rows set, row 0 is drawn as the creation row. The checks at x = 70, 65 and 5
    // show that it takes the creation colour in both the fixed column and the body, with no raised
    // edge.
    liste.SetZokOptions(AvecCreation);
    QImage image = Rendre(liste);
    const QRgb creation = qRgb(0x80, 0xFF, 0xFF);
    EXPECT_EQ(image.pixel(70, 10), creation);
    EXPECT_EQ(image.pixel(70, 0), creation) << "no raised edge on the creation row";
    EXPECT_EQ(image.pixel(65, 10), creation);
    EXPECT_EQ(image.pixel(5, 10), creation) << "every region the row crosses";

    // With a silver body, the body line at x = 129 turns gray, so it stays distinct from the
    // cells, which are now silver.
    liste.SetColor(platform::clSilver);
    image = Rendre(liste);
    EXPECT_EQ(image.pixel(129, 30), Rgb(platform::clGray));
    EXPECT_EQ(image.pixel(70, 30), Rgb(platform::clSilver));
}

TEST(ListePixels, LignesSansOptionEtZonesNonCouvertes)
{
    TZokDrawList liste;
    liste.SetColCount(3);
    liste.SetRowCount(3);
    // Exactly these three flags are set, so goFixedVertLine is left out and the fixed vertical
    // line at x = 64 is painted as face colour.
    liste.SetOptions(TListOptions{goVertLine, goHorzLine, goFixedHorzLine});
    const QImage image = Rendre(liste);
    EXPECT_EQ(image.pixel(64, 5), Rgb(platform::clBtnFace)) << "fixed vertical line without its option";
    // The body vertical line still follows goVertLine.
    EXPECT_EQ(image.pixel(129, 30), Rgb(platform::clSilver));
    // Without goFixedVertLine only the first cell of a region has a left edge.
    EXPECT_EQ(image.pixel(65, 10), Rgb(platform::clBtnHighlight));
    // Column 2's left edge at x = 130 is not raised, because only the first cell of the fixed
    // row's body region (x = 65) gets one.
    EXPECT_EQ(image.pixel(130, 10), Rgb(platform::clBtnFace));
    EXPECT_EQ(image.pixel(129, 0), Rgb(platform::clBtnHighlight));
    // Columns end at 195 and rows at 75: the rest is the list's colour.
    EXPECT_EQ(image.pixel(250, 10), Rgb(platform::clWindow));
    EXPECT_EQ(image.pixel(250, 24), Rgb(platform::clWindow));
    EXPECT_EQ(image.pixel(5, 90), Rgb(platform::clWindow));
    EXPECT_EQ(image.pixel(315, 115), Rgb(platform::clWindow));
}

TEST(ListePixels, SansDessinParDefautLeDessinateurPeintTout)
{
    TZokDrawList liste;
    // With default drawing off, no background, edge or line is painted before the drawer runs.
    // Pixel (0, 5) proves that the drawer's rectangle covers the edge pixel and that no edge is
    // drawn afterwards.
    liste.SetDefaulTZokDrawing(false);
    liste.OnDrawCell = [](TZokCustomList* l, std::int32_t, std::int32_t, TRect& r, TListZokDrawState) {
        l->Canvas().Brush.Color = platform::clRed;
        l->Canvas().FillRect(r);
    };
    const QImage image = Rendre(liste);
    EXPECT_EQ(image.pixel(5, 5), Rgb(platform::clRed));
    EXPECT_EQ(image.pixel(0, 5), Rgb(platform::clRed)) << "no raised edge";
    EXPECT_EQ(image.pixel(70, 30), Rgb(platform::clRed));
}

TEST(ListePixels, LeDessinateurNeChangePasLesCouleursDesCellulesSuivantes)
{
    TZokDrawList liste;
    // The drawer changes the brush and font but paints nothing. Later cells still show clWindow,
    // so each cell's colours are set again before it is drawn.
    liste.OnDrawCell = [](TZokCustomList* l, std::int32_t, std::int32_t, TRect&, TListZokDrawState) {
        l->Canvas().Brush.Color = platform::clRed;
        l->Canvas().Font.SetColor(platform::clRed);
    };
    const QImage image = Rendre(liste);
    EXPECT_EQ(image.pixel(70, 30), Rgb(platform::clWindow));
    EXPECT_EQ(image.pixel(200, 60), Rgb(platform::clWindow));
}

// Sizes that do not move a walk forward cannot stop the painting.
TEST(ListePixels, DesTaillesNullesOuNegativesTerminent)
{
    // A zero line width and a zero row height mean a row walk would add zero at each step. The
    // second pass tries negative row, line and column sizes. The test passes when both Rendre
    // calls return.
    TZokDrawList liste;
    liste.SetRowCount(1000);
    liste.SetListLineWidth(0);
    liste.SetDefaultRowHeight(0);
    Rendre(liste);
    liste.SetRowHeights(3, -20);
    liste.SetListLineWidth(-4);
    liste.SetDefaultMinColWidth(-10);
    liste.SetColWidths(1, -5);
    Rendre(liste);
    SUCCEED();
}

// ---------------------------------------------------------------------------
// The owner's cursor events

TEST(ListeCurseurs, OrdreDUnePeintureComplete)
{
    // The shape of the program's lists: no fixed column, one header row.
    TZokDrawList liste;
    // With no fixed column, the left region has no columns, but its bracket still opens and visits
    // the rows (the empty Crochet below).
    liste.SetFixedCols(0);
    liste.SetDataRowCount(3, 1);
    Journal journal;
    journal.Brancher(liste);
    Rendre(liste);

    // The header row is drawn first and outside any bracket, so its five cells produce no cursor
    // events.
    std::vector<std::string> attendu{"d 0,0", "d 1,0", "d 2,0", "d 3,0", "d 4,0"};
    Ajouter(attendu, Crochet(0, {1, 2, 3}, {}));
    Ajouter(attendu, Crochet(0, {1, 2, 3}, {0, 1, 2, 3, 4}));
    EXPECT_EQ(journal.Lignes, attendu);
}

TEST(ListeCurseurs, SeulesLesLignesVisiblesSontVisitees)
{
    TZokDrawList liste;
    // A million data rows make a walk over every row costly, which the count below rules out.
    liste.SetDataRowCount(1'000'000, 1);
    Journal journal;
    journal.Brancher(liste);
    Rendre(liste);
    // Rows 1 to 4 are on screen (the fourth partly).
    EXPECT_EQ(journal.Nombre("S"), 2);
    EXPECT_EQ(journal.Nombre("R"), 2);
    // The count is 5 header draws, 4 fixed-column draws (column 0 for rows 1..4), 2 brackets each
    // made of S, R and 4 cursor steps (12), and 4 columns x 4 rows of body draws (16), giving 37.
    EXPECT_EQ(journal.Lignes.size(), 5u + 4u + 2u * 6u + 4u * 4u);

    journal.Lignes.clear();
    // With the top row at 999'998, only rows 999'998 to 1'000'000 remain. The body bracket's
    // cursor column is the left column, 1, while the fixed bracket uses column 0.
    liste.SetTopLeft(1, 999'998);
    Rendre(liste);
    std::vector<std::string> attendu{"d 0,0", "d 1,0", "d 2,0", "d 3,0", "d 4,0"};
    Ajouter(attendu, Crochet(0, {999'998, 999'999, 1'000'000}, {0}));
    Ajouter(attendu, Crochet(1, {999'998, 999'999, 1'000'000}, {1, 2, 3, 4}));
    EXPECT_EQ(journal.Lignes, attendu);
}

TEST(ListeCurseurs, SansLigneDeDonneesAucunEvenement)
{
    TZokDrawList liste;
    // With no data rows, no bracket opens at all, unlike a region without columns. Only the 5
    // header cells are drawn.
    liste.SetDataRowCount(0, 1);
    Journal journal;
    journal.Brancher(liste);
    Rendre(liste);
    EXPECT_EQ(journal.Nombre("S"), 0);
    EXPECT_EQ(journal.Lignes.size(), 5u);

    // Without fixed rows every row is a data row.
    TZokDrawList sansEntete;
    // With no fixed rows, no cells are drawn outside brackets, and both brackets start at row 0.
    sansEntete.SetFixedRows(0);
    sansEntete.SetFixedCols(0);
    sansEntete.SetRowCount(2);
    Journal autre;
    autre.Brancher(sansEntete);
    Rendre(sansEntete);
    std::vector<std::string> attendu = Crochet(0, {0, 1}, {});
    Ajouter(attendu, Crochet(0, {0, 1}, {0, 1, 2, 3, 4}));
    EXPECT_EQ(autre.Lignes, attendu);
}

TEST(ListeCurseurs, LeCrochetSeFermeQuandUnDessinateurEchoue)
{
    // Two failure points are tried: a body cursor step that throws at (1,3), and a drawer that
    // throws at body cell (2,2). The exception must not escape the paint, and the open bracket
    // must still get its "R".
    for (const bool dansLeCurseur : {false, true}) {
        TZokDrawList liste;
        liste.SetDataRowCount(4, 1);
        Journal journal;
        journal.Brancher(liste);
        if (dansLeCurseur) {
            liste.SurAvancer = [&](TZokCustomList*, TListCoord c) -> bool {
                journal.Lignes.push_back("A " + Journal::Cellule(c.X, c.Y));
                if (c.X == 1 && c.Y == 3)
                    throw std::runtime_error("table perdue");
                return true;
            };
        } else {
            liste.OnDrawCell = [&](TZokCustomList*, std::int32_t c, std::int32_t r, TRect&, TListZokDrawState) {
                journal.Lignes.push_back("d " + Journal::Cellule(c, r));
                if (c == 2 && r == 2)
                    throw std::runtime_error("dessin impossible");
            };
        }
        EXPECT_NO_THROW(Rendre(liste));
        ASSERT_FALSE(journal.Lignes.empty());
        EXPECT_EQ(journal.Lignes.back(), "R") << dansLeCurseur;
        EXPECT_EQ(journal.Nombre("S"), journal.Nombre("R")) << dansLeCurseur;
        // Exactly two brackets means the fixed-column region finished and the failure happened in
        // the body's bracket.
        EXPECT_EQ(journal.Nombre("S"), 2) << "the paint ends in the body's bracket";
    }
}

TEST(ListeCurseurs, LeRepeintDUneCelluleParcourtLesLignesEtNeDessineQuElle)
{
    TZokDrawList liste;
    liste.SetDataRowCount(3, 1);
    Journal journal;
    journal.Brancher(liste);
    // Showing the list gives real paint events. The wait and the event pumping let the first full
    // paint and any paint still queued finish before the log is cleared.
    liste.show();
    ASSERT_TRUE(Attendre([&] { return journal.Nombre("R") >= 2; }));
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    journal.Lignes.clear();

    // Repainting one cell still runs both regions' brackets over rows 1..3. Only cell (2,2) is
    // drawn, in the body bracket right after the cursor reaches row 2.
    liste.RepaintCell(2, 2);
    ASSERT_TRUE(Attendre([&] { return journal.Nombre("R") >= 2; }));
    std::vector<std::string> attendu = Crochet(0, {1, 2, 3}, {});
    std::vector<std::string> corps = Crochet(1, {1, 2, 3}, {});
    // Index 3 falls after S, P 1,1 and A 1,2 in the body bracket.
    corps.insert(corps.begin() + 3, "d 2,2");
    Ajouter(attendu, corps);
    EXPECT_EQ(journal.Lignes, attendu);
}

// ---------------------------------------------------------------------------
// Scrolling

namespace {

// A shown list of 100 data rows: both bars appear, the client area is
// 299 x 99, rows 1 to 3 of each page are shown whole.
class ListeDefilante : public testing::Test {
protected:
    // The default size (320 x 120) with 100 data rows shows both bars. The notifications caused by
    // showing are cleared, so each test sees only its own.
    void SetUp() override
    {
        liste.SetDataRowCount(100, 1);
        liste.OnPreTopLeftChanged = [this](TZokCustomList*, const TListCoord& a, const TListCoord& n) {
            notifications.push_back("pre " + Journal::Cellule(a.X, a.Y) + " -> " + Journal::Cellule(n.X, n.Y));
        };
        liste.OnTopLeftChanged = [this](QObject*) { notifications.push_back("changed"); };
        liste.show();
        Attendre([this] { return liste.Client()->isVisible(); });
        notifications.clear();
    }

    // The top row; the first data row is 1 because row 0 is the header.
    std::int32_t Haut() const { return liste.TopLeft().Y; }
    // Bar 0 is horizontal (it moves TopLeft().X) and bar 1 is vertical.
    int Position(int bar) const { return liste.Barre(bar)->value(); }

    TZokDrawList liste;
    std::vector<std::string> notifications;
};

} // namespace

TEST_F(ListeDefilante, LesBarresOntLeurPlageEtLeurEpaisseur)
{
    EXPECT_TRUE(liste.ScrollBarShown(0));
    EXPECT_TRUE(liste.ScrollBarShown(1));
    EXPECT_EQ(liste.Barre(1)->maximum(), ListScrollRange);
    EXPECT_EQ(liste.Barre(1)->width(), ListScrollBarSize);
    // The client is inset by 2 pixels on each side (4 in all) and loses one bar's thickness,
    // giving the 299 x 99 used in the cases below.
    EXPECT_EQ(liste.ClientWidth(), 320 - 4 - ListScrollBarSize);
    EXPECT_EQ(liste.ClientHeight(), 120 - 4 - ListScrollBarSize);
    EXPECT_EQ(liste.VisibleRowCount(), 3);
}

TEST_F(ListeDefilante, CodesDeLaBarreVerticale)
{
    // The cases run in order, and each starts from the state the previous one left. The thumb maps
    // top rows 1..98 onto 0..ListScrollRange, e.g. row 4 gives 3 x 32767 / 97 ≈ 1013.4, which
    // becomes 1013.
    struct Cas {
        std::int32_t code, pos, haut, position;
    } cas[] = {
        {SB_BOTTOM, 0, 98, 32767},      // the last row shown whole at the bottom
        {SB_TOP, 0, 1, 0},
        {SB_LINEDOWN, 0, 2, 338},       // MulDiv(1, 32767, 97) rounds 337.8 up
        {SB_PAGEDOWN, 0, 4, 1013},      // three rows shown whole: a step of 2
        {SB_PAGEUP, 0, 2, 338},         // back by the rows that fit ending on the top row, less one
        {SB_LINEUP, 0, 1, 0},
        {SB_LINEUP, 0, 1, 0},           // kept on the first scrolled row
        {SB_THUMBPOSITION, 16384, 50, 16552},
        {SB_THUMBTRACK, 100, 50, 16552}, // no thumb tracking
        {SB_ENDSCROLL, 0, 50, 16552},
    };
    for (const Cas& c : cas) {
        liste.ScrollByBar(1, c.code, c.pos);
        EXPECT_EQ(Haut(), c.haut) << "code " << c.code;
        EXPECT_EQ(Position(1), c.position) << "code " << c.code;
    }
    // Options are a 16-bit mask indexed by the enum, so this adds goThumbTracking to the defaults;
    // after that a track to 0 moves the list to row 1.
    liste.SetOptions(TListOptions(static_cast<std::uint16_t>(DefaultListOptions.Bits() | (1u << goThumbTracking))));
    liste.ScrollByBar(1, SB_THUMBTRACK, 0);
    EXPECT_EQ(Haut(), 1);
}

TEST_F(ListeDefilante, UneActionSurLaBarreDevientUnCode)
{
    // Slider actions take the same path as the codes: a single step is SB_LINEDOWN, and
    // SliderToMaximum is SB_BOTTOM.
    liste.Barre(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Haut(), 2);
    EXPECT_EQ(Position(1), 338) << "the thumb shows the list's position";
    liste.Barre(1)->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Haut(), 98);
    liste.Barre(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(liste.TopLeft().X, 2);
}

// Dragging the thumb tracks only with goThumbTracking; releasing it always
// moves the list, and the thumb then shows the list's own position.
TEST_F(ListeDefilante, LeCurseurTireDeLaBarre)
{
    // setSliderDown imitates pressing on the thumb, and setSliderPosition imitates dragging it.
    QScrollBar* barre = liste.Barre(1);
    barre->setSliderDown(true);
    barre->setSliderPosition(16384);
    EXPECT_EQ(Haut(), 1) << "no tracking";
    // The release alone moves the list, and the value snaps to the row's position (16552), not to
    // the 16384 dragged to.
    barre->setSliderDown(false);
    EXPECT_EQ(Haut(), 50);
    EXPECT_EQ(Position(1), 16552);

    liste.SetOptions(TListOptions(static_cast<std::uint16_t>(DefaultListOptions.Bits() | (1u << goThumbTracking))));
    barre->setSliderDown(true);
    barre->setSliderPosition(32767);
    EXPECT_EQ(Haut(), 98) << "tracking";
    EXPECT_EQ(barre->sliderPosition(), 32767) << "the dragged thumb stays under the mouse";
    barre->setSliderDown(false);
    EXPECT_EQ(Haut(), 98);
    EXPECT_EQ(Position(1), 32767);
}

TEST_F(ListeDefilante, NotificationsDuHautGauche)
{
    // The top-left is already (1,1), so nothing is sent. A real change sends the pre event with
    // the old and new cells, then the changed event.
    liste.SetTopLeft(1, 1);
    EXPECT_TRUE(notifications.empty());
    liste.SetTopLeft(1, 5);
    EXPECT_EQ(notifications, (std::vector<std::string>{"pre 1,1 -> 1,5", "changed"}));
}

// One row down moves the pixels of the rows still shown: only the row that
// comes into view is drawn again.
TEST_F(ListeDefilante, UneLigneDeDefilementNeRedessineQueLaBandeDecouverte)
{
    std::vector<std::string> dessinees;
    liste.OnDrawCell = [&](TZokCustomList*, std::int32_t c, std::int32_t r, TRect&, TListZokDrawState) {
        dessinees.push_back(Journal::Cellule(c, r));
    };
    // A synchronous repaint makes sure the first full paint happened before the log is cleared.
    liste.Client()->repaint();
    ASSERT_FALSE(dessinees.empty());
    dessinees.clear();

    liste.ScrollByBar(1, SB_LINEDOWN, 0);
    ASSERT_EQ(Haut(), 2);
    ASSERT_TRUE(Attendre([&] { return !dessinees.empty(); }));
    // Extra events are pumped so that any further paint would also be logged before the
    // comparison.
    QCoreApplication::processEvents();
    // After one row down, rows 2 and 3 were already on screen, so only row 4, now partly visible
    // at the bottom, is drawn.
    EXPECT_EQ(dessinees, (std::vector<std::string>{"0,4", "1,4", "2,4", "3,4", "4,4"}));
}

TEST_F(ListeDefilante, LaBarreDonneLeFocusSaufEnModification)
{
    QLineEdit autre;
    autre.show();
    autre.activateWindow();
    autre.setFocus();
    ASSERT_TRUE(Attendre([&] { return QApplication::focusWidget() == &autre; }));
    // With AvecModification, scrolling leaves the focus in the other window.
    liste.SetZokOptions(AvecModification);
    liste.ScrollByBar(1, SB_LINEDOWN, 0);
    EXPECT_EQ(QApplication::focusWidget(), &autre);
    // With AvecMultiSelec instead, and the list's window active, scrolling moves the focus to the
    // list.
    liste.SetZokOptions(AvecMultiSelec);
    liste.activateWindow();
    ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == &liste; }));
    liste.ScrollByBar(1, SB_LINEDOWN, 0);
    EXPECT_TRUE(Attendre([&] { return QApplication::focusWidget() == &liste; }));
}

TEST_F(ListeDefilante, LesLignesQuiTiennentCachentLaBarreEtRamenentLeHaut)
{
    liste.SetTopLeft(1, 50);
    // Two rows fit in the client, so the top goes back to 1, the vertical bar hides, and the
    // client takes the full 320 - 4 width.
    liste.SetDataRowCount(2, 1);
    EXPECT_EQ(Haut(), 1);
    EXPECT_FALSE(liste.ScrollBarShown(1));
    EXPECT_TRUE(liste.Barre(1)->isHidden());
    EXPECT_EQ(liste.ClientWidth(), 316);
}

TEST_F(ListeDefilante, KeepInView)
{
    liste.SetTopLeft(1, 10);
    notifications.clear();
    liste.KeepInView({1, 11});
    EXPECT_TRUE(notifications.empty()) << "already shown whole";
    liste.KeepInView({1, 40});
    EXPECT_EQ(Haut(), 38) << "the cell becomes the last row shown whole";
    liste.KeepInView({1, 20});
    EXPECT_EQ(Haut(), 20);
    // The scrolled columns start at x = 65 in a 299-wide client. Three columns of 64 plus a line
    // (195 pixels) fit whole and four (260) do not, so left column 2 shows columns 2 to 4 whole.
    liste.KeepInView({4, 20});
    EXPECT_EQ(liste.TopLeft().X, 2) << "the last column shown whole";
    // Column 0 is the fixed column and cannot be scrolled to, so the left column goes to 1.
    liste.KeepInView({0, 20});
    EXPECT_EQ(liste.TopLeft().X, 1) << "raised to the first scrolled column";

    // With a creation row the row just above the top row does not scroll.
    liste.SetZokOptions(AvecCreation);
    liste.KeepInView({1, 19});
    EXPECT_EQ(Haut(), 20);
    liste.KeepInView({1, 18});
    EXPECT_EQ(Haut(), 18);
}

TEST_F(ListeDefilante, LaSelectionEstMontreeSansJamaisDepasserLaFin)
{
    liste.AddToSelection(60);
    // In mode 2, row 60 becomes the last row shown whole: the top is 58, showing 58, 59 and 60.
    liste.SetDataRowCount(100, 2);
    EXPECT_EQ(Haut(), 58);
    liste.SetDataRowCount(100, 1);
    liste.SetTopLeft(1, 1);
    liste.SetDataRowCount(100, 1);
    EXPECT_EQ(Haut(), 1) << "only mode 2 shows the selection";

    // The owner removed rows: the selection past the end is dropped and the
    // list never scrolls past its last row.
    liste.SetTopLeft(1, 90);
    // With 30 rows left, the selection at 60 is gone, and top 90 is brought back to 28, showing
    // rows 28 to 30 whole.
    liste.SetDataRowCount(30, 2);
    EXPECT_EQ(liste.SelectionCount(), 0);
    EXPECT_EQ(Haut(), 28);

    // A selection past the end does not move the top beyond the last page; once row 5 is selected,
    // ShowFirstSelected moves the top to 5.
    liste.AddToSelection(500);
    liste.ShowFirstSelected();
    EXPECT_EQ(Haut(), 28);
    liste.AddToSelection(5);
    liste.ShowFirstSelected();
    EXPECT_EQ(Haut(), 5);
}

namespace {

// The list's protected editing_ flag is set directly, so the test can imitate a running edit
// without starting one.
class ListeEnEdition : public TZokDrawList {
public:
    void Editer(bool oui) { editing_ = oui; }
};

} // namespace

// While an edit procedure runs, the bars' actions are dropped and the thumb
// stays where the list is.
TEST(ListePendantUneEdition, LesBarresNeFontRien)
{
    ListeEnEdition liste;
    liste.SetDataRowCount(100, 1);
    liste.show();
    // Waiting for the vertical bar makes sure the bars were computed before the actions are tried.
    ASSERT_TRUE(Attendre([&] { return liste.ScrollBarShown(1); }));
    liste.Editer(true);
    for (const auto action : {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
                              QAbstractSlider::SliderToMaximum}) {
        liste.Barre(1)->triggerAction(action);
        EXPECT_EQ(liste.TopLeft().Y, 1) << action;
        // The action's value change is not kept: the thumb stays at 0, which matches top row 1.
        EXPECT_EQ(liste.Barre(1)->value(), 0) << action;
    }
    liste.Barre(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(liste.TopLeft().X, 1);

    // Once the flag is cleared, the same action scrolls again.
    liste.Editer(false);
    liste.Barre(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(liste.TopLeft().Y, 2);
}

TEST(ListeUneColonne, DefilementAuPixel)
{
    TZokDrawList liste;
    // A single 500-wide column with no fixed columns scrolls by pixels (ColumnOffset) and not by
    // column; TopLeft().X stays 0.
    liste.SetColCount(1);
    liste.SetRowCount(3);
    liste.SetColWidths(0, 500);
    std::vector<int> gauches;
    liste.OnDrawCell = [&](TZokCustomList*, std::int32_t, std::int32_t r, TRect& rect, TListZokDrawState) {
        if (r == 1)
            gauches.push_back(rect.Left);
    };
    liste.show();
    ASSERT_TRUE(Attendre([&] { return !gauches.empty(); }));
    ASSERT_EQ(liste.FixedCols(), 0);
    EXPECT_EQ(liste.ClientWidth(), 316);
    // Three rows fit, so there is no vertical bar, the client is 316 wide, and the horizontal
    // range is 500 - 316 = 184.
    EXPECT_EQ(liste.Barre(0)->maximum(), 500 - 316);

    // A line step is the width of "0" in the canvas font; the assertion guards against a zero
    // step.
    const int zero = liste.Canvas().TextWidth(QStringLiteral("0"));
    ASSERT_GT(zero, 0);
    liste.ScrollByBar(0, SB_LINEDOWN, 0);
    EXPECT_EQ(liste.ColumnOffset(), zero);
    EXPECT_EQ(liste.Barre(0)->value(), zero) << "the thumb is the offset itself";
    // A page step from one line step would pass 184, so it stops at the range's end.
    liste.ScrollByBar(0, SB_PAGEDOWN, 0);
    EXPECT_EQ(liste.ColumnOffset(), 184);
    liste.ScrollByBar(0, SB_LINEUP, 0);
    EXPECT_EQ(liste.ColumnOffset(), 184 - zero);
    liste.ScrollByBar(0, SB_THUMBPOSITION, 100);
    EXPECT_EQ(liste.ColumnOffset(), 100);
    EXPECT_EQ(liste.TopLeft().X, 0);

    gauches.clear();
    Rendre(liste);
    ASSERT_FALSE(gauches.empty());
    // Cell rectangles are shifted left by the offset, so the drawer sees a negative Left.
    EXPECT_EQ(gauches.front(), -100) << "the cells start ColumnOffset pixels left of the fixed edge";

    // The offset stays within what the column and the client area allow.
    liste.ScrollByBar(0, SB_BOTTOM, 0);
    // Narrowing the column to 400 lowers the range to 400 - 316 = 84, and the offset at 184 is
    // clamped to that.
    liste.SetColWidths(0, 400);
    EXPECT_EQ(liste.ColumnOffset(), 84);
    // At 700 wide the column fits, so the offset returns to 0 and the bar hides.
    liste.resize(700, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(liste.ColumnOffset(), 0);
    EXPECT_TRUE(liste.Barre(0)->isHidden());
}

// ---------------------------------------------------------------------------
// The creation row of a string list: its pictures and the narrowed cells

TEST(ListeLigneDeCreation, IndicateursEtPlus)
{
    TZokStringList liste;
    std::vector<std::pair<int, TRect>> rectangles;
    // Each column's creation drawer records the rectangle it receives, showing how much the
    // indicators narrow the cell.
    const TColumnDrawProc creation = [&](TZokCustomList*, std::int32_t c, std::int32_t, TRect& r,
                                         TListZokDrawState) { rectangles.push_back({c, r}); };
    for (int largeur : {42, 160, 160, 120})
        liste.AddColumn(QString::number(liste.ColumnCount() + 1), largeur, {}, creation, {}, {}, {});
    liste.SetZokOptions(AvecCreation);
    liste.SetRowCount(2);
    // The list is sized to the columns' total width so that no horizontal bar appears; the client
    // is then 487 wide.
    liste.resize(liste.TotalWidth(), liste.height());
    liste.show();
    ASSERT_TRUE(Attendre([&] { return liste.Client()->width() == 487; }));
    ASSERT_TRUE(liste.Barre(0)->isHidden());
    std::vector<std::pair<int, TRect>> recus;
    liste.OnDrawCell = [&](TZokCustomList*, std::int32_t c, std::int32_t r, TRect& rect, TListZokDrawState) {
        if (r == 0)
            recus.push_back({c, rect});
    };

    // Paints caused by showing are pumped and their records cleared, so one render gives exactly
    // one creation drawer call per column.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    rectangles.clear();
    recus.clear();
    QImage image = Rendre(liste);
    ASSERT_EQ(rectangles.size(), 4u);
    // Column 3 spans 365..485; the pictures are 8 x 14, centred at y = 5.
    EXPECT_EQ(rectangles[0].second, (TRect{10, 0, 42, 24}));
    EXPECT_EQ(rectangles[1].second, (TRect{43, 0, 203, 24}));
    EXPECT_EQ(rectangles[3].second, (TRect{365, 0, 475, 24}));
    ASSERT_EQ(recus.size(), 4u);
    EXPECT_EQ(recus[0].second, (TRect{0, 0, 42, 24})) << "OnDrawCell gets the whole cell";
    const QRgb navy = Rgb(platform::clNavy);
    const QRgb fond = qRgb(0x80, 0xFF, 0xFF);
    EXPECT_EQ(image.pixel(3, 7), navy) << "left triangle, 1 pixel inside the cell";
    EXPECT_EQ(image.pixel(1, 7), fond) << "its silver background is transparent";
    EXPECT_EQ(image.pixel(481, 7), navy) << "right triangle";
    EXPECT_EQ(image.pixel(483, 7), fond);

    rectangles.clear();
    liste.SetCreateBitmap(cbPlus);
    image = Rendre(liste);
    // cbPlus narrows column 0 by 20 on the left, and no right triangle is drawn, so the last
    // column keeps its full width.
    EXPECT_EQ(rectangles[0].second, (TRect{20, 0, 42, 24}));
    EXPECT_EQ(rectangles[3].second, (TRect{365, 0, 485, 24}));
    EXPECT_EQ(image.pixel(1, 5), Rgb(platform::clBlack)) << "the sheet's outline";
    EXPECT_EQ(image.pixel(5, 10), Rgb(platform::clGreen));
    EXPECT_EQ(image.pixel(481, 7), fond) << "no right triangle";

    rectangles.clear();
    liste.SetCreateBitmap(cbNone);
    image = Rendre(liste);
    // cbNone draws no picture and narrows nothing.
    EXPECT_EQ(rectangles[0].second, (TRect{0, 0, 42, 24}));
    EXPECT_EQ(image.pixel(3, 7), fond);
}

TEST(ListeLigneDeCreation, ChaqueRangeeASonDessinateur)
{
    TZokStringList liste;
    std::vector<std::string> appels;
    const auto dessin = [&](const char* quoi) -> TColumnDrawProc {
        return [&appels, quoi](TZokCustomList*, std::int32_t c, std::int32_t r, TRect& rect, TListZokDrawState) {
            appels.push_back(std::string(quoi) + " " + Journal::Cellule(c, r));
            // Each drawer moves the rectangle's Left by one, to see whether the change reaches
            // OnDrawCell.
            rect.Left += 1;
        };
    };
    liste.AddColumn("a", 60, dessin("titre"), dessin("creation"), dessin("donnee"), {}, {});
    liste.AddColumn("b", 60, {}, {}, {}, {}, {});
    // Two fixed rows with AvecCreation give row 0 as the header, row 1 as the creation row and row
    // 2 as the data row, as the drawer calls show.
    liste.SetFixedRows(2);
    liste.SetZokOptions(AvecCreation);
    liste.SetDataRowCount(1, 1);
    std::vector<std::string> onDraw;
    liste.OnDrawCell = [&](TZokCustomList*, std::int32_t c, std::int32_t r, TRect& rect, TListZokDrawState) {
        onDraw.push_back(Journal::Cellule(c, r) + " " + std::to_string(rect.Left));
    };
    Rendre(liste);
    EXPECT_EQ(appels, (std::vector<std::string>{"titre 0,0", "creation 0,1", "donnee 0,2"}));
    // What the header and data drawers do to the rectangle reaches OnDrawCell.
    EXPECT_EQ(onDraw, (std::vector<std::string>{"0,0 1", "1,0 61", "0,1 0", "1,1 61", "0,2 1", "1,2 61"}));
}

// ---------------------------------------------------------------------------
// Sizing and move lines

namespace {

// Sets the list's protected state directly and draws the sizing or move line by XOR. Drawing the
// same line twice restores the pixels, which the test below relies on.
class ListeAvecLignes : public TZokDrawList {
public:
    void Etat(TListState etat) { listState_ = etat; }
    void Dimensionner(TListState etat, std::int32_t position)
    {
        listState_ = etat;
        sizingPos_ = position;
        XorSizingLine(GetDrawInfo());
    }
    void Deplacer(TListState etat, std::int32_t depuis, std::int32_t vers)
    {
        listState_ = etat;
        moveIndex_ = depuis;
        movePos_ = vers;
        XorMoveLine();
    }
};

// Counts the differing pixels in the half-open box [x0, x1) x [y0, y1); both images must cover the
// box.
int PixelsDifferents(const QImage& a, const QImage& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

} // namespace

TEST(ListeLignesXor, DessineeDeuxFoisElleDisparait)
{
    ListeAvecLignes liste;
    const QImage avant = Rendre(liste);

    liste.Dimensionner(lsColSizing, 100);
    QImage pendant = Rendre(liste);
    // More than 20 of the 116 pixels in the x = 100 column differ, which fits a dotted line, and
    // no pixel on either side changes.
    EXPECT_GT(PixelsDifferents(avant, pendant, 100, 0, 101, 116), 20) << "a dotted line at x = 100";
    EXPECT_EQ(PixelsDifferents(avant, pendant, 0, 0, 100, 116), 0);
    EXPECT_EQ(PixelsDifferents(avant, pendant, 101, 0, 316, 116), 0);
    liste.Dimensionner(lsColSizing, 100);
    // The second XOR at the same position gives back exactly the first image.
    EXPECT_EQ(Rendre(liste), avant);

    // A row move to row 3 from row 1 marks the bottom of row 3 (y = 100).
    liste.Deplacer(lsRowMoving, 1, 3);
    pendant = Rendre(liste);
    EXPECT_GT(PixelsDifferents(avant, pendant, 0, 98, 316, 103), 100);
    EXPECT_EQ(PixelsDifferents(avant, pendant, 0, 0, 316, 97), 0);
    liste.Deplacer(lsRowMoving, 1, 3);
    EXPECT_EQ(Rendre(liste), avant);
}

namespace {

Qt::CursorShape CurseurEn(TZokCustomList& liste, int x, int y)
{
    const QPointF point(x, y);
    // A buttonless move is sent synchronously to the client, so the cursor shape is already
    // updated when sendEvent returns.
    QMouseEvent mouvement(QEvent::MouseMove, point, liste.Client()->mapToGlobal(point), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(liste.Client(), &mouvement);
    return liste.Client()->cursor().shape();
}

} // namespace

// Column 1's right edge is at x = 129 (its line), column 4 is cut by the
// client's right edge at 316; the fixed row ends at y = 25.
TEST(ListeCurseurDeDimension, LaPoigneDesBordsDeColonnes)
{
    ListeAvecLignes liste;
    // Column sizing is enabled only through the goColSizing bit; the last check turns it off
    // again.
    liste.SetOptions(TListOptions(static_cast<std::uint16_t>(DefaultListOptions.Bits() | (1u << goColSizing))));
    struct Cas {
        int x, y;
        Qt::CursorShape attendu;
        const char* quoi;
    } cas[] = {
        {126, 5, Qt::SplitHCursor, "3 pixels left of the edge"},
        {133, 5, Qt::SplitHCursor, "4 pixels right of the edge"},
        {125, 5, Qt::ArrowCursor, "left of the grip"},
        {134, 5, Qt::ArrowCursor, "right of the grip"},
        {129, 30, Qt::ArrowCursor, "below the fixed rows"},
        {64, 5, Qt::ArrowCursor, "the left fixed column's edge"},
        {314, 5, Qt::SplitHCursor, "the client's right edge, cutting column 4"},
        {300, 5, Qt::ArrowCursor, "inside the cut column"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CurseurEn(liste, c.x, c.y), c.attendu) << c.quoi;

    // The list's own cursor shows away from a grip, but a grip still gives the split cursor.
    liste.SetCursor(crDrag);
    EXPECT_EQ(CurseurEn(liste, 70, 30), Qt::DragMoveCursor) << "the list's own cursor elsewhere";
    EXPECT_EQ(CurseurEn(liste, 129, 5), Qt::SplitHCursor);
    liste.SetCursor(crDefault);

    // A sizing under way keeps its cursor wherever the mouse goes.
    liste.Etat(lsColSizing);
    EXPECT_EQ(CurseurEn(liste, 70, 60), Qt::SplitHCursor);
    liste.Etat(lsRowSizing);
    EXPECT_EQ(CurseurEn(liste, 70, 60), Qt::SplitVCursor);
    liste.Etat(lsColMoving);
    EXPECT_EQ(CurseurEn(liste, 129, 5), Qt::ArrowCursor) << "a column move shows the list's own cursor";
    liste.Etat(lsNormal);

    liste.SetOptions(DefaultListOptions);
    EXPECT_EQ(CurseurEn(liste, 129, 5), Qt::ArrowCursor) << "without goColSizing";
}

TEST(ListeDansUneFiche, LesBarresSeCalculentQuandLaFicheParait)
{
    QWidget fiche;
    // The list is a child of a form that is not shown yet, so it has no handle, and setting the
    // rows does not compute the bars.
    auto* liste = new TZokDrawList(&fiche);
    liste->setGeometry(4, 26, 320, 209);
    liste->SetDataRowCount(100, 2);
    EXPECT_FALSE(liste->HandleAllocated());
    EXPECT_FALSE(liste->ScrollBarShown(1));
    fiche.show();
    // Once the form shows and the handle exists, the bars are computed, and the client sits 2
    // pixels in from each side and loses the bar's thickness in both directions.
    ASSERT_TRUE(Attendre([&] { return liste->HandleAllocated(); }));
    EXPECT_TRUE(liste->ScrollBarShown(1));
    EXPECT_EQ(liste->Client()->geometry(), QRect(2, 2, 320 - 4 - ListScrollBarSize, 209 - 4 - ListScrollBarSize));
}
