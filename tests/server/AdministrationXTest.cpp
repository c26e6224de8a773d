// The user administration of the real program, driven as an operator drives
// it: the built executable copied into a scratch directory, run on a real X
// server (Xvfb) under a real window manager (openbox), and worked through
// XTest with xdotool: the mouse on the menu, the list, the pick list, keys
// in the login and in the cells; the window manager is asked to minimise the
// administration and to maximise and minimise the pick list, as its title-bar
// buttons would, and its window menu and Alt+Tab are worked from the keyboard.
// Every click is placed from the windows' layouts, at a point of the window's
// client area. The control file's bytes are read at the end; a workstation
// process beside the server shows that the file stays locked while the
// administration is open.
//
// No step waits a fixed time: each waits until the screen shows that the
// program has handled the step before (a window, or a cell editor open
// where it should be). Keys sent before that could reach the program in
// the same batch as the key that closed the previous cell, and be lost with
// that cell's editor; a loaded machine makes such batches.
//
// Skipped when Xvfb, openbox or xdotool is not installed (scripts/install-deps
// installs them). When a step fails, screenshots of the display taken after
// each step are kept under the build directory.

#include "CopieDuProgramme.h"
#include "connections/AideReseau.h"

#include "base/Codages.h"
#include "connections/NetCtrls.h"
#include "platform/FichierVerrouille.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

// The layouts, in client pixels of their windows.
constexpr int HauteurPanel1 = 393;          // the main window's client area below its menu bar
constexpr int OrigineListe = 4 + 2;         // the administration's list at (4, 4), border of 2
constexpr int PasLigneAdmin = 16 + 1;       // rows of 16 and their line
constexpr int GaucheColonnes[] = {0, 43, 204, 365};
constexpr int LargeursColonnes[] = {42, 160, 160, 120};
constexpr int OrigineSelection = 2;         // the pick list's list at (0, 0), border of 2
constexpr int PasLigneSelection = 17 + 1;
constexpr int XFermer = 301 + 104 / 2;      // "Fermer" at (301, 194), 104 x 25
constexpr int YFermer = 194 + 25 / 2;

using test::TexteClair;
using test::Utilisateur;

class AdministrationX : public test::CopieDuProgramme {
protected:
    void SetUp() override
    {
        if (QString Manquant; !test::OutilsXPresents(Manquant))
            GTEST_SKIP() << Manquant.toStdString() << " is not installed (scripts/install-deps installs it)";
        CopieDuProgramme::SetUp();
        if (HasFatalFailure())
            return;
        DemarrerXvfb();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(test::DemarrerOpenbox(Processus, Affichage));
    }

    void TearDown() override
    {
        CopieDuProgramme::TearDown();
        if (HasFailure())
            GarderCaptures();
    }

    QProcessEnvironment EnvAffichage() const { return test::EnvAffichage(Affichage); }

    QProcess* LancerServeur()
    {
        QProcessEnvironment E = EnvServeur();
        E.insert(QStringLiteral("DISPLAY"), Affichage);
        E.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return Lancer(Programme, {}, E);
    }

    // xdotool on the test's display: its output, trimmed.
    QString Xdo(const std::vector<std::string>& Arguments)
    {
        QStringList A;
        for (const std::string& S : Arguments)
            A << QString::fromStdString(S);
        QProcess P;
        P.setProcessEnvironment(EnvAffichage());
        P.start(QStringLiteral("xdotool"), A);
        P.waitForFinished(10000);
        return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
    }

    // FenetresX on the test's display: its output, trimmed.
    QString FenetresX(const QStringList& Arguments)
    {
        QProcess P;
        P.setProcessEnvironment(EnvAffichage());
        P.start(QStringLiteral(ORVANE_TEST_PROGRAMS "/FenetresX"), Arguments);
        P.waitForFinished(10000);
        return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
    }

    // The actions the window manager allows on a window.
    QStringList ActionsPermises(unsigned long Id)
    {
        for (const QString& Ligne : FenetresX({QStringLiteral("etat"), QString::number(Id)}).split(QLatin1Char('\n')))
            if (Ligne.startsWith(QStringLiteral("actions")))
                return Ligne.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
        return {};
    }

