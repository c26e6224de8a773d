// The in-place cell editor, driven with real key events inside its own loop.
// Every edit runs under a watchdog that fails the test and ends the edit
// instead of hanging.

#include <gtest/gtest.h>

#include "components/FicSaisi.h"
#include "components/Saisies.h"
#include "components/Vclliste.h"
#include "platform/Application.h"
#include "platform/BoiteSimple.h"
#include "support/Attente.h"
#include "support/Modale.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;
using orvane::test::Attendre;
using platform::TRect;

namespace {

using Etape = std::function<void(TChampsSaisieSimple*)>;

// Runs the steps in turn inside the edit's loop, each once the events the
// one before posted have been handled. The watchdog fails the test and ends
// the edit when it outlives its time, and every loop if that was not enough.
class Pilote {
public:
    explicit Pilote(std::vector<Etape> etapes) : etapes_(std::move(etapes))
    {
        QTimer::singleShot(0, &contexte_, [this] { suivante(); });
    }

    bool Termine() const { return fait_ == etapes_.size(); }

private:
    void suivante()
    {
        if (ChampSaisie == nullptr || fait_ >= etapes_.size())
            return;
        etapes_[fait_++](ChampSaisie);
        QTimer::singleShot(0, &contexte_, [this] { suivante(); });
    }

    std::vector<Etape> etapes_;
    std::size_t fait_ = 0;
    QObject contexte_;
    test::Garde garde_{[this] { return "the edit, after " + std::to_string(fait_) + " steps"; }, 5000, [] {
                           if (ChampSaisie != nullptr)
                               ChampSaisie->AjouterEtat(SaisieNonValidee);
                       }};
};

void Poster(QWidget* w, int code, Qt::KeyboardModifiers mods, const QString& texte)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, code, mods, texte));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, code, mods, texte));
}

Etape Taper(const QString& texte)
{
    return [texte](TChampsSaisieSimple* champ) {
        for (QChar c : texte)
            Poster(champ, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    };
}

Etape Touche(int code)
{
    return [code](TChampsSaisieSimple* champ) {
        const QString texte = code == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
        Poster(champ, code, Qt::NoModifier, texte);
    };
}

const Etape Entree = Touche(Qt::Key_Return);
const Etape Echap = Touche(Qt::Key_Escape);

const Etape ToujoursOuvert = [](TChampsSaisieSimple* champ) {
    EXPECT_TRUE(SaisieEnCours());
    EXPECT_EQ(champ->Etat(), 0);
};

Etape Fermer(bool accepter)
{
    return [accepter](TChampsSaisieSimple* champ) { champ->FermerSaisie(accepter); };
}

// A dialog as the user administration has: the list, a default button, and
// another control. The list is freed by a test that wants it gone.
class EditionCellule : public testing::Test {
protected:
    void SetUp() override
    {
        ancienneBoite_ = platform::RemplacerBoiteSimple([this](const QString& texte) {
            Affiches.push_back(texte.toStdString());
        });
        ancienGestionnaire_ = platform::RemplacerGestionnaireException([this](QObject*, const std::exception& e) {
            Signalees.push_back(e.what());
        });
        fenetre.resize(400, 200);
        liste = new TZokDrawList(&fenetre);
        liste->move(0, 0);
        ok->setGeometry(10, 160, 80, 25);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++clicsOk; });
        autre->setGeometry(100, 160, 80, 25);
        autre->setAutoDefault(false);
        fenetre.show();
        fenetre.activateWindow();
        ASSERT_TRUE(Attendre([this] { return QApplication::activeWindow() == &fenetre; }));
        liste->setFocus();
    }

    void TearDown() override
    {
        EssaiEtapeSaisie = nullptr;
        EXPECT_EQ(ChampSaisie, nullptr);
        EXPECT_EQ(clicsOk, 0) << "a key reached the default button";
        EXPECT_TRUE(fenetre.isVisible()) << "a key closed the dialog";
        platform::RemplacerGestionnaireException(std::move(ancienGestionnaire_));
        platform::RemplacerBoiteSimple(std::move(ancienneBoite_));
    }

    // The program's handler is back in place, and no field is left on the list.
    void VerifierFinPropre()
    {
        EXPECT_EQ(ChampSaisie, nullptr);
        EXPECT_FALSE(SaisieEnCours());
        if (liste) {
            EXPECT_TRUE(liste->findChildren<TChampsSaisieSimple*>().isEmpty());
        }
        Signalees.clear();
        platform::TraiterException(nullptr, std::runtime_error("sonde"));
        EXPECT_EQ(Signalees, (std::vector<std::string>{"sonde"}));
        Signalees.clear();
    }

    bool Saisir(std::vector<Etape> etapes, QString& texte, bool obligatoire = false, bool selectionAuto = false,
                std::int32_t longueurMax = 20, TListCoord cellule = {1, 1})
    {
        Pilote pilote(std::move(etapes));
        const bool r = SaisirCellule(liste, 0, cellule.X, cellule.Y, longueurMax, selectionAuto, obligatoire, texte);
        EXPECT_TRUE(pilote.Termine()) << "the edit ended before its last step";
        return r;
    }

    QDialog fenetre;
    QPointer<TZokDrawList> liste;
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &fenetre);
    QPushButton* autre = new QPushButton(QStringLiteral("Autre"), &fenetre);
    int clicsOk = 0;
    std::vector<std::string> Affiches;  // the plain message box
    std::vector<std::string> Signalees; // the program's exception handler

