// The workstation's side of the protocol: the request, the polls for the
// answer, the disconnection. The server never runs it.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/TableInd.h"
#include "connections/Initnet.h"
#include "connections/Netuser.h"
#include "connections/Patienc2.h"

namespace orvane {

// Milliseconds slept before each poll for the server's answer; a negative value is slept as zero.
int DelaiAttenteConnexionMs = 2500;

using namespace reseau;

bool DemanderConnexion(TypeEtat& Mode, TypeDateHeure Ident)
{
    if (TableUtilisateurs == nullptr)
        return false;
    // The request is made for the user who just logged in, and only for him:
    // when the reload no longer finds that very code, nothing is requested.
    ChaineCourte<3> Code{};
    // The code is copied before the transaction opens, because opening rebuilds the tables and the
    // buffer UtilisateurCourant returns then holds other data.
    Code.Affecter(UtilisateurCourant().Code.Octets());
    {
        TransactionReseau Transaction;
        if (!Transaction.Ouverte() || TableConnexions == nullptr || !ChercherUtilisateur(Code))
            return false;
        const TypeUtilisateur Utilisateur = UtilisateurCourant();

        // Index 1 on Ident is unique, so a record left from an earlier request with the same Ident
        // is removed before the new one is added.
        if (ChercherConnexion(Ident))
            SupprimerRecord(TableConnexions);
        TypeConnexion& Demande = ConnexionCourante();
        std::memset(&Demande, 0, sizeof Demande);
        Demande.Code.Affecter(Utilisateur.Code.Octets());
        Demande.Nom.Affecter(Utilisateur.Nom.Octets());
        Demande.Ident = Ident;
        Demande.Etat = Mode;
        AjouterRecord(TableConnexions);
        // The add counts only when StatutTable reports found; otherwise the transaction ends
        // without writing and no wait follows.
        const bool Ajoute = StatutTable == StatutTrouve;
        if (!Transaction.Terminer(Ajoute) || !Ajoute)
            return false;
    }

    std::unique_ptr<TPatience2> Patience;
    // The wait window is made only in a GUI application; under a plain core application the polls
    // run with nothing shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Patience = TPatience2::CreerAvecTexte(nullptr, QStringLiteral("Connexion en cours..."));
        Patience->show();
        Patience->repaint();
    }

    bool Resultat = false;
    bool Repondu = false;
    // Each poll opens its own transaction, so the file is free for the server between polls. The
    // answer is any Etat that differs from the requested Mode, since the server's pass rewrites
    // it. A poll that cannot open counts as one try: NombreAttentesConnexion tries at 2500 ms wait
    // at most that many times 2.5 s.
    for (int Attentes = 0; !Repondu && Attentes < NombreAttentesConnexion;) {
        QThread::msleep(static_cast<unsigned long>(std::max(DelaiAttenteConnexionMs, 0)));
        TransactionReseau Transaction;
        if (Transaction.Ouverte() && TableConnexions && ChercherConnexion(Ident) &&
            ConnexionCourante().Etat != Mode) {
            Mode = ConnexionCourante().Etat;
            Resultat = EstAdmis(Mode);
            Repondu = true;
        }
        Transaction.Terminer(true);
        if (!Repondu)
            ++Attentes;
    }

    if (Patience)
        Patience->hide();
    return Resultat;
}

void Deconnecter(TypeDateHeure Ident)
{
    TransactionReseau Transaction;
    if (Transaction.Ouverte() && TableConnexions && ChercherConnexion(Ident))
        SupprimerRecord(TableConnexions);
    Transaction.Terminer(true);
}

void DeconnexionEnSortie()
{
    // The server holds no connection record of its own, so only a connected workstation removes
    // one on exit.
    if (Connecte && !ModeServeur)
        Deconnecter(IdentPoste);
}

} // namespace orvane