    // Runs Action and gives the states the window manager put the window
    // through, however quickly: "Iconic Normal" for a window minimised that
    // came back.
    std::string EtatsPendant(unsigned long Id, const std::function<void()>& Action)
    {
        QProcess* Suivi = Lancer(QStringLiteral(ORVANE_TEST_PROGRAMS "/FenetresX"),
                                 {QStringLiteral("suivre"), QString::number(Id), QStringLiteral("8000")},
                                 EnvAffichage());
        if (AttendreLigne(Suivi, QStringLiteral("pret"), 10000).isEmpty())
            return "(not followed)";
        Action();
        return AttendreLigne(Suivi, QStringLiteral("suivi"), 15000).mid(6).toStdString();
    }

    // The visible window whose name matches, 0 when none.
    unsigned long Fenetre(const char* Nom)
    {
        const QString Ids = Xdo({"search", "--onlyvisible", "--name", Nom});
        return Ids.isEmpty() ? 0 : Ids.split(QLatin1Char('\n')).last().toULong();
    }
    unsigned long AttendreFenetre(const char* Nom, int Ms = 15000)
    {
        unsigned long Id = 0;
        Attendre([&] { return (Id = Fenetre(Nom)) != 0; }, Ms);
        return Id;
    }

    // The children of the root window that show: under openbox, its frames
    // around the program's windows and what it shows of its own, a menu or
    // the list of the windows that Alt+Tab goes through.
    QStringList FenetresDuHaut()
    {
        return Xdo({"search", "--onlyvisible", "--maxdepth", "1", "--name", ""})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool AttendreUneFenetreDePlus(const QStringList& Avant)
    {
        return Attendre(
            [&] {
                const QStringList Apres = FenetresDuHaut();
                return std::any_of(Apres.begin(), Apres.end(), [&](const QString& Id) { return !Avant.contains(Id); });
            },
            15000);
    }

    // The size of a window's client area. (Its position as xdotool reports
    // it is off by the frame under a reparenting window manager: points are
    // given relative to the window instead.)
    QSize TailleDe(unsigned long Id)
    {
        const QString Texte = Xdo({"getwindowgeometry", std::to_string(Id)});
        static const QRegularExpression Forme(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
        const QRegularExpressionMatch M = Forme.match(Texte);
        return M.hasMatch() ? QSize(M.captured(1).toInt(), M.captured(2).toInt()) : QSize();
    }

    // Mouse and keys, through XTest, at points of a window's client area
    // (the window manager's frame is xdotool's to account for).
    void Aller(unsigned long Id, int X, int Y)
    {
        Xdo({"mousemove", "--window", std::to_string(Id), "--sync", std::to_string(X), std::to_string(Y)});
    }
    void Cliquer(unsigned long Id, int X, int Y)
    {
        Aller(Id, X, Y);
        Xdo({"click", "1"});
    }
    void DoubleCliquer(unsigned long Id, int X, int Y)
    {
        Aller(Id, X, Y);
        Xdo({"click", "--repeat", "2", "--delay", "60", "1"});
    }
    void Taper(const char* Texte) { Xdo({"type", "--delay", "40", Texte}); }
    void Touche(const char* Nom) { Xdo({"key", Nom}); }
    void Activer(unsigned long Id) { Xdo({"windowactivate", "--sync", std::to_string(Id)}); }

    // The centre of cell (Col, Row) of the administration's list.
    static QPoint CelluleAdmin(int Col, int Row)
    {
        return QPoint(OrigineListe + GaucheColonnes[Col] + LargeursColonnes[Col] / 2,
                      OrigineListe + Row * PasLigneAdmin + 8);
    }
    // A point near the right edge of that cell, clear of its text: the
    // cell's background.
    static QPoint FondAdmin(int Col, int Row)
    {
        return QPoint(OrigineListe + GaucheColonnes[Col] + LargeursColonnes[Col] - 3,
                      OrigineListe + Row * PasLigneAdmin + 8);
    }

    // A window's client area as the X server holds it (xwd's dump, 32 bits
    // a pixel); a null image when it cannot be read.
    QImage ImageDe(unsigned long Id)
    {
        QProcess P;
        P.setProcessEnvironment(EnvAffichage());
        P.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(Id)});
        P.waitForFinished(10000);
        const QByteArray D = P.readAllStandardOutput();
        if (D.size() < 100)
            return {};
        const auto Champ = [&](int i) {
            const auto* O = reinterpret_cast<const unsigned char*>(D.constData()) + 4 * i;
            return (quint32(O[0]) << 24) | (quint32(O[1]) << 16) | (quint32(O[2]) << 8) | quint32(O[3]);
        };
        // Header: its size, version, format, depth, width, height, x offset,
        // byte order, ..., bits a pixel (11), bytes a line (12), ..., colours (19).
        const quint32 Taille = Champ(0), Largeur = Champ(4), Hauteur = Champ(5), Ordre = Champ(7);
        const quint32 Bits = Champ(11), Ligne = Champ(12), Couleurs = Champ(19);
        const qint64 Debut = qint64(Taille) + 12 * qint64(Couleurs);
        if (Champ(1) != 7 || Bits != 32 || Debut + qint64(Ligne) * Hauteur > D.size())
            return {};
        QImage Image(int(Largeur), int(Hauteur), QImage::Format_RGB32);
        for (quint32 y = 0; y < Hauteur; ++y)
            for (quint32 x = 0; x < Largeur; ++x) {
                const auto* O = reinterpret_cast<const unsigned char*>(D.constData()) + Debut + y * Ligne + 4 * x;
                const quint32 V = Ordre == 0 ? quint32(O[0]) | (quint32(O[1]) << 8) | (quint32(O[2]) << 16)
                                             : (quint32(O[1]) << 16) | (quint32(O[2]) << 8) | quint32(O[3]);
                Image.setPixel(int(x), int(y), V | 0xFF000000u);
            }
        return Image;
    }

