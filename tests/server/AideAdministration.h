#pragma once

// Fixtures of the user administration's suites: the accounts of a small
// school, the message boxes answered as an operator would, and the cell
// editor replaced by a script.

#include "components/RepondeurMessages.h"
#include "connections/AideReseau.h"

#include "base/TableInd.h"
#include "components/Saisies.h"
#include "components/VCLDialogue.h"
#include "platform/Formes.h"
#include "server/Ecradmin.h"
#include "support/Modale.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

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
// is expected to close it, under a watchdog. Gives whether the window showed.
inline bool Administrer(const std::function<void(TFicheAdministration*)>& Pendant)
{
    bool Montree = false;
    Scenario S({{"the administration shown", [] { return FicheAdministration && FicheAdministration->isVisible(); },
                 [&] {
                     Montree = true;
                     Pendant(FicheAdministration);
                 }}});
    AdministrerUtilisateurs();
    return Montree;
}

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

// Lets the event loop run for Ms milliseconds.
inline void Patienter(int Ms)
{
    QEventLoop Boucle;
    QTimer::singleShot(Ms, &Boucle, &QEventLoop::quit);
    Boucle.exec();
}

} // namespace orvane::test
