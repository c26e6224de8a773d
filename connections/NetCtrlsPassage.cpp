// The server's pass: the answer to every request, and every 225th pass the
// sweep of the connections that nobody confirmed alive.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <vector>

#include "base/TableInd.h"
#include "connections/Netuser.h"

namespace orvane {

std::int32_t CompteurPassages = 0;

TypeEtat Admission(TypeEtat Etat, std::optional<TypeStatut> StatutUtilisateur)
{
    switch (Etat) {
    case EtatDemandeModification:
        return StatutUtilisateur == StatutModification ? EtatModification : EtatRefuse;
    case EtatDemandeConsultation:
        return EtatConsultation;
    default:
        return Etat;
    }
}

namespace {

using namespace reseau;

// Every admitted record loses its alive flag, and the ones that had already
// lost it at the previous sweep go. The table is made anew from the records
// kept, in their order, instead of deleting records one by one: each delete
// shifts the indexes, which over many stale records would be quadratic.
void Balayer()
{
    std::vector<std::uint8_t> Gardes;
    Gardes.reserve(static_cast<std::size_t>(TailleConnexion) * NombreRecords(TableConnexions));
    bool Change = false;
    TypeConnexion& C = ConnexionCourante();
    AllerAuPremier(TableConnexions, 0);
    while (StatutTable > 0) {
        if (EstAdmis(C.Etat)) {
            Change = true;
            if (C.Actif == 0) {
                AllerAuSuivant(TableConnexions, 0);
                continue;
            }
            C.Actif = 0;
        }
        const auto* Octets = reinterpret_cast<const std::uint8_t*>(&C);
        Gardes.insert(Gardes.end(), Octets, Octets + sizeof C);
        AllerAuSuivant(TableConnexions, 0);
    }
    if (!Change)
        return;
    CreerTableConnexions();
    AjouterRecords(TableConnexions, Gardes.data(), static_cast<std::uint32_t>(Gardes.size() / sizeof C),
                   sizeof C);
}

void Repondre()
{
    TypeConnexion& C = ConnexionCourante();
    for (AllerAuPremier(TableConnexions, 0); StatutTable > 0; AllerAuSuivant(TableConnexions, 0)) {
        if (!EstDemande(C.Etat))
            continue;
        // Only a Modification request depends on who asks; a code that names
        // no user is answered as a user who may not modify.
        std::optional<TypeStatut> Statut;
        if (C.Etat == EtatDemandeModification && ChercherUtilisateur(C.Code))
            Statut = UtilisateurCourant().Statut;
        C.Etat = Admission(C.Etat, Statut);
        if (EstAdmis(C.Etat)) {
            C.HeureConnexion = HorlogeReseau();
            C.Actif = 1;
        }
        ModifierRecord(TableConnexions);
    }
}

} // namespace

bool TraiterConnexions()
{
    if (NiveauAccesReseau != 0)
        return false;
    TransactionReseau Transaction;
    if (!Transaction.Ouverte())
        return false;
    const std::uint32_t NumeroUtilisateur = NumeroRecord(TableUtilisateurs);
    if (TableConnexions) {
        if (CompteurPassages == PassagesEntreBalayages)
            Balayer();
        Repondre();
    }
    if (CompteurPassages == PassagesEntreBalayages)
        CompteurPassages = 0;
    ++CompteurPassages;
    AllerAuRecord(TableUtilisateurs, NumeroUtilisateur);
    return Transaction.Terminer(true);
}

} // namespace orvane