private:
    platform::FonctionBoiteSimple ancienneBoite_;
    platform::TExceptionEvent ancienGestionnaire_;
};

} // namespace

// ---------------------------------------------------------------------------
// How an edit ends

TEST_F(EditionCellule, FinsDeSaisie)
{
    const Etape focusAilleurs = [this](TChampsSaisieSimple*) { autre->setFocus(Qt::MouseFocusReason); };
    struct Cas {
        const char* nom;
        QString initial;
        bool obligatoire;
        bool selectionAuto;
        std::int32_t longueurMax;
        std::vector<Etape> etapes;
        bool resultat;
        std::uint8_t etat;
        QString texte;
    };
    const Cas cas[] = {
        {"Enter validates", "", false, false, 20, {Taper("ab"), Entree}, true, 1, "ab"},
        {"blanks around are trimmed", "", false, false, 20, {Taper("  ab  "), Entree}, true, 1, "ab"},
        {"Escape drops the text", "xy", false, false, 20, {Taper("z"), Echap}, false, 2, "xy"},
        {"Enter on an empty required field keeps editing", "", true, false, 20, {Entree, ToujoursOuvert, Echap},
         false, 2, ""},
        {"blanks only count as empty", "", true, false, 20, {Taper("   "), Entree, ToujoursOuvert, Taper("a"), Entree},
         true, 1, "a"},
        {"a required field already filled", "abc", true, false, 20, {Entree}, true, 1, "abc"},
        {"an empty field that is not required", "", false, false, 20, {Entree}, true, 1, ""},
        {"the focus going to another control", "xy", false, false, 20, {Taper("q"), focusAilleurs}, false, 2, "xy"},
        {"the caret starts at the start", "abc", false, false, 20, {Taper("x"), Entree}, true, 1, "xabc"},
        {"SelectionAuto: typing replaces the whole", "abc", false, true, 20, {Taper("x"), Entree}, true, 1, "x"},
        {"a longer text than the maximum is shown whole, and nothing is added", "abcdefgh", false, false, 4,
         {Taper("x"), Entree}, true, 1, "abcdefgh"},
        {"the maximum holds for typing", "", false, false, 3, {Taper("abcdef"), Entree}, true, 1, "abc"},
        {"characters Windows-1252 lacks are refused", "", false, false, 20,
         {Taper(QString::fromUtf8("a\u2713\u20ac")), Entree}, true, 1, QString::fromUtf8("a\u20ac")},
        {"a press on the list validates", "", false, false, 20, {Taper("ab"), Fermer(true)}, true, 1, "ab"},
        {"a press on the list validates an empty field that is not required", "", false, false, 20, {Fermer(true)},
         true, 1, ""},
        {"a press on the list does not validate a blank required field", "", true, false, 20,
         {Taper("  "), Fermer(true)}, false, 2, ""},
        {"closing without accepting", "xy", false, false, 20, {Taper("z"), Fermer(false)}, false, 2, "xy"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QString texte = c.initial;
        EXPECT_EQ(Saisir(c.etapes, texte, c.obligatoire, c.selectionAuto, c.longueurMax), c.resultat);
        // Exactly: the focus lost when the field is hidden adds nothing.
        EXPECT_EQ(EtatSaisie, c.etat);
        EXPECT_EQ(texte, c.texte);
        VerifierFinPropre();
        liste->setFocus();
    }
    EXPECT_TRUE(Affiches.empty());
}

// Keys the field has no use for (arrows up and down, pages, function keys)
// stay with it: the list under it must not move its selection and take the
// focus back, which would drop the text being typed.
TEST_F(EditionCellule, LesTouchesDuChampNeVontPasALaListe)
{
    std::vector<std::string> recues;
    liste->OnKeyDown = [&](QObject*, std::uint16_t& touche, TShiftState) {
        recues.push_back("OnKeyDown " + std::to_string(touche));
    };
    liste->OnKeyUp = [&](QObject*, std::uint16_t& touche, TShiftState) {
        recues.push_back("OnKeyUp " + std::to_string(touche));
    };
    liste->OnKeyPress = [&](QObject*, QChar&) { recues.push_back("OnKeyPress"); };
    liste->SurSelection = [&](TZokCustomList*) { recues.push_back("SurSelection"); };
    const Etape inutiles = [](TChampsSaisieSimple* champ) {
        for (int code : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_F5})
            Poster(champ, code, Qt::NoModifier, QString());
    };
    QString texte;
    EXPECT_TRUE(Saisir({Taper("ab"), inutiles, ToujoursOuvert, Taper("c"), Entree}, texte));
    EXPECT_EQ(texte, QStringLiteral("abc"));
    EXPECT_EQ(EtatSaisie, SaisieValidee);
    EXPECT_EQ(recues, std::vector<std::string>{});
    VerifierFinPropre();
}