    // What the administration's list shows in the background of a cell: an
    // open cell editor (the cell filled white), a row of the selection
    // (navy), or something else (the creation row's colour, a plain row).
    enum class Fond { Editeur, Selection, Autre };
    static Fond FondDe(const QImage& Image, int Col, int Row)
    {
        const QPoint P = FondAdmin(Col, Row);
        if (!Image.valid(P))
            return Fond::Autre;
        const QRgb C = Image.pixel(P);
        if (C == qRgb(255, 255, 255))
            return Fond::Editeur;
        if (qRed(C) < 64 && qGreen(C) < 64 && qBlue(C) > 96)
            return Fond::Selection;
        return Fond::Autre;
    }

    // From the main window's menu through the login to the administration,
    // active: the ids of the main window and of the administration.
    void OuvrirAdministration(unsigned long& Principale, unsigned long& Admin)
    {
        Principale = AttendreFenetre("^Serveur Orvane Version 2\\.2\\.5$");
        ASSERT_NE(Principale, 0u) << "the main window did not show";
        Etape("main-window");

        // Fichier, then its first item, below the menu bar.
        const int HauteurMenu = TailleDe(Principale).height() - HauteurPanel1;
        ASSERT_GT(HauteurMenu, 10) << "no menu bar above the panel";
        // The second click needs no wait: while a menu is open the program
        // gives it every press, even one the X server sent to the window below.
        Activer(Principale);
        Cliquer(Principale, 20, HauteurMenu / 2);
        Etape("fichier");
        Cliquer(Principale, 40, HauteurMenu + 10);
        const unsigned long Connexion = AttendreFenetre("^Connexion$");
        ASSERT_NE(Connexion, 0u) << "no login dialog";
        Etape("login");

        // The code is prefilled, the focus on the password.
        Activer(Connexion);
        Taper("mulag");
        Touche("Return");
        Admin = AttendreFenetre("^Administration des utilisateurs de Orvane$");
        ASSERT_NE(Admin, 0u) << "the administration did not open";
        Activer(Admin);
        Etape("administration");
    }

