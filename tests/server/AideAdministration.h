#pragma once

// Fixtures of the user administration's suites: the accounts of a small
// school, the message boxes answered as an operator would, and the cell
// editor replaced by a script.

#include "connections/AideReseau.h"

#include "base/TableInd.h"
#include "components/Saisies.h"
#include "components/VCLDialogue.h"
#include "platform/Formes.h"
#include "server/Ecradmin.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// Answers every message box of the program shown while it lives, with the
// buttons given in turn (the last one again once they run out), and keeps
// their texts.
class RepondeurMessages {
public:
    explicit RepondeurMessages(std::deque<TZokMsgButton> Boutons = {bmOK})
        : FBoutons(std::move(Boutons))
    {
        QObject::connect(&FSonde, &QTimer::timeout, [this] {
            auto* Boite = qobject_cast<TZokMessageForm*>(QApplication::activeModalWidget());
            if (!Boite || !Boite->isVisible())
                return;
            Textes.append(Boite->Message->Caption());
            const TZokMsgButton B = FBoutons.size() > 1 ? FBoutons.front() : FBoutons.back();
            if (FBoutons.size() > 1)
                FBoutons.pop_front();
            if (TZokSpeedButton* Bouton = Boite->Bouton(B); Bouton && Bouton->isVisible())
                Bouton->Click();
            else
                ADD_FAILURE() << "the box has no button " << int(B) << ": " << Textes.back().toStdString();
        });
        FSonde.start(5);
    }

    QStringList Textes;

private:
    std::deque<TZokMsgButton> FBoutons;
    QTimer FSonde;
};

// One answer of the scripted editor: what it returns, how the edit ended,
// and the text the user validated.
struct ReponseSaisie {
    bool Validee = true;
    std::uint8_t Etat = SaisieValidee;
    const char* Texte = "";
};

// What an edit procedure asked of the editor.
struct AppelSaisie {
    std::int32_t ACol = 0;
    std::int32_t ARow = 0;
    std::int32_t LongueurMax = 0;
    bool SelectionAuto = false;
    bool Obligatoire = false;
    bool MotDePasse = false;
    QString Texte;
};

// Puts a script in the editor's place for its lifetime. Each call takes the
// next answer; a call beyond the script fails the test and ends the edit
// as Escape would.
class EditeurScripte {
public:
    explicit EditeurScripte(std::vector<ReponseSaisie> Reponses = {})
        : Reponses(std::move(Reponses))
    {
        FAvant = RemplacerSaisieCellule([this](TZokCustomList*, std::int32_t ACol, std::int32_t ARow,
                                               std::int32_t LongueurMax, bool SelectionAuto, bool Obligatoire,
                                               bool MotDePasse, QString& Texte) {
            Appels.push_back({ACol, ARow, LongueurMax, SelectionAuto, Obligatoire, MotDePasse, Texte});
            if (Appels.size() > this->Reponses.size()) {
                ADD_FAILURE() << "an edit the script did not expect, at (" << ACol << ", " << ARow << ")";
                EtatSaisie = SaisieNonValidee;
                return false;
            }
            const ReponseSaisie& R = this->Reponses[Appels.size() - 1];
            EtatSaisie = R.Etat;
            if (R.Validee)
                Texte = QString::fromUtf8(R.Texte);
            return R.Validee;
        });
    }
    ~EditeurScripte() { RemplacerSaisieCellule(std::move(FAvant)); }
    EditeurScripte(const EditeurScripte&) = delete;
    EditeurScripte& operator=(const EditeurScripte&) = delete;

    std::vector<ReponseSaisie> Reponses;
    std::vector<AppelSaisie> Appels;

private:
    TypeSaisieCellule FAvant;
};

// The accounts of a small school. Record numbers in file order; in code
// order AB, CD, QRV, XYZ, shown on grid rows 2 to 5. XYZ has a code of three
// characters, as the client programs may write.
inline ImageFichier EcoleTest()
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0, "mulag"), Utilisateur("AB", "Dupont", 0),
                          Utilisateur("CD", "Martin", 2, "chut"), Utilisateur("XYZ", "", 1)};
    return Image;
}

// A list of the window on which a test sets the action under way, as the
// list's loops do.
class ListeEssai : public TZokStringList {
public:
    using TZokStringList::TZokStringList;
    void DefinirMode(TZokOptions Mode) { actionMode_ = Mode; }
};