// Keys typed quickly arrive together: those after the key that ended the
// edit, handled before its loop has returned, change neither its text nor
// how it ended.
// Keys typed quickly after the key that ended an edit arrive in the same
// pass of its loop: they change neither the text taken nor how the edit
// ended, and go, as type-ahead, to whatever has the focus once the edit is
// over (here the list).
TEST_F(EditionCellule, LesTouchesApresLaFinVontAuFocusSuivant)
{
    const auto ensemble = [](std::vector<Etape> etapes) -> Etape {
        return [etapes](TChampsSaisieSimple* champ) {
            for (const Etape& e : etapes)
                e(champ);
        };
    };
    const Etape appuiSurLaListe = [this](TChampsSaisieSimple*) {
        QWidget* client = liste->Client();
        const QPoint p(client->width() - 5, client->height() - 5);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                client, new QMouseEvent(type, QPointF(p), QPointF(client->mapToGlobal(p)), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton)
                                                                         : Qt::MouseButtons(Qt::NoButton),
                                        Qt::NoModifier));
    };
    // What the list uses and what it leaves to its window (Enter and Escape
    // go to the dialog's buttons), the window kept open.
    std::vector<std::uint16_t> recues;
    liste->OnKeyDown = [&](QObject*, std::uint16_t& touche, TShiftState) {
        if (touche != VK_RETURN && touche != VK_ESCAPE)
            recues.push_back(touche);
    };
    class Fenetre : public QObject {
    public:
        explicit Fenetre(std::vector<std::uint16_t>& recues) : recues_(recues) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::KeyPress)
                return false;
            const int touche = static_cast<QKeyEvent*>(e)->key();
            if (touche == Qt::Key_Return)
                recues_.push_back(VK_RETURN);
            else if (touche == Qt::Key_Escape)
                recues_.push_back(VK_ESCAPE);
            else
                return false;
            return true;
        }

    private:
        std::vector<std::uint16_t>& recues_;
    } filtre(recues);
    fenetre.installEventFilter(&filtre);
    struct Cas {
        const char* nom;
        Etape etape;
        bool resultat;
        std::uint8_t etat;
        QString texte;
        std::vector<std::uint16_t> ensuite; // what the list receives afterwards
    };
    const Cas cas[] = {
        {"characters after Enter", ensemble({Taper("ab"), Entree, Taper("cd")}), true, 1, "ab", {'C', 'D'}},
        {"Escape after Enter", ensemble({Taper("ab"), Entree, Echap}), true, 1, "ab", {VK_ESCAPE}},
        {"Enter after Escape", ensemble({Taper("ab"), Echap, Entree}), false, 2, "xy", {VK_RETURN}},
        {"keys after a press on the list", ensemble({Taper("ab"), appuiSurLaListe, Taper("c"), Echap}), true, 1,
         "ab", {'C', VK_ESCAPE}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        recues.clear();
        QString texte = QStringLiteral("xy");
        EXPECT_EQ(Saisir({c.etape}, texte, false, true), c.resultat);
        EXPECT_EQ(EtatSaisie, c.etat);
        EXPECT_EQ(texte, c.texte);
        VerifierFinPropre();
        EXPECT_TRUE(Attendre([&] { return recues.size() >= c.ensuite.size(); }));
        EXPECT_EQ(recues, c.ensuite);
        liste->setFocus();
    }
    fenetre.removeEventFilter(&filtre);
    liste->OnKeyDown = nullptr;
}