    // The server on a control file of three users, up to its administration,
    // active; the list's rows: 0 titles, 1 creation, then AA, AB, QRV in code
    // order.
    void OuvrirAdministrationDeTrois(unsigned long& Principale, unsigned long& Admin)
    {
        test::ImageFichier Image;
        Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0, "mulag"), Utilisateur("AA", "Martin", 0),
                              Utilisateur("AB", "Dupont", 0)};
        EcrireControle(Image.Octets());
        QProcess* Serveur = LancerServeur();
        ASSERT_TRUE(Serveur->waitForStarted(10000));
        OuvrirAdministration(Principale, Admin);
    }

    // The active window.
    unsigned long Active() { return Xdo({"getactivewindow"}).toULong(); }

    // A double click on AB's status: the pick list, once it shows active; 0
    // when it does not.
    unsigned long OuvrirSelectionDeAB(unsigned long Admin)
    {
        const QPoint Statut = CelluleAdmin(2, 3);
        DoubleCliquer(Admin, Statut.x(), Statut.y());
        unsigned long Selection = 0;
        const bool Montree =
            Attendre([&] { return (Selection = Fenetre("^Autorisations$")) != 0 && Active() == Selection; }, 15000);
        return Montree ? Selection : 0;
    }

    // Waits until the administration's list shows what Condition asks for;
    // a failure names the step waited for.
    bool AttendreListe(unsigned long Admin, const char* Quoi, const std::function<bool(const QImage&)>& Condition)
    {
        if (Attendre([&] { return Condition(ImageDe(Admin)); }, 20000))
            return true;
        ADD_FAILURE() << "the administration's list never showed " << Quoi;
        return false;
    }

    // After each step: screenshots of the screen and of each window shown,
    // kept if the test fails.
    void Etape(const char* Nom)
    {
        ++NumeroEtape;
        Etapes << QString::fromLatin1(Nom);
        if (QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty())
            return;
        const QString Prefixe = QStringLiteral("etape-%1-%2").arg(NumeroEtape, 2, 10, QLatin1Char('0'))
                                    .arg(QString::fromLatin1(Nom));
        QStringList Cibles = {QStringLiteral("-root")};
        for (const QString& Id : Xdo({"search", "--onlyvisible", "--name", "."}).split(QLatin1Char('\n'),
                                                                                       Qt::SkipEmptyParts))
            Cibles << Id;
        for (const QString& Cible : Cibles) {
            QProcess P;
            P.setProcessEnvironment(EnvAffichage());
            QStringList Arguments = {QStringLiteral("-silent"), QStringLiteral("-out"),
                                     Dossier.filePath(Prefixe + QLatin1Char('-') + Cible.mid(Cible.startsWith('-'))
                                                      + QStringLiteral(".xwd"))};
            if (Cible != QStringLiteral("-root"))
                Arguments << QStringLiteral("-id");
            Arguments << Cible;
            P.start(QStringLiteral("xwd"), Arguments);
            P.waitForFinished(10000);
        }
    }

    void GarderCaptures()
    {
        const QString Cible = QStringLiteral(ORVANE_BUILD_DIR "/e2e-captures/") +
                              QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(Cible);
        for (const QString& Nom : QDir(Dossier.path()).entryList({QStringLiteral("*.xwd")}))
            QFile::copy(Dossier.filePath(Nom), Cible + QLatin1Char('/') + Nom);
        std::fprintf(stderr, "steps done: %s\nscreenshots: %s\n", qPrintable(Etapes.join(QStringLiteral(", "))),
                     qPrintable(Cible));
    }

    QStringList Etapes;
    int NumeroEtape = 0;
};

