// The ghost: where it goes, its colours, its pixels, that it never takes the
// focus, and that there is never more than one.

#include "components/Vclfanto.h"
#include "components/Vclliste.h"
#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <vector>

using namespace orvane;
using platform::TColor;
using platform::TPoint;
using platform::TRect;
using test::Attendre;

namespace {

// A list whose action mode a test sets, as the list's own drag would.
class ListeEssai : public TZokDrawList {
public:
    using TZokDrawList::TZokDrawList;
    // Writes the protected mode field directly, so the ghost's colour can be chosen without
    // running a drag.
    void DefinirActionMode(TZokOptions mode) { actionMode_ = mode; }
};

QRgb Rgb(TColor couleur)
{
    // Converts a platform colour to the QRgb form that grabbed pixels are compared with.
    return platform::VersQColor(couleur).rgb();
}

QImage Capture(QWidget& fenetre)
{
    // Renders the widget into an image converted to 32-bit RGB, so pixel() reads opaque values
    // comparable with Rgb().
    return fenetre.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the pixels other than the background start: the first column and
// the first row that hold one; (-1, -1) when there is none.
QPoint DebutEncre(const QImage& image, QRgb fond)
{
    // Rows are scanned top to bottom, so y is the first row with ink, while x keeps the smallest
    // column found in any row: ink at (5, 2) and (1, 4) gives (1, 2).
    QPoint debut(-1, -1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != fond) {
                if (debut.x() < 0 || x < debut.x())
                    debut.setX(x);
                if (debut.y() < 0)
                    debut.setY(y);
            }
    return debut;
}

int LargeurDans(const platform::TFont& police, const QString& texte)
{
    return QFontMetrics(police.VersQFont()).horizontalAdvance(texte);
}

int HauteurLigne(const platform::TFont& police)
{
    return QFontMetrics(police.VersQFont()).height();
}

// Every test starts and ends with no ghost and the real screens.
class Fantomes : public ::testing::Test {
protected:
    // A ghost left over by an earlier test would break every check on Fantome, so the test stops
    // before it runs.
    void SetUp() override { ASSERT_EQ(Fantome, nullptr); }
    // Runs after each test, failed or not, so a replaced screen function or a live ghost never
    // reaches the next one.
    void TearDown() override
    {
        FreeGhost();
        RemplacerEcranFantome({});
    }

    ListeEssai liste;
};

} // namespace

// ---------------------------------------------------------------------------
// Placement

TEST(PositionFantome, CasDuPlacement)
{
    // Bounds takes left, top, width and height: Droite's right edge is 1024 + 1280 = 2304, the
    // edge used in the PlaceGhost test below.
    constexpr TRect Ecran = platform::Rect(0, 0, 1024, 768);
    // The screen right of the first one, one above it and one left of it.
    constexpr TRect Droite = platform::Bounds(1024, 0, 1280, 1024);
    constexpr TRect Dessus = platform::Bounds(0, -768, 1024, 768);
    constexpr TRect Gauche = platform::Bounds(-1280, 0, 1280, 1024);
    // Each case gives the point, the ghost's current width and height, the caption width, whether
    // to clamp, the screen and the expected rectangle, whose width is always the caption width
    // plus 10.
    struct Cas {
        const char* quoi;
        TPoint point;
        int largeur, hauteur, legende;
        bool borner;
        TRect ecran;
        TRect attendu;
    } cas[] = {
        {"next to the point", {100, 200}, 64, 24, 100, false, Ecran, platform::Bounds(103, 203, 110, 24)},
        {"at the right edge, left from the width before it changes", {1024, 200}, 64, 24, 100, false, Ecran,
         platform::Bounds(957, 203, 110, 24)},
        {"on the limit stays next to the point", {957, 200}, 64, 24, 100, false, Ecran,
         platform::Bounds(960, 203, 110, 24)},
        {"one past the limit", {958, 200}, 64, 24, 100, false, Ecran, platform::Bounds(957, 203, 110, 24)},
        {"negative x", {-5, 200}, 64, 24, 100, false, Ecran, platform::Bounds(3, 203, 110, 24)},
        {"negative y", {100, -1}, 64, 24, 100, false, Ecran, platform::Bounds(103, 3, 110, 24)},
        {"at the bottom edge", {100, 768}, 64, 24, 100, false, Ecran, platform::Bounds(103, 741, 110, 24)},
        {"bottom right corner, no clamp: the wider ghost passes the edge", {1020, 765}, 64, 24, 100, false,
         Ecran, platform::Bounds(957, 741, 110, 24)},
        {"bottom right corner, clamped with the new width", {1020, 765}, 64, 24, 100, true, Ecran,
         platform::Bounds(911, 741, 110, 24)},
        {"clamped, a narrower ghost keeps its left", {1024, 200}, 64, 24, 20, true, Ecran,
         platform::Bounds(957, 203, 30, 24)},
        {"clamped, a ghost that fits stays next to the point", {100, 200}, 64, 24, 100, true, Ecran,
         platform::Bounds(103, 203, 110, 24)},
        {"clamped, wider than the screen: 3 from the left", {500, 200}, 64, 24, 2000, true, Ecran,
         platform::Bounds(3, 203, 2010, 24)},
        {"taller than the screen, no clamp: above the top", {100, 100}, 64, 800, 100, false, Ecran,
         platform::Bounds(103, -35, 110, 800)},
        {"taller than the screen, clamped: 3 from the top", {100, 100}, 64, 800, 100, true, Ecran,
         platform::Bounds(103, 3, 110, 800)},
        // A screen that does not start at (0, 0) places as the first one does,
        // from its own corner.
        {"right screen, bottom right corner", {2300, 1020}, 64, 24, 100, false, Droite,
         platform::Bounds(2237, 997, 110, 24)},
        {"right screen, clamped", {2300, 1020}, 64, 24, 100, true, Droite, platform::Bounds(2191, 997, 110, 24)},
        {"right screen, next to the point", {1100, 50}, 64, 24, 100, true, Droite,
         platform::Bounds(1103, 53, 110, 24)},
        {"left screen: a negative x is not off the screen", {-10, 100}, 64, 24, 100, false, Gauche,
         platform::Bounds(-67, 103, 110, 24)},
        {"upper screen: a negative y is not off the screen", {100, -5}, 64, 24, 100, false, Dessus,
         platform::Bounds(103, -27, 110, 24)},
        {"a point left of the screen given", {10, 10}, 64, 24, 100, false, Droite,
         platform::Bounds(1027, 13, 110, 24)},
    };
    // In these cases the ghost goes 3 pixels right of and below the point. If its current size
    // would then pass the screen's right or bottom edge, it is put that size plus 3 inside the
    // edge (1024 - 64 - 3 = 957). A start before the left or top becomes 3 inside it (-5 gives 3),
    // yet one moved in from the bottom may stay above the top (768 - 800 - 3 = -35) unless
    // clamped. Clamping redoes the right edge with the new width (1024 - 110 - 3 = 911) and keeps
    // left and top 3 inside (-989 becomes 3).
    for (const Cas& c : cas)
        EXPECT_EQ(PositionFantome(c.point, c.largeur, c.hauteur, c.legende, c.borner, c.ecran), c.attendu) << c.quoi;
}

TEST(EcranFantome, LEcranDuPointSinonLePremier)
{
    const QScreen* premier = QGuiApplication::primaryScreen();
    ASSERT_NE(premier, nullptr);
    const TRect geometrie = platform::DepuisQRect(premier->geometry());
    const QPoint milieu = premier->geometry().center();
    // The primary screen's own centre finds it, and a point far from every screen falls back to
    // it.
    EXPECT_EQ(EcranFantome({milieu.x(), milieu.y()}), geometrie);
    EXPECT_EQ(EcranFantome({-100000, -100000}), geometrie) << "no screen there";

    const TRect autre = platform::Bounds(1024, 0, 1280, 1024);
    // A replacement function answers every lookup, whatever the point.
    RemplacerEcranFantome([&](TPoint) { return autre; });
    EXPECT_EQ(EcranFantome({0, 0}), autre);
    // Emptying the replacement returns the one it removed, which still answers the rectangle it
    // was given.
    const FonctionEcranFantome remplacee = RemplacerEcranFantome({});
    ASSERT_TRUE(remplacee);
    EXPECT_EQ(remplacee({0, 0}), autre);
    EXPECT_EQ(EcranFantome({-100000, -100000}), geometrie) << "the default is back";
}

TEST_F(Fantomes, PlaceGhostPrendLEcranDuPointEtLaLargeurDeLaLegende)
{
    const TRect ecran = platform::Bounds(1024, 0, 1280, 1024);
    std::vector<TPoint> demandes;
    // Records each point asked about, to show that PlaceGhost looks up the screen once, from the
    // point it was given.
    RemplacerEcranFantome([&](TPoint p) {
        demandes.push_back(p);
        return ecran;
    });
    liste.SetDefaultColWidth(80);
    liste.SetDefaultRowHeight(30);
    CreateDragGhost(&liste);
    Fantome->SetCaption(QStringLiteral("Dupont Marie"));
    const int legende = LargeurDans(Fantome->Canvas().Font, QStringLiteral("Dupont Marie"));

    // The screen's right edge is 2304 and 2303 + 3 + 80 passes it, so the left is taken from the
    // edge, while the top stays at 500 + 3.
    PlaceGhost({2303, 500}, false);
    EXPECT_EQ(demandes, (std::vector<TPoint>{{2303, 500}}));
    // Past the limit: the left comes from the width the ghost had, 80.
    EXPECT_EQ(Fantome->geometry(), QRect(2304 - 80 - 3, 503, legende + 10, 30));

    // Clamped, the right edge is checked again with the new width. Since 1023 + 3 + 30 passes the
    // bottom at 1024, the top becomes 1024 - 30 - 3.
    PlaceGhost({2303, 1023}, true);
    EXPECT_EQ(Fantome->geometry(), QRect(2304 - (legende + 10) - 3, 1024 - 30 - 3, legende + 10, 30));
}

// ---------------------------------------------------------------------------
// Creation and colours

TEST_F(Fantomes, LeFantomeDUnGlissement)
{
    // Column width and row height give the new ghost its 80 x 30 size.
    liste.SetDefaultColWidth(80);
    liste.SetDefaultRowHeight(30);
    platform::TFont police(QStringLiteral("MS Sans Serif"), 10, platform::fsBold, platform::clNavy);
    // The font, brush and pen set here are copied to the ghost's canvas, the font with its colour
    // turned to white.
    liste.Canvas().Font = police;
    liste.Canvas().Brush = platform::TBrush{platform::clAqua, platform::TBrushStyle::bsClear};
    liste.Canvas().Pen = platform::TPen{platform::clMaroon, 2};
    struct Cas {
        TZokOptions mode;
        TColor fond;
    } cas[] = {
        {AvecSuppression, 0x0000FF},
        {AvecDeplacement, 0x008000},
        {0, 0x008000},
    };
    // Each creation replaces the ghost of the previous pass, so the checks read a fresh one each
    // time.
    for (const Cas& c : cas) {
        liste.DefinirActionMode(c.mode);
        CreateDragGhost(&liste);
        ASSERT_NE(Fantome, nullptr);
        // The background follows the list's action mode: a deletion gets 0x0000FF, while a move
        // and no mode at all both get 0x008000.
        EXPECT_EQ(Fantome->Color(), c.fond) << int(c.mode);
        EXPECT_EQ(Fantome->FontColor(), platform::clWhite);
        EXPECT_EQ(Fantome->Font().Color(), platform::clWhite);
        EXPECT_FALSE(Fantome->Bulle);
        EXPECT_EQ(Fantome->Caption(), QStringLiteral("Selection"));
        EXPECT_EQ(Fantome->geometry(), QRect(0, 0, 80, 30));
        EXPECT_TRUE(Fantome->isHidden()) << "its caller shows it";
        platform::TFont attendue = police;
        attendue.SetColor(platform::clWhite);
        EXPECT_EQ(Fantome->Canvas().Font, attendue);
        EXPECT_EQ(Fantome->Canvas().Brush, liste.Canvas().Brush);
        EXPECT_EQ(Fantome->Canvas().Pen, liste.Canvas().Pen);
        EXPECT_EQ(Capture(*Fantome).pixel(0, 0), Rgb(c.fond));
    }
}

TEST_F(Fantomes, LaBulleDUnTitre)
{
    liste.Canvas().Font = platform::TFont(QStringLiteral("MS Sans Serif"), 10, platform::fsBold | platform::fsItalic,
                                          platform::clNavy);
    liste.Canvas().Pen = platform::TPen{platform::clMaroon, 2};
    // A hint ghost ignores the list's font face, style and colour, keeping only its height, and
    // takes the list's pen.
    CreateHintGhost(&liste);
    ASSERT_NE(Fantome, nullptr);
    EXPECT_TRUE(Fantome->Bulle);
    // 0xE1FFFF is the hint background, also checked around the text in the sizing test below.
    EXPECT_EQ(Fantome->Color(), 0xE1FFFFu);
    EXPECT_EQ(Fantome->geometry(), QRect(0, 0, liste.DefaultColWidth(), liste.DefaultRowHeight()));
    const platform::TFont& police = Fantome->Canvas().Font;
    EXPECT_EQ(police.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(police.Style(), 0);
    EXPECT_EQ(police.Color(), platform::clBlack);
    EXPECT_EQ(police.Height(), liste.Canvas().Font.Height()) << "the list's size";
    EXPECT_EQ(Fantome->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(Fantome->Font().Style(), 0);
    EXPECT_EQ(Fantome->Font().Color(), platform::clBlack);
    EXPECT_EQ(Fantome->Canvas().Pen, liste.Canvas().Pen);
}

TEST_F(Fantomes, LaFenetreNePrendNiLeFocusNiLaSouris)
{
    CreateDragGhost(&liste);
    // A tool-tip window that is frameless, kept on top, shown without activation and lets mouse
    // events pass through, so the ghost neither takes the focus nor catches the pointer.
    EXPECT_EQ(Fantome->windowType(), Qt::ToolTip);
    EXPECT_TRUE(Fantome->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Fantome->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(Fantome->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(Fantome->testAttribute(Qt::WA_TransparentForMouseEvents));
    // With no parent it is a top-level window of its own, which the one-ghost test counts among
    // topLevelWidgets.
    EXPECT_EQ(Fantome->parentWidget(), nullptr);
}

TEST_F(Fantomes, LeModeLigneSelonLeRectangleDeLaListe)
{
    // A fixed screen makes the placement at (1024, 768) below the same on every machine.
    RemplacerEcranFantome([](TPoint) { return platform::Rect(0, 0, 1024, 768); });
    liste.DefinirActionMode(AvecDeplacement);
    CreateDragGhost(&liste);
    // The right and bottom edges lie outside.
    struct Cas {
        TPoint client;
        bool dedans;
    } cas[] = {
        {{0, 0}, true}, {{199, 99}, true}, {{100, 50}, true}, {{200, 50}, false},
        {{100, 100}, false}, {{-1, 50}, false}, {{100, -1}, false}, {{0, 0}, true},
    };
    // The same ghost is placed again for each point, against a 200 x 100 rectangle from (0, 0);
    // the final (0, 0) shows the colours come back once the pointer returns inside.
    for (const Cas& c : cas) {
        PlaceLineGhost({300, 400}, c.client, 200, 100);
        EXPECT_EQ(Fantome->Color(), c.dedans ? platform::clYellow : platform::clRed) << c.client.X << "," << c.client.Y;
        EXPECT_EQ(Fantome->FontColor(), c.dedans ? platform::clBlack : platform::clWhite)
            << c.client.X << "," << c.client.Y;
        EXPECT_EQ(Capture(*Fantome).pixel(0, 0), Rgb(Fantome->Color()));
    }
    // Placed without clamp: a longer text passes the screen's edge.
    const int avant = Fantome->width();
    Fantome->SetCaption(QStringLiteral("Dupont Marie-Christine"));
    // At the screen's corner the left comes from the width before the longer caption, 1024 - avant
    // - 3, and the width then grows to the caption width plus 10.
    PlaceLineGhost({1024, 768}, {500, 500}, 200, 100);
    EXPECT_EQ(Fantome->geometry(), QRect(1024 - avant - 3, 768 - Fantome->height() - 3,
                                         Fantome->LargeurLegende() + 10, Fantome->height()));
    EXPECT_GT(Fantome->width(), avant);
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(Fantomes, LeTexteDuGlissementCentreOuAGauche)
{
    liste.DefinirActionMode(AvecSuppression);
    CreateDragGhost(&liste);
    const QString texte = QStringLiteral("Martin Jeanne");
    Fantome->SetCaption(texte);
    // LargeurLegende is the caption's drawn width; each case below sets the ghost's width from it.
    const int largeurTexte = Fantome->LargeurLegende();
    const QRgb rouge = Rgb(platform::clRed);

    // Resizes, grabs and returns where the text begins against the deletion ghost's red
    // background.
    const auto debutTexte = [&](int largeur, int hauteur) {
        Fantome->resize(largeur, hauteur);
        const QImage image = Capture(*Fantome);
        EXPECT_EQ(image.pixel(largeur - 1, hauteur - 1), rouge) << "no frame";
        return DebutEncre(image, rouge);
    };
    // Wider than the ghost: written from the left edge.
    const QPoint gauche = debutTexte(largeurTexte + 1, 24);
    // The left-written text starts within 3 pixels of the edge; every offset below is measured
    // from this start.
    ASSERT_GE(gauche.x(), 0);
    ASSERT_LT(gauche.x(), 3);
    struct Cas {
        int largeur, hauteur;
        int decalage, descente;
        const char* quoi;
    } cas[] = {
        {largeurTexte - 20, 24, 0, 0, "much wider than the ghost"},
        {largeurTexte + 40, 24, 20, 0, "short text centred"},
        {largeurTexte + 41, 24, 20, 0, "centred, half a pixel to the left"},
        // Centred by the ghost, but the cell writer then wants 4 pixels of
        // room and writes it 3 in from the left.
        {largeurTexte + 2, 24, 3, 0, "width + 2 fills the ghost"},
        {largeurTexte + 40, 60, 20, 18, "vertically centred"},
    };
    // Centring by halves rounds down: 40 spare pixels give 20, and 41 give 20 too. A height of 60
    // rather than 24 lowers the text by (60 - 24) / 2 = 18.
    for (const Cas& c : cas) {
        const QPoint debut = debutTexte(c.largeur, c.hauteur);
        EXPECT_EQ(debut.x() - gauche.x(), c.decalage) << c.quoi;
        EXPECT_EQ(debut.y() - gauche.y(), c.descente) << c.quoi;
    }
}

TEST_F(Fantomes, LeGlissementNEcritQueLes255PremiersCaracteres)
{
    CreateDragGhost(&liste);
    Fantome->resize(1500, 24);
    const QString debut(255, QLatin1Char('i'));
    Fantome->SetCaption(debut);
    const QImage court = Capture(*Fantome);
    Fantome->SetCaption(debut + QStringLiteral("WWWW"));
    // Both captions fit with 2 pixels to spare, so both take the centring path; equal grabs then
    // mean the four extra characters moved and drew nothing.
    ASSERT_LE(Fantome->LargeurLegende() + 2, 1500) << "centred both times";
    EXPECT_EQ(Capture(*Fantome), court);
}

TEST_F(Fantomes, LaBulleSeTailleASonTexteEtSEncadre)
{
    CreateHintGhost(&liste);
    const QString texte = QStringLiteral("Code de l'utilisateur");
    Fantome->SetCaption(texte);
    // This size is only a start; the first paint replaces it.
    Fantome->resize(300, 24);
    const platform::TFont police = Fantome->Canvas().Font;
    // The width leaves 3 pixels on each side of the text, frame included.
    const int largeur = LargeurDans(police, texte) + 6;
    const int hauteur = HauteurLigne(police) + 4;

    // Sized by its first paint on the screen.
    Fantome->show();
    // The resize happens only when the shown window paints, so the test waits for the size rather
    // than reading it at once.
    ASSERT_TRUE(Attendre([&] { return Fantome->size() == QSize(largeur, hauteur); })) << Fantome->width() << "x"
                                                                                         << Fantome->height();
    EXPECT_EQ(Fantome->pos(), QPoint(0, 0)) << "left and top kept";
    const QImage image = Capture(*Fantome);
    ASSERT_EQ(image.size(), QSize(largeur, hauteur));
    const QRgb noir = Rgb(platform::clBlack);
    const QRgb fond = Rgb(0xE1FFFF);
    for (const QPoint p : {QPoint(0, 0), QPoint(largeur - 1, 0), QPoint(0, hauteur - 1), QPoint(largeur - 1, hauteur - 1),
                           QPoint(largeur / 2, 0), QPoint(largeur / 2, hauteur - 1), QPoint(0, hauteur / 2),
                           QPoint(largeur - 1, hauteur / 2)})
        EXPECT_EQ(image.pixel(p), noir) << "frame at " << p.x() << "," << p.y();
    // Inside the frame: the background, then the text 3 pixels in.
    for (const QPoint p : {QPoint(1, 1), QPoint(2, hauteur / 2), QPoint(largeur - 2, hauteur - 2), QPoint(1, hauteur - 2)})
        EXPECT_EQ(image.pixel(p), fond) << "background at " << p.x() << "," << p.y();
    const QImage interieur = image.copy(1, 1, largeur - 2, hauteur - 2);
    // The copy drops the frame, so an ink start at column 2 of it is column 3 of the ghost.
    EXPECT_GE(DebutEncre(interieur, fond).x(), 2) << "the text starts 3 pixels in";
}

TEST_F(Fantomes, LaBulleDePlusieursLignes)
{
    CreateHintGhost(&liste);
    const platform::TFont police = Fantome->Canvas().Font;
    const int ligne = HauteurLigne(police);
    const int motLePlusLarge = std::max({LargeurDans(police, QStringLiteral("alpha")),
                                         LargeurDans(police, QStringLiteral("beta")),
                                         LargeurDans(police, QStringLiteral("gamma"))});
    // These guards make the font's words too wide to share a line at the width used below, so the
    // third case must break into three lines.
    ASSERT_GT(LargeurDans(police, QStringLiteral("alpha beta")), motLePlusLarge + 2);
    ASSERT_GT(LargeurDans(police, QStringLiteral("beta gamma")), motLePlusLarge + 2);
    struct Cas {
        QString texte;
        int largeur;
        int lignes;
        const char* quoi;
    } cas[] = {
        {QStringLiteral("Nom"), 200, 1, "one line"},
        {QStringLiteral("Nom\nde l'utilisateur\nen entier"), 200, 3, "line feeds"},
        {QStringLiteral("alpha beta gamma"), motLePlusLarge + 2, 3, "broken at the window's width"},
    };
    for (const Cas& c : cas) {
        Fantome->SetCaption(c.texte);
        Fantome->setGeometry(40, 50, c.largeur, 24);
        // The grab paints the ghost, and that paint sets its height to the number of lines times
        // the line height plus 4 while keeping its position.
        Capture(*Fantome);
        EXPECT_EQ(Fantome->height(), c.lignes * ligne + 4) << c.quoi;
        EXPECT_EQ(Fantome->pos(), QPoint(40, 50)) << c.quoi;
    }
}

// ---------------------------------------------------------------------------
// The focus, and one ghost at most

TEST_F(Fantomes, MontrerLeFantomeNeChangePasLeFocus)
{
    QWidget fenetre;
    auto* disposition = new QVBoxLayout(&fenetre);
    auto* champ = new QLineEdit(&fenetre);
    auto* dansFenetre = new ListeEssai(&fenetre);
    disposition->addWidget(champ);
    disposition->addWidget(dansFenetre);
    fenetre.show();
    fenetre.activateWindow();
    champ->setFocus();
    // The line edit must own the focus before any ghost shows, or the checks after would prove
    // nothing.
    ASSERT_TRUE(Attendre([&] { return QApplication::focusWidget() == champ; }));

    // Both kinds of ghost go through the same placement, show and raise as in real use.
    for (const auto creer : {&CreateDragGhost, &CreateHintGhost}) {
        creer(dansFenetre);
        Fantome->SetCaption(QStringLiteral("Dupont"));
        PlaceGhost({10, 10}, true);
        Fantome->show();
        Fantome->raise();
        ASSERT_TRUE(Attendre([&] { return Fantome->isVisible(); }));
        QElapsedTimer chrono;
        chrono.start();
        // Pumps 100 ms of events so that any activation the show would trigger has time to arrive.
        while (chrono.elapsed() < 100)
            QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), champ);
        EXPECT_EQ(QApplication::activeWindow(), &fenetre);
        EXPECT_EQ(QGuiApplication::focusWindow(), fenetre.windowHandle());
        FreeGhost();
    }
}

TEST_F(Fantomes, UnNouveauFantomeLibereLAncien)
{
    CreateDragGhost(&liste);
    Fantome->show();
    // A QPointer nulls itself when its widget is deleted, which shows the first ghost is
    // destroyed, not just hidden.
    const QPointer<TFantome> premier = Fantome;
    CreateHintGhost(&liste);
    EXPECT_TRUE(premier.isNull());
    ASSERT_NE(Fantome, nullptr);
    EXPECT_TRUE(Fantome->Bulle);
    const QPointer<TFantome> second = Fantome;
    CreateDragGhost(&liste);
    EXPECT_TRUE(second.isNull());
    Fantome->show();

    int montres = 0;
    // Counts every visible TFantome among the top-level windows, including any no longer held in
    // Fantome.
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        if (dynamic_cast<TFantome*>(fenetre) != nullptr && fenetre->isVisible())
            ++montres;
    EXPECT_EQ(montres, 1);
}

TEST_F(Fantomes, SansFantomeRienNeSePasse)
{
    FreeGhost();
    EXPECT_EQ(Fantome, nullptr);
    // With no ghost, both placement calls return without creating one.
    PlaceGhost({10, 10}, true);
    PlaceLineGhost({10, 10}, {0, 0}, 10, 10);
    EXPECT_EQ(Fantome, nullptr);

    CreateDragGhost(&liste);
    const QPointer<TFantome> fantome = Fantome;
    FreeGhost();
    EXPECT_TRUE(fantome.isNull());
    EXPECT_EQ(Fantome, nullptr);
    FreeGhost();

    // A ghost deleted elsewhere is no longer the current one.
    CreateDragGhost(&liste);
    // Deleting the widget directly resets Fantome, so the global never points at a destroyed
    // ghost.
    delete Fantome;
    EXPECT_EQ(Fantome, nullptr);
}