// A user who types a cell, Enter, the next cell and Enter faster than the
// program opens the next field loses nothing: the next field gets what was
// typed for it, as an edit procedure opens it right after the first.
TEST_F(EditionCellule, LaFrappeEnAvanceVaALaCelluleSuivante)
{
    QString premier = QStringLiteral("");
    ASSERT_TRUE(Saisir({[](TChampsSaisieSimple* champ) {
                           Taper("ab")(champ);
                           Entree(champ);
                           Taper("cd")(champ);
                           Entree(champ);
                       }},
                       premier));
    EXPECT_EQ(premier, QStringLiteral("ab"));
    QString second;
    Pilote garde({});
    EXPECT_TRUE(SaisirCellule(liste, 0, 2, 1, 20, false, false, second));
    EXPECT_EQ(EtatSaisie, SaisieValidee);
    EXPECT_EQ(second, QStringLiteral("cd"));
    VerifierFinPropre();
}

TEST_F(EditionCellule, LeChampCouvreLaCelluleSaufSesLignes)
{
    liste->SetRowHeights(2, 30);
    const platform::TFont police(QStringLiteral("Arial"), 12, platform::fsBold, platform::clRed);
    liste->SetFont(police);
    const TRect R = liste->CellRect(2, 2);
    ASSERT_FALSE(R.IsEmpty());
    QString texte = QStringLiteral("abc");
    const Etape verifier = [&](TChampsSaisieSimple* champ) {
        EXPECT_EQ(champ->parentWidget(), liste->Client());
        EXPECT_EQ(champ->geometry(), QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
        EXPECT_TRUE(champ->isVisible());
        EXPECT_TRUE(champ->hasFocus());
        EXPECT_FALSE(champ->AvecBord());
        EXPECT_NE(champ->Controleur(), nullptr);
        EXPECT_EQ(champ->height(), 29);
        EXPECT_EQ(champ->font().pixelSize(), police.VersQFont().pixelSize());
        EXPECT_TRUE(champ->font().bold());
        EXPECT_EQ(champ->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(champ->cursorPosition(), 0);
        EXPECT_FALSE(champ->hasSelectedText());
        EXPECT_EQ(champ->LongueurMax(), 20);
    };
    EXPECT_TRUE(Saisir({verifier, Entree}, texte, false, false, 20, {2, 2}));
    EXPECT_EQ(liste->Font().Color(), platform::clRed);
    // The focus goes back to the list, not to the dialog's next control.
    EXPECT_TRUE(liste->hasFocus());
    VerifierFinPropre();
}

TEST_F(EditionCellule, MotDePasse)
{
    QString texte;
    const Etape etoiles = [](TChampsSaisieSimple* champ) {
        EXPECT_TRUE(champ->MotDePasse());
        EXPECT_EQ(champ->displayText(), QStringLiteral("******"));
    };
    Pilote pilote({Taper("secret"), etoiles, Entree});
    EXPECT_TRUE(SaisirCelluleMotDePasse(liste, 0, 1, 1, 12, true, texte));
    EXPECT_TRUE(pilote.Termine());
    EXPECT_EQ(texte, QStringLiteral("secret"));
    EXPECT_EQ(EtatSaisie, 1);
    VerifierFinPropre();

    // Nothing selected on entry, whatever the text.
    texte = QStringLiteral("abc");
    const Etape sansSelection = [](TChampsSaisieSimple* champ) {
        EXPECT_EQ(champ->displayText(), QStringLiteral("***"));
        EXPECT_FALSE(champ->hasSelectedText());
        EXPECT_FALSE(champ->SelectionAuto());
    };
    Pilote second({sansSelection, Echap});
    EXPECT_FALSE(SaisirCelluleMotDePasse(liste, 0, 1, 1, 12, true, texte));
    EXPECT_TRUE(second.Termine());
    EXPECT_EQ(texte, QStringLiteral("abc"));
    VerifierFinPropre();
}

TEST_F(EditionCellule, UneExceptionPendantLaSaisieLaTermine)
{
    QString texte = QStringLiteral("xy");
    const Etape lancer = [](TChampsSaisieSimple*) {
        QTimer::singleShot(0, [] { throw std::runtime_error("boum"); });
    };
    Pilote pilote({Taper("z"), lancer});
    EXPECT_FALSE(SaisirCellule(liste, 0, 1, 1, 20, false, false, texte));
    EXPECT_TRUE(pilote.Termine());
    EXPECT_EQ(EtatSaisie, SaisieException);
    EXPECT_EQ(texte, QStringLiteral("xy"));
    // Shown by the standard display, not by the handler the edit replaced.
    EXPECT_EQ(Affiches, (std::vector<std::string>{"boum"}));
    EXPECT_TRUE(Signalees.empty());
    VerifierFinPropre();
}

// Enter ended the edit, and an exception comes in the same pass of the loop,
// before the loop sees the end: the edit stays validated, its text taken,
// with the exception's flag as well.
TEST_F(EditionCellule, UneExceptionApresEntreeLaisseLaSaisieValidee)
{
    QString texte = QStringLiteral("xy");
    const Etape entreePuisException = [](TChampsSaisieSimple* champ) {
        Poster(champ, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QMetaObject::invokeMethod(champ, [] { throw std::runtime_error("boum"); }, Qt::QueuedConnection);
    };
    Pilote pilote({Taper("z"), entreePuisException});
    EXPECT_TRUE(SaisirCellule(liste, 0, 1, 1, 20, false, false, texte));
    EXPECT_TRUE(pilote.Termine());
    EXPECT_EQ(EtatSaisie, SaisieValidee | SaisieException);
    EXPECT_EQ(texte, QStringLiteral("zxy"));
    EXPECT_EQ(Affiches, (std::vector<std::string>{"boum"}));
    VerifierFinPropre();
}

// ---------------------------------------------------------------------------
// Edits ended from outside the field: a failure while it opens, a second
// edit asked meanwhile, the list or the field destroyed, the application
// quitting, a cell or a list that cannot be seen.

TEST_F(EditionCellule, UnEchecALOuvertureTermineProprement)
{
    for (int etapeEnPanne : {1, 2, 3}) {
        SCOPED_TRACE(etapeEnPanne);
        EtatSaisie = SaisieValidee;
        EssaiEtapeSaisie = [etapeEnPanne](int etape) {
            if (etape == etapeEnPanne)
                throw std::runtime_error("panne");
        };
        QString texte = QStringLiteral("ab");
        EXPECT_FALSE(Saisir({}, texte));
        EssaiEtapeSaisie = nullptr;
        // Not validated as well: an edit procedure must not retry forever.
        EXPECT_EQ(EtatSaisie, SaisieNonValidee | SaisieException);
        EXPECT_EQ(texte, QStringLiteral("ab"));
        // Told through the handler in place once the edit's own is gone.
        EXPECT_EQ(Signalees, (std::vector<std::string>{"panne"}));
        VerifierFinPropre();

        // The next edit works.
        liste->setFocus();
        EXPECT_TRUE(Saisir({Taper("c"), Entree}, texte));
        EXPECT_EQ(texte, QStringLiteral("cab"));
        VerifierFinPropre();
    }
}

TEST_F(EditionCellule, UneSecondeSaisieEstRefuseeSansToucherLaPremiere)
{
    TChampsSaisieSimple* premier = nullptr;
    const Etape seconde = [&](TChampsSaisieSimple* champ) {
        premier = champ;
        QString autreTexte = QStringLiteral("autre");
        EXPECT_FALSE(SaisirCellule(liste, 0, 2, 2, 20, false, false, autreTexte));
        EXPECT_EQ(EtatSaisie, SaisieNonValidee);
        EXPECT_EQ(autreTexte, QStringLiteral("autre"));
        EXPECT_EQ(ChampSaisie, premier);
        EXPECT_TRUE(SaisieEnCours());
        EXPECT_TRUE(champ->hasFocus());
        EXPECT_EQ(champ->Etat(), 0);
        EXPECT_FALSE(SaisirCelluleMotDePasse(liste, 0, 2, 2, 20, false, autreTexte));
        EXPECT_EQ(ChampSaisie, premier);
    };
    QString texte;
    EXPECT_TRUE(Saisir({Taper("a"), seconde, Taper("b"), Entree}, texte));
    EXPECT_EQ(texte, QStringLiteral("ab"));
    EXPECT_EQ(EtatSaisie, SaisieValidee);
    VerifierFinPropre();
}

TEST_F(EditionCellule, LaListeDetruitePendantLaSaisie)
{
    QString texte = QStringLiteral("xy");
    const Etape detruire = [this](TChampsSaisieSimple*) { QTimer::singleShot(0, [this] { delete liste.data(); }); };
    Pilote pilote({Taper("z"), detruire});
    EXPECT_FALSE(SaisirCellule(liste, 0, 1, 1, 20, false, false, texte));
    EXPECT_TRUE(pilote.Termine());
    EXPECT_TRUE(liste.isNull());
    EXPECT_EQ(EtatSaisie, SaisieNonValidee);
    EXPECT_EQ(texte, QStringLiteral("xy"));
    VerifierFinPropre();
}

TEST_F(EditionCellule, LeChampDetruitPendantLaSaisie)
{
    // Even right after Enter: the text went with the field.
    QString texte = QStringLiteral("xy");
    const Etape detruire = [](TChampsSaisieSimple* champ) {
        QPointer<TChampsSaisieSimple> garde(champ);
        QTimer::singleShot(0, [garde] {
            ASSERT_FALSE(garde.isNull());
            garde->FermerSaisie(true);
            delete garde.data();
        });
    };
    Pilote pilote({Taper("z"), detruire});
    EXPECT_FALSE(SaisirCellule(liste, 0, 1, 1, 20, false, false, texte));
    EXPECT_TRUE(pilote.Termine());
    EXPECT_EQ(EtatSaisie, SaisieValidee | SaisieNonValidee);
    EXPECT_EQ(texte, QStringLiteral("xy"));
    VerifierFinPropre();
}

TEST_F(EditionCellule, LApplicationQuiQuitteTermineLaSaisie)
{
    // Another window is active: the field never gets the focus, so no
    // focus lost ends the edit either.
    QWidget ailleurs;
    ailleurs.show();
    ailleurs.activateWindow();
    ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == &ailleurs; }));

    QString texte = QStringLiteral("xy");
    bool resultat = true;
    bool faite = false;
    const test::Garde garde("the application's loop, to end", 5000, [] {
        if (ChampSaisie != nullptr)
            ChampSaisie->AjouterEtat(SaisieNonValidee);
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        resultat = SaisirCellule(liste, 0, 1, 1, 20, false, false, texte);
        faite = true;
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(faite);
    EXPECT_FALSE(resultat);
    EXPECT_EQ(EtatSaisie, SaisieNonValidee);
    EXPECT_EQ(texte, QStringLiteral("xy"));
    VerifierFinPropre();

    // Loops work again afterwards.
    fenetre.activateWindow();
    ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == &fenetre; }));
    liste->setFocus();
    EXPECT_TRUE(Saisir({Entree}, texte));
}