TEST_F(AdministrationX, AnAdministratorsVisitFromTheMenuToTheFile)
{
    // No control file: the server makes one with the built-in administrator
    // and the default password.
    QProcess* Serveur = LancerServeur();
    ASSERT_TRUE(Serveur->waitForStarted(10000));
    unsigned long Principale = 0, Admin = 0;
    OuvrirAdministration(Principale, Admin);
    ASSERT_FALSE(HasFatalFailure());
    const QSize A = TailleDe(Admin);

    // Its fixed size keeps openbox from offering to resize or maximise it;
    // nothing keeps openbox from offering to minimise it. Minimised all the
    // same, it comes straight back, active, rather than leave the main
    // window blocked behind a window out of sight.
    const QStringList Actions = ActionsPermises(Admin);
    for (const char* Action : {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})
        EXPECT_FALSE(Actions.contains(QString::fromLatin1(Action))) << Actions.join(' ').toStdString();
    EXPECT_EQ(EtatsPendant(Admin, [&] { Xdo({"windowminimize", std::to_string(Admin)}); }), "Iconic Normal");
    ASSERT_TRUE(Attendre([&] { return Active() == Admin; }, 15000))
        << "the administration did not come back to the front";
    Etape("minimised");

    // Two new users on the creation row, then Escape. Rows: 0 titles, 1
    // creation, then AA, AB, QRV in code order. Each cell's keys wait for
    // its editor: code and name cells of the creation row turn white in turn.
    const auto Creation = [](Fond Code, Fond Nom) {
        return [Code, Nom](const QImage& I) { return FondDe(I, 0, 1) == Code && FondDe(I, 1, 1) == Nom; };
    };
    QPoint P = CelluleAdmin(1, 1);
    Cliquer(Admin, P.x(), P.y());
    for (const auto& [Code, Nom] : {std::pair{"ab", "Dupont"}, std::pair{"aa", "Martin"}}) {
        ASSERT_TRUE(AttendreListe(Admin, "the code cell's editor", Creation(Fond::Editeur, Fond::Autre)));
        Taper(Code);
        Touche("Return");
        ASSERT_TRUE(AttendreListe(Admin, "the name cell's editor", Creation(Fond::Autre, Fond::Editeur)));
        Taper(Nom);
        Touche("Return");
    }
    ASSERT_TRUE(AttendreListe(Admin, "the third code cell's editor", Creation(Fond::Editeur, Fond::Autre)));
    Touche("Escape");
    ASSERT_TRUE(AttendreListe(Admin, "the creation ended", Creation(Fond::Autre, Fond::Autre)));
    Etape("created");

    // AB's status: Consultation, the pick list's third row, by a double
    // click; the loop passes QRV, the last row, and ends.
    P = CelluleAdmin(2, 3);
    DoubleCliquer(Admin, P.x(), P.y());
    const unsigned long Selection = AttendreFenetre("^Autorisations$");
    ASSERT_NE(Selection, 0u) << "no pick list";
    Etape("pick-list");

    // The pick list may be resized, so openbox offers to maximise it:
    // maximised, it takes its size and place back at once, and still waits.
    const QString Place = Xdo({"getwindowgeometry", std::to_string(Selection)});
    EXPECT_EQ(EtatsPendant(Selection, [&] { FenetresX({QStringLiteral("maximiser"), QString::number(Selection)}); }),
              "Maximized Normal");
    EXPECT_TRUE(Attendre([&] { return Xdo({"getwindowgeometry", std::to_string(Selection)}) == Place; }, 5000))
        << "the pick list's place and size were not given back";
    Etape("pick-list-maximised");
    DoubleCliquer(Selection, OrigineSelection + 80, OrigineSelection + 2 * PasLigneSelection + 8);
    ASSERT_TRUE(Attendre([&] { return Fenetre("^Autorisations$") == 0; }, 15000)) << "the pick list stayed";
    // The loop went on to QRV's row once the pick list had stopped waiting:
    // a press before that would only have closed the pick list.
    ASSERT_TRUE(AttendreListe(Admin, "QRV's row selected",
                              [](const QImage& I) { return FondDe(I, 1, 4) == Fond::Selection; }));
    Etape("status-done");

    // A click on AA's row while the pick list shows AB's status makes the
    // pick list give up and does nothing else: Down then moves the selection
    // on from AB's row to QRV's, not from AA's to AB's.
    P = CelluleAdmin(2, 3);
    DoubleCliquer(Admin, P.x(), P.y());
    ASSERT_NE(AttendreFenetre("^Autorisations$"), 0u) << "no pick list for AB";
    P = CelluleAdmin(1, 2);
    Cliquer(Admin, P.x(), P.y());
    ASSERT_TRUE(Attendre([&] { return Fenetre("^Autorisations$") == 0; }, 15000)) << "the pick list stayed";
    Touche("Down");
    ASSERT_TRUE(AttendreListe(Admin, "QRV's row selected after AB's",
                              [](const QImage& I) { return FondDe(I, 1, 4) == Fond::Selection; }));
    Etape("pick-list-given-up");

    // After Escape in the pick list, a click on AA's row is the list's at
    // once.
    P = CelluleAdmin(2, 3);
    DoubleCliquer(Admin, P.x(), P.y());
    ASSERT_NE(AttendreFenetre("^Autorisations$"), 0u) << "no pick list for AB";
    Touche("Escape");
    ASSERT_TRUE(Attendre([&] { return Fenetre("^Autorisations$") == 0; }, 15000)) << "the pick list stayed";
    P = CelluleAdmin(1, 2);
    Cliquer(Admin, P.x(), P.y());
    ASSERT_TRUE(AttendreListe(Admin, "AA's row selected at once",
                              [](const QImage& I) { return FondDe(I, 1, 2) == Fond::Selection; }));
    Etape("pick-list-escaped");

    // AB's password; Escape on QRV's, which comes next. The edited row is
    // the selected one, its password cell white under the editor.
    const auto MotDePasse = [](int Row, Fond Cellule) {
        return [Row, Cellule](const QImage& I) {
            return FondDe(I, 1, Row) == Fond::Selection && FondDe(I, 3, Row) == Cellule;
        };
    };
    Activer(Admin);
    P = CelluleAdmin(3, 3);
    DoubleCliquer(Admin, P.x(), P.y());
    ASSERT_TRUE(AttendreListe(Admin, "AB's password editor", MotDePasse(3, Fond::Editeur)));
    Taper("secret");
    Touche("Return");
    ASSERT_TRUE(AttendreListe(Admin, "QRV's password editor", MotDePasse(4, Fond::Editeur)));
    Touche("Escape");
    ASSERT_TRUE(AttendreListe(Admin, "the modification ended", MotDePasse(4, Fond::Selection)));
    Etape("password");

    // AA dragged out of the list and dropped beside the window; "Oui" is
    // the question's default button.
    P = CelluleAdmin(1, 2);
    Aller(Admin, P.x(), P.y());
    Xdo({"mousedown", "1"});
    for (int Dx : {10, 40, 120, 260, 420})
        Aller(Admin, P.x() + Dx, P.y() + Dx / 4);
    Aller(Admin, A.width() + 60, P.y() + 120);
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(Attendre([&] { return Active() != Admin; }, 15000))
        << "no question";
    Etape("question");
    Touche("Return");
    ASSERT_TRUE(Attendre([&] { return Active() == Admin; }, 15000));
    Etape("deleted");

    // A workstation asks for a connection: the file is locked, so it waits.
    const QByteArray Avant = [&] {
        QFile F(ControlFile);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }();
    QProcess* Poste = LancerPoste({QStringLiteral("--mode"), QStringLiteral("C"), QStringLiteral("--delai"),
                                   QStringLiteral("1500"), QStringLiteral("--garder"), QStringLiteral("4000")});
    EXPECT_TRUE(AttendreLigne(Poste, QStringLiteral("admis"), 2000).isEmpty()) << "answered while locked";
    {
        QFile F(ControlFile);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        EXPECT_EQ(F.readAll(), Avant) << "the file changed while the administration was open";
    }

    Cliquer(Admin, XFermer, YFermer);
    ASSERT_TRUE(Attendre([&] { return Fenetre("^Administration des utilisateurs de Orvane$") == 0; }, 15000));
    QElapsedTimer DepuisFermer;
    DepuisFermer.start();
    Etape("closed");

    // Written back at "Fermer": every record checked. The workstation may
    // have added its request since: the users are as the administrator
    // left them.
    const auto VerifierUtilisateurs = [&](const QByteArray& Octets) {
        TypeEntete E;
        ASSERT_GE(Octets.size(), static_cast<qsizetype>(sizeof E + 2 * sizeof(TypeUtilisateur)));
        std::memcpy(&E, Octets.constData(), sizeof E);
        ASSERT_EQ(E.NbUtilisateurs, 2u);
        TypeUtilisateur Lus[2];
        std::memcpy(Lus, Octets.constData() + sizeof E, sizeof Lus);
        const TypeUtilisateur& Q = Lus[0];
        EXPECT_EQ(Q.Code.Octets(), "QRV");
        EXPECT_EQ(Q.Nom.Octets(), "Administrateur");
        EXPECT_EQ(Q.Statut, 0);
        EXPECT_EQ(TexteClair(Q.MotDePasse), "mulag");
        const TypeUtilisateur& U = Lus[1];
        EXPECT_EQ(U.Code.Octets(), "AB");
        EXPECT_EQ(U.Nom.Octets(), "Dupont");
        EXPECT_EQ(U.Statut, StatutConsultation);
        EXPECT_EQ(TexteClair(U.MotDePasse), "SECRET");
        const TypeUtilisateur Attendu = Utilisateur("AB", "Dupont", StatutConsultation, "");
        EXPECT_EQ(std::memcmp(&U, &Attendu, 38), 0) << "every byte but the password's as a new record's";
    };
    VerifierUtilisateurs(LireSousVerrou());

    // The workstation gets the file and its answer at the next pass, 8000
    // ms after "Fermer" (the second would come 8000 ms later); it stays
    // connected a moment, long enough to read its record.
    const QString Reponse = AttendreLigne(Poste, QStringLiteral("admis"), 30000);
    EXPECT_EQ(Reponse, QString("admis 1"));
    EXPECT_LT(DepuisFermer.elapsed(), 2 * 8000) << "answered by the first pass after Fermer";
    {
        const QByteArray Octets = LireSousVerrou();
        VerifierUtilisateurs(Octets);
        TypeEntete E;
        std::memcpy(&E, Octets.constData(), sizeof E);
        ASSERT_EQ(E.NbConnexions, 1u);
        TypeConnexion C;
        ASSERT_GE(Octets.size(), static_cast<qsizetype>(sizeof E + 2 * sizeof(TypeUtilisateur) + sizeof C));
        std::memcpy(&C, Octets.constData() + sizeof E + 2 * sizeof(TypeUtilisateur), sizeof C);
        EXPECT_EQ(C.Code.Octets(), "QRV");
        EXPECT_EQ(C.Etat, EtatConsultation);
    }
    Etape("workstation");

    // A second copy brings the first one's window back to the front.
    Xdo({"windowminimize", "--sync", std::to_string(Principale)});
    ASSERT_TRUE(Attendre([&] { return Fenetre("^Serveur Orvane Version 2\\.2\\.5$") == 0; }, 5000));
    QProcess* Seconde = LancerServeur();
    ASSERT_TRUE(Seconde->waitForFinished(15000));
    EXPECT_EQ(Seconde->exitCode(), 0);
    EXPECT_TRUE(Attendre([&] { return Fenetre("^Serveur Orvane Version 2\\.2\\.5$") == Principale; }, 5000))
        << "the first copy's window stayed minimised";
    EXPECT_TRUE(Attendre([&] { return Active() == Principale; }, 5000))
        << "the first copy's window is not in front";
    Etape("second-copy");
    EXPECT_EQ(Serveur->state(), QProcess::Running);
}