// The server after its start-up on the school's control file; Ouvrir opens
// the window as AdministrerUtilisateurs does.
class AdministrationTest : public ReseauTest {
protected:
    void SetUp() override
    {
        ReseauTest::SetUp();
        Ecrire(EcoleTest().Octets());
        ServeurSurFichier();
    }
    void TearDown() override
    {
        Fermer();
        ReseauTest::TearDown();
    }

    // The school, with these connection records, as the file holds it, in
    // a fresh window inside a transaction.
    void Ouvrir(const std::vector<TypeConnexion>& Connexions = {})
    {
        Fermer();
        ImageFichier Image = EcoleTest();
        Image.Connexions = Connexions;
        Ecrire(Image.Octets());
        ASSERT_TRUE(DebutAccesReseau(true));
        Fiche = std::make_unique<TFicheAdministration>();
        Fiche->RafraichirUtilisateurs(2);
    }
    // The window freed and the transaction ended, nothing written.
    void Fermer()
    {
        Fiche.reset();
        while (NiveauAccesReseau > 0)
            FinAccesReseau(false);
    }

    std::unique_ptr<TFicheAdministration> Fiche;
};

// The codes of the user table in code order.
inline std::vector<std::string> CodesDansLOrdre()
{
    std::vector<std::string> Codes;
    const std::uint32_t Numero = NumeroRecord(TableUtilisateurs);
    AllerAuPremier(TableUtilisateurs, 1);
    while (StatutTable > 0) {
        Codes.emplace_back(UtilisateurCourant().Code.Octets());
        AllerAuSuivant(TableUtilisateurs, 1);
    }
    AllerAuRecord(TableUtilisateurs, Numero);
    return Codes;
}

// The stored user with that code (a zeroed record when none).
inline TypeUtilisateur UtilisateurStockeDe(std::string_view Code)
{
    const std::uint32_t Numero = NumeroRecord(TableUtilisateurs);
    UtilisateurCourant().Code.Affecter(Code);
    ChercherCle(TableUtilisateurs, 1);
    const TypeUtilisateur U = StatutTable == StatutTrouve ? UtilisateurCourant() : TypeUtilisateur{};
    AllerAuRecord(TableUtilisateurs, Numero);
    return U;
}

// Runs AdministrerUtilisateurs and, once its window is shown, Pendant, which
// is expected to close it. A watchdog fails the test and closes every modal
// window when the visit outlives LimiteMs. Gives whether the window showed.
inline bool Administrer(const std::function<void(TFicheAdministration*)>& Pendant, int LimiteMs = 10000)
{
    bool Montree = false;
    QTimer Sonde;
    QObject::connect(&Sonde, &QTimer::timeout, [&] {
        if (Montree || !FicheAdministration || !FicheAdministration->isVisible())
            return;
        Montree = true;
        Pendant(FicheAdministration);
    });
    Sonde.start(5);
    QTimer Garde;
    Garde.setSingleShot(true);
    QObject::connect(&Garde, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the administration was still open after " << LimiteMs << " ms";
        while (QWidget* Modale = QApplication::activeModalWidget())
            Modale->close();
        if (FicheAdministration)
            FicheAdministration->done(platform::mrCancel);
    });
    Garde.start(LimiteMs);
    AdministrerUtilisateurs();
    return Montree;
}

// An operator's steps, run in turn from whatever event loop is running (the
// cell editor's, the pick list's, a message box's, a dialog's), each once its
// condition holds. A step's action runs from a fresh turn of the loop, so an
// action that opens a loop of its own lets the next steps run inside it. A
// watchdog fails the test, names the step that waited, and unwinds every
// loop so that the test ends.
class Scenario {
public:
    struct Etape {
        std::string Nom;
        std::function<bool()> Pret;
        std::function<void()> Faire;
    };