TEST_F(EditionCellule, UneCelluleHorsDeLaVue)
{
    liste->SetRowCount(60);
    ASSERT_TRUE(liste->CellRect(1, 40).IsEmpty());
    QString texte = QStringLiteral("loin");
    TRect R;
    const Etape placee = [&](TChampsSaisieSimple* champ) {
        R = liste->CellRect(1, 40);
        ASSERT_FALSE(R.IsEmpty());
        EXPECT_EQ(champ->geometry(), QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
    };
    EXPECT_TRUE(Saisir({placee, Entree}, texte, false, false, 20, {1, 40}));
    EXPECT_GT(liste->TopLeft().Y, 1);
    VerifierFinPropre();

    // A list never shown cannot scroll: the edit ends at once, not validated.
    TZokDrawList cachee;
    cachee.SetRowCount(60);
    ASSERT_TRUE(cachee.CellRect(1, 40).IsEmpty());
    {
        const Pilote garde({});
        EXPECT_FALSE(SaisirCellule(&cachee, 0, 1, 40, 20, false, false, texte));
    }
    EXPECT_EQ(EtatSaisie, SaisieNonValidee);
    EXPECT_EQ(texte, QStringLiteral("loin"));
    EXPECT_TRUE(cachee.findChildren<TChampsSaisieSimple*>().isEmpty());
    VerifierFinPropre();

    // So does a cell past the end of the list.
    EXPECT_FALSE(Saisir({}, texte, false, false, 20, {1, 99}));
    EXPECT_EQ(EtatSaisie, SaisieNonValidee);
    VerifierFinPropre();
}

// A field on a list that is not shown could be neither typed into nor
// left: the edit ends at once, not validated, instead of waiting for ever.
TEST_F(EditionCellule, UneListeQuiNEstPasMontree)
{
    const std::function<void(bool)> cacher[] = {
        [this](bool oui) { liste->setVisible(!oui); },
        [this](bool oui) { fenetre.setVisible(!oui); },
    };
    for (const auto& cache : cacher) {
        cache(true);
        ASSERT_FALSE(liste->CellRect(1, 1).IsEmpty());
        QString texte = QStringLiteral("xy");
        EXPECT_FALSE(Saisir({}, texte));
        EXPECT_EQ(EtatSaisie, SaisieNonValidee);
        EXPECT_EQ(texte, QStringLiteral("xy"));
        VerifierFinPropre();
        cache(false);
    }
}

// The field's window hidden, or the list, at any time during the edit: a
// field nobody sees ends, not validated, whether it had the focus or never
// got it (the edit was opened while another window was active).
TEST_F(EditionCellule, UnChampQuiNeSeVoitPlusTermineLaSaisie)
{
    struct Cas {
        const char* nom;
        bool ailleurs; // another window active when the edit opens
        bool laFenetre; // the window hidden, else the list
    };
    const Cas cas[] = {
        {"the window hidden, the focus never had", true, true},
        {"the list hidden, the focus never had", true, false},
        {"the window hidden, the field focused", false, true},
        {"the list hidden, the field focused", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QWidget sienne;
        sienne.resize(400, 200);
        auto* sa = new TZokDrawList(&sienne);
        sienne.show();
        sienne.activateWindow();
        ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == &sienne; }));
        QWidget ailleurs;
        if (c.ailleurs) {
            ailleurs.show();
            ailleurs.activateWindow();
            ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == &ailleurs; }));
        }
        const Etape ouvert = [&](TChampsSaisieSimple* champ) {
            EXPECT_TRUE(SaisieEnCours());
            EXPECT_EQ(champ->hasFocus(), !c.ailleurs);
        };
        const Etape cacher = [&](TChampsSaisieSimple*) {
            if (c.laFenetre)
                sienne.hide();
            else
                sa->hide();
        };
        Pilote pilote({ouvert, cacher});
        QString texte = QStringLiteral("xy");
        EXPECT_FALSE(SaisirCellule(sa, 0, 1, 1, 20, false, false, texte));
        EXPECT_TRUE(pilote.Termine());
        EXPECT_EQ(EtatSaisie, SaisieNonValidee);
        EXPECT_EQ(texte, QStringLiteral("xy"));
        EXPECT_TRUE(sa->findChildren<TChampsSaisieSimple*>().isEmpty());
        VerifierFinPropre();
    }
}