// openbox offers to minimise the pick list, as any window. Minimised, the
// pick list gives up, since the administration takes the activation; and it
// leaves nothing behind: no frame of it stays on the screen, inactive and
// empty, above the other windows, to take the activation and the keys, not
// even once the administration is closed. Each time it shows again in its
// place, in the normal state, painted and active.
TEST_F(AdministrationX, AMinimisedPickListGivesUpAndLeavesNothingBehind)
{
    unsigned long Principale = 0, Admin = 0;
    OuvrirAdministrationDeTrois(Principale, Admin);
    ASSERT_FALSE(HasFatalFailure());

    // The pick list's windows that show and are not the active window.
    const auto Delaissees = [&] {
        QStringList Ids = Xdo({"search", "--onlyvisible", "--name", "^Autorisations$"})
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        Ids.removeAll(QString::number(Active()));
        return Ids.join(QLatin1Char(' ')).toStdString();
    };
    // Its first row, which it selects as it shows, drawn in the selection's
    // navy, away from the row's text.
    const auto Peinte = [&](unsigned long Id) {
        const QImage I = ImageDe(Id);
        const QPoint P(OrigineSelection + 150, OrigineSelection + 8);
        if (!I.valid(P))
            return false;
        const QRgb C = I.pixel(P);
        return qRed(C) < 64 && qGreen(C) < 64 && qBlue(C) > 96;
    };

    QString Place;
    for (int Fois = 1; Fois <= 5; ++Fois) {
        SCOPED_TRACE(Fois);
        const unsigned long Selection = OuvrirSelectionDeAB(Admin);
        ASSERT_NE(Selection, 0u) << "the pick list did not show active";
        EXPECT_TRUE(FenetresX({QStringLiteral("etat"), QString::number(Selection)}).startsWith("etat Normal\n"));
        EXPECT_TRUE(Attendre([&] { return Peinte(Selection); }, 5000)) << "the pick list is not painted";
        // Its place and size, without the first line, which names the window.
        const QString Ici = Xdo({"getwindowgeometry", std::to_string(Selection)}).section(QLatin1Char('\n'), 1);
        if (Place.isEmpty())
            Place = Ici;
        else
            EXPECT_EQ(Ici.toStdString(), Place.toStdString());
        Etape("pick-list");

        Xdo({"windowminimize", std::to_string(Selection)});
        ASSERT_TRUE(Attendre([&] { return Active() == Admin; }, 15000))
            << "the administration did not take the activation, "
            << Xdo({"getwindowname", std::to_string(Active())}).toStdString() << " has it";
        // A click on AA's row is the list's at once. Once it shows, the
        // program has handled every news of the minimise.
        const QPoint Ligne = CelluleAdmin(1, 2);
        Cliquer(Admin, Ligne.x(), Ligne.y());
        ASSERT_TRUE(AttendreListe(Admin, "AA's row selected",
                                  [](const QImage& I) { return FondDe(I, 1, 2) == Fond::Selection; }));
        EXPECT_EQ(Delaissees(), "") << "a window of the pick list is left on the screen";
        Etape("pick-list-minimised");
        if (HasFailure())
            break;
    }

    Cliquer(Admin, XFermer, YFermer);
    ASSERT_TRUE(Attendre([&] { return Fenetre("^Administration des utilisateurs de Orvane$") == 0; }, 15000));
    Etape("closed");
    EXPECT_EQ(Fenetre("^Autorisations$"), 0u) << "a window of the pick list outlives the administration";
    EXPECT_EQ(Active(), Principale);
}

