// A workstation of the product, reduced to its side of the connection
// protocol, for the tests that run real workstations beside the server.
//
//   PosteReseau --dir DIR [--code CODE] [--mode M|C] [--delai MS]
//               [--ident DAY:MS] [--garder MS]
//   PosteReseau --dir DIR --tenir MS
//
// It starts the network layer in workstation mode on DIR/Orvane.Aut, logs
// in as CODE and requests Modification (M) or Consultation (C), polling every
// MS milliseconds. When admitted it stays connected for --garder MS, then
// ends and its exit routine removes its record; on a refusal or without an
// answer it removes its record at once, as the login dialog does. --ident
// stores this machine's ident in the registry first (the test gives each
// process hives of its own). --tenir holds the control file, in one
// transaction, for MS milliseconds; it prints "verrou" once it holds it and
// "libre NS" just before it lets it go, NS being the steady clock's reading.
//
// It prints one line: "admis <state>", "refuse <state>" or "sans-reponse
// <state>". Exit codes: 0 admitted, 1 refused, 2 no answer, 3 the start-up
// failed, 4 unknown user, 5 bad arguments.

#include <QApplication>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <cstdio>

#include "base/Registre.h"
#include "base/TableInd.h"
#include "connections/Initnet.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"

using namespace orvane;

namespace {

void VersionProduit(TypeVersion& Version)
{
    Version.Nom = QStringLiteral("Orvane");
    Version.NumeroVersion = 2;
    Version.SousVersion = 0;
}

struct Options {
    QString Repertoire;
    QString Code = QStringLiteral("QRV");
    TypeEtat Mode = EtatDemandeConsultation;
    int Delai = 2500;
    QString Ident;
    int Garder = 0;
    int Tenir = -1;
};

bool LireOptions(const QStringList& Arguments, Options& O)
{
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString& Nom = Arguments[i];
        if (i + 1 >= Arguments.size())
            return false;
        const QString Valeur = Arguments[++i];
        bool Ok = true;
        if (Nom == "--dir")
            O.Repertoire = Valeur;
        else if (Nom == "--code")
            O.Code = Valeur;
        else if (Nom == "--mode" && (Valeur == "M" || Valeur == "C"))
            O.Mode = Valeur == "M" ? EtatDemandeModification : EtatDemandeConsultation;
        else if (Nom == "--delai")
            O.Delai = Valeur.toInt(&Ok);
        else if (Nom == "--ident")
            O.Ident = Valeur;
        else if (Nom == "--garder")
            O.Garder = Valeur.toInt(&Ok);
        else if (Nom == "--tenir")
            O.Tenir = Valeur.toInt(&Ok);
        else
            return false;
        if (!Ok)
            return false;
    }
    return !O.Repertoire.isEmpty();
}

void Dire(const char* Texte, int Etat)
{
    std::printf("%s %d\n", Texte, Etat);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication Application(argc, argv);
    Options O;
    if (!LireOptions(Application.arguments(), O)) {
        std::fprintf(stderr, "usage: PosteReseau --dir DIR [--code CODE] [--mode M|C] [--delai MS] "
                             "[--ident DAY:MS] [--garder MS] | --dir DIR --tenir MS\n");
        return 5;
    }

    InitRegistre(VersionProduit);
    if (!O.Ident.isEmpty()) {
        EcrireRegistration(QStringLiteral("Ident1"), O.Ident.section(':', 0, 0));
        EcrireRegistration(QStringLiteral("Ident2"), O.Ident.section(':', 1, 1));
    }
    DelaiAttenteConnexionMs = O.Delai;
    if (!LancerReseau(false, O.Repertoire, QStringLiteral("Orvane.Aut"), LireMotDePasseDefaut()))
        return 3;

    if (O.Tenir >= 0) {
        if (!DebutAccesReseau(true)) {
            FinAccesReseau(false);
            return 3;
        }
        Dire("verrou", NiveauAccesReseau);
        QThread::msleep(static_cast<unsigned long>(O.Tenir));
        // Said before the file is let go, on the clock every process shares.
        const auto Maintenant = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("libre %lld\n", static_cast<long long>(
                                         std::chrono::duration_cast<std::chrono::nanoseconds>(Maintenant).count()));
        std::fflush(stdout);
        FinAccesReseau(false);
        return 0;
    }

    // The login: the user table's current record is the user who logs in.
    const QByteArray Code = AnsiDepuisTexte(O.Code);
    UtilisateurCourant().Code.Affecter(std::string_view(Code.constData(), static_cast<std::size_t>(Code.size())));
    ChercherCle(TableUtilisateurs, 1);
    if (StatutTable != StatutTrouve)
        return 4;

    ModeConnexion = O.Mode;
    TypeEtat Mode = ModeConnexion;
    if (DemanderConnexion(Mode, IdentPoste)) {
        CodeUtilisateur = UtilisateurCourant().Code;
        ModeConnexion = Mode;
        Connecte = true;
        Dire("admis", Mode);
        QThread::msleep(static_cast<unsigned long>(O.Garder));
        return 0; // the exit routine removes the record
    }
    Deconnecter(IdentPoste);
    const bool Refuse = Mode == EtatRefuse;
    Dire(Refuse ? "refuse" : "sans-reponse", Mode);
    return Refuse ? 1 : 2;
}