TEST_F(EditionCellule, EtatSaisieRemisAZeroParLeChamp)
{
    EtatSaisie = 7;
    TChampsSaisieSimple champ(liste, false);
    EXPECT_EQ(EtatSaisie, 0);
    EXPECT_EQ(champ.parentWidget(), liste->Client());
    EXPECT_TRUE(champ.isHidden());
    EXPECT_FALSE(champ.SelectionAuto());
    // Not the edit's field: nobody is editing.
    EXPECT_FALSE(SaisieEnCours());
    champ.AjouterEtat(SaisieValidee);
    EXPECT_EQ(EtatSaisie, SaisieValidee);
}

// ---------------------------------------------------------------------------

TEST(FicheSaisies, FormeCacheeAvecSonControleur)
{
    TFicheSaisies fiche;
    EXPECT_EQ(fiche.objectName(), QStringLiteral("FicheSaisies"));
    EXPECT_EQ(fiche.windowTitle(), QStringLiteral("FicheSaisies"));
    EXPECT_EQ(fiche.size(), QSize(179, 74));
    EXPECT_TRUE(fiche.isWindow());
    EXPECT_FALSE(fiche.isVisible());
    ASSERT_NE(fiche.Controleur, nullptr);
    EXPECT_EQ(fiche.Controleur->parent(), &fiche);
    EXPECT_EQ(fiche.Controleur->objectName(), QStringLiteral("Controleur"));
    using Table = platform::ControleurChamp::TableCommandes;
    EXPECT_EQ(fiche.Controleur->Tables, (std::vector<Table>{{QStringLiteral("Default"), true},
                                                            {QStringLiteral("WordStar"), false},
                                                            {QStringLiteral("Grid"), false}}));
}
