// The control-file reader and one server pass over arbitrary bytes.
//
// Whatever the file holds, a pass either leaves it exactly as it was (it
// could not be read) or leaves a file that reads back whole: counts that
// match the records written, every request answered, never shorter than
// before, and the bytes behind the new content untouched.

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "base/TableInd.h"
#include "components/VCLDialogue.h"
#include "connections/Initnet.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"

using namespace orvane;

// The program's name, which heads what the control layer tells on standard
// error; the message box that owns it is no part of this target.
QString orvane::NomApplication = QStringLiteral("ServeurOrvane");

namespace {

std::filesystem::path Repertoire;

void Echec(const char* Raison)
{
    std::fprintf(stderr, "control-file invariant broken: %s\n", Raison);
    std::abort();
}

void Nettoyer()
{
    std::error_code Erreur;
    std::filesystem::remove_all(Repertoire, Erreur);
}

QByteArray Lire(const QString& Chemin)
{
    QFile F(Chemin);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The pass flushes every write: a memory file system keeps that cheap.
    const std::filesystem::path Base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    Repertoire = Base / ("orvane-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Repertoire);
    std::atexit(Nettoyer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    const QString Chemin = QString::fromStdString((Repertoire / "Orvane.Aut").string());
    const QByteArray Avant(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille));
    {
        QFile F(Chemin);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Avant) != Avant.size())
            Echec("cannot write the input file");
    }

    ReinitialiserReseau();
    ModeServeur = true;
    HorlogeReseau = [] { return 45000.5; };
    InitUtilisateurs(QStringLiteral("mulag"));
    NomFichierReseau = Chemin;
    // Half of the inputs run the sweep pass.
    CompteurPassages = (Taille > 0 && (Donnees[Taille - 1] & 1)) ? PassagesEntreBalayages : 0;

    const bool Passe = TraiterConnexions();
    const QByteArray Apres = Lire(Chemin);
    if (NiveauAccesReseau != 0 || FluxReseau.Flux)
        Echec("transaction left open");
    if (!Passe) {
        if (Apres != Avant)
            Echec("a pass that could not run changed the file");
        return 0;
    }

    const std::uint32_t Utilisateurs = NombreRecords(TableUtilisateurs);
    const std::uint32_t Connexions = NombreRecords(TableConnexions);
    const std::int64_t Contenu = TailleEntete + TailleUtilisateur * Utilisateurs + TailleConnexion * Connexions;
    if (Apres.size() < Avant.size())
        Echec("file truncated");
    if (Apres.size() < Contenu)
        Echec("file shorter than its records");
    if (Apres.mid(Contenu) != Avant.mid(Contenu))
        Echec("bytes behind the content changed");
    if (Utilisateurs == 0)
        Echec("no user");

    // The file as written reads back whole: nothing in it is dropped.
    if (!DebutAccesReseau(true))
        Echec("the written file cannot be read");
    if (Entete.NbUtilisateurs != Utilisateurs || Entete.NbConnexions != Connexions ||
        NombreRecords(TableUtilisateurs) != Utilisateurs || NombreRecords(TableConnexions) != Connexions)
        Echec("counts and records differ");
    AllerAuPremier(TableConnexions, 0);
    while (StatutTable > 0) {
        const TypeEtat Etat = ConnexionCourante().Etat;
        if (Etat == EtatDemandeModification || Etat == EtatDemandeConsultation)
            Echec("a request left unanswered");
        AllerAuSuivant(TableConnexions, 0);
    }
    FinAccesReseau(false);
    return 0;
}