    explicit Scenario(std::vector<Etape> Etapes, int LimiteMs = 15000)
        : FEtapes(std::move(Etapes))
    {
        QObject::connect(&FSonde, &QTimer::timeout, [this] {
            if (FEnCours || FFaites >= FEtapes.size() || !FEtapes[FFaites].Pret())
                return;
            FEnCours = true;
            const std::size_t i = FFaites++;
            QTimer::singleShot(0, &FSonde, [this, i] {
                FEnCours = false;
                FEtapes[i].Faire();
            });
        });
        FSonde.start(5);
        FGarde.setSingleShot(true);
        QObject::connect(&FGarde, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the operator waited at step " << FFaites << ": "
                          << (FFaites < FEtapes.size() ? FEtapes[FFaites].Nom : std::string("(all done)"));
            FEtapes.resize(FFaites);
            Debloquer();
        });
        FGarde.start(LimiteMs);
    }

    bool Termine() const { return FFaites == FEtapes.size() && !FEnCours; }

    // Ends every loop the program may wait in.
    static void Debloquer()
    {
        if (ChampSaisie)
            ChampSaisie->FermerSaisie(false);
        while (QWidget* Modale = QApplication::activeModalWidget()) {
            if (auto* Dialogue = qobject_cast<QDialog*>(Modale))
                Dialogue->done(platform::mrCancel);
            else
                Modale->close();
            QCoreApplication::processEvents();
        }
        for (QWidget* W : QApplication::topLevelWidgets())
            if (W->isVisible() && W->inherits("orvane::TSrvFicheSelection"))
                W->hide();
        if (FicheAdministration)
            FicheAdministration->done(platform::mrCancel);
    }

private:
    std::vector<Etape> FEtapes;
    std::size_t FFaites = 0;
    bool FEnCours = false;
    QTimer FSonde;
    QTimer FGarde;
};

// Keys as the keyboard gives them, to the widget that has them.
inline void Touche(QWidget* W, int Code, const QString& Texte = {}, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QKeyEvent Presse(QEvent::KeyPress, Code, Mods, Texte);
    QCoreApplication::sendEvent(W, &Presse);
    QKeyEvent Relache(QEvent::KeyRelease, Code, Mods, Texte);
    QCoreApplication::sendEvent(W, &Relache);
}
inline void Taper(QWidget* W, const QString& Texte)
{
    for (QChar C : Texte)
        Touche(W, C.toUpper().unicode(), QString(C));
}

// The cell editor open, fresh (nothing has ended it yet), over cell
// (ACol, ARow) of Liste.
inline bool EditionSur(TZokCustomList* Liste, std::int32_t ACol, std::int32_t ARow)
{
    if (!ChampSaisie || !SaisieEnCours() || ChampSaisie->Etat() != 0)
        return false;
    const platform::TRect R = Liste->CellRect(ACol, ARow);
    return ChampSaisie->geometry().topLeft() == QPoint(R.Left, R.Top);
}

// Types Texte into the open editor, then Enter.
inline std::function<void()> SaisirPuisEntree(const QString& Texte, bool Remplacer = true)
{
    return [Texte, Remplacer] {
        if (Remplacer) {
            ChampSaisie->selectAll();
            Touche(ChampSaisie, Qt::Key_Backspace);
        }
        Taper(ChampSaisie, Texte);
        Touche(ChampSaisie, Qt::Key_Return, QStringLiteral("\r"));
    };
}
inline void Echap()
{
    Touche(ChampSaisie, Qt::Key_Escape, QStringLiteral("\x1b"));
}

// The program's message box showing Texte.
inline bool MessageMontre(const QString& Texte)
{
    auto* Boite = qobject_cast<TZokMessageForm*>(QApplication::activeModalWidget());
    return Boite && Boite->isVisible() && Boite->Message->Caption() == Texte;
}
inline std::function<void()> Repondre(TZokMsgButton Bouton)
{
    return [Bouton] {
        if (auto* Boite = qobject_cast<TZokMessageForm*>(QApplication::activeModalWidget()))
            Boite->Bouton(Bouton)->Click();
    };
}

// Runs the event loop until the scenario has played (its watchdog ends a
// scenario that waits).
inline bool Jouer(const Scenario& S)
{
    QEventLoop Boucle;
    QTimer Sonde;
    QObject::connect(&Sonde, &QTimer::timeout, [&] {
        if (S.Termine())
            Boucle.quit();
    });
    Sonde.start(5);
    QTimer::singleShot(30000, &Boucle, &QEventLoop::quit);
    Boucle.exec();
    return S.Termine();
}

// Lets the event loop run for Ms milliseconds.
inline void Patienter(int Ms)
{
    QEventLoop Boucle;
    QTimer::singleShot(Ms, &Boucle, &QEventLoop::quit);
    Boucle.exec();
}

} // namespace orvane::test
