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
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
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

} // namespace orvane::test