// The pick list given up without a press, with the pointer at rest on a row
// of the administration's list: minimised by the window manager, through
// openbox's window menu worked from the keyboard, or left with Alt+Tab as a
// person types it (Alt held down, Tab, Alt let go last; openbox holds the
// keyboard from Tab on). Only a press that takes the activation from the
// pick list is used up: here the first click, without a move, selects the
// row under the pointer.
TEST_F(AdministrationX, AClickWithoutAMoveActsOnceThePickListGaveUpWithoutAPress)
{
    unsigned long Principale = 0, Admin = 0;
    OuvrirAdministrationDeTrois(Principale, Admin);
    ASSERT_FALSE(HasFatalFailure());

    struct Cas {
        const char* Nom;
        std::function<void(unsigned long Selection)> Abandonner;
        int Repos; // the row under the pointer: 2 AA, 4 QRV
    };
    const Cas Tous[] = {
        {"minimised", [&](unsigned long Selection) { Xdo({"windowminimize", std::to_string(Selection)}); }, 4},
        {"minimised from the window menu, by the keyboard",
         [&](unsigned long) {
             const QStringList Avant = FenetresDuHaut();
             Touche("alt+space");
             ASSERT_TRUE(AttendreUneFenetreDePlus(Avant)) << "no window menu";
             // "Ico_nify".
             Touche("n");
         },
         2},
        {"Alt+Tab",
         [&](unsigned long) {
             const QStringList Avant = FenetresDuHaut();
             Xdo({"keydown", "alt"});
             Touche("Tab");
             // Let go once openbox shows the windows it goes through.
             EXPECT_TRUE(AttendreUneFenetreDePlus(Avant)) << "no list of the windows";
             Xdo({"keyup", "alt"});
         },
         4},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        const unsigned long Selection = OuvrirSelectionDeAB(Admin);
        ASSERT_NE(Selection, 0u) << "the pick list did not show active";
        const QPoint Ligne = CelluleAdmin(3, C.Repos);
        Aller(Admin, Ligne.x(), Ligne.y());
        Etape("pointer-at-rest");

        C.Abandonner(Selection);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Attendre([&] { return Active() == Admin && Fenetre("^Autorisations$") == 0; }, 15000))
            << "the pick list did not give up";
        Xdo({"click", "1"});
        EXPECT_TRUE(AttendreListe(Admin, "the row under the pointer selected by the first click",
                                  [&](const QImage& I) { return FondDe(I, 1, C.Repos) == Fond::Selection; }));
        Etape("clicked");
        if (HasFailure())
            break;
    }
    Cliquer(Admin, XFermer, YFermer);
    EXPECT_TRUE(Attendre([&] { return Fenetre("^Administration des utilisateurs de Orvane$") == 0; }, 15000));
}

} // namespace
} // namespace orvane
