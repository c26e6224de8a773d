// One whole server pass (lock, read, load, answer, write, flush, close) beside
// a raw pass that only locks, reads, writes, flushes and closes the same
// bytes, at the typical sizes and at the legal maximum. Printed at the end as
// pass/raw ratios: the tables' work must stay small beside the file's, and
// grow no faster than n log n. Then the administration's write-back that
// adds one user, which moves every connection and so goes through the
// journal, as a ratio to the ordinary pass on the same file.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "base/Flux.h"
#include "bench/Rapporteur.h"
#include "base/TableInd.h"
#include "connections/Initnet.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"

using namespace orvane;

namespace {

struct Taille {
    int Utilisateurs;
    int Connexions;
};
constexpr Taille Tailles[] = {{500, 100}, {5000, 1000}, {65535, 65535}};

// Distinct codes whatever the letter case: 41 symbols, three places.
ChaineCourte<3> CodeNumero(int i)
{
    static constexpr std::string_view Symboles = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&";
    const char Code[3] = {Symboles[i % 41], Symboles[i / 41 % 41], Symboles[i / 1681]};
    ChaineCourte<3> C{};
    C.Affecter(std::string_view(Code, 3));
    return C;
}

// A control file in its steady state: every workstation admitted and alive.
QByteArray ImageControle(const Taille& T)
{
    TypeEntete E{2, 2, static_cast<std::uint16_t>(T.Utilisateurs), static_cast<std::uint16_t>(T.Connexions), 3, {}};
    QByteArray Octets(reinterpret_cast<const char*>(&E), sizeof E);
    for (int i = 0; i < T.Utilisateurs; ++i) {
        TypeUtilisateur U{};
        U.Code = CodeNumero(i);
        U.Nom.Affecter("Utilisateur du poste");
        U.Statut = static_cast<TypeStatut>(i % 3);
        Octets.append(reinterpret_cast<const char*>(&U), sizeof U);
    }
    for (int i = 0; i < T.Connexions; ++i) {
        TypeConnexion C{};
        C.Code = CodeNumero((i * 7919) % T.Utilisateurs);
        C.Nom.Affecter("Utilisateur du poste");
        C.Ident = 45000.0 + (i * 104729 % 65536) / 65536.0; // not in file order
        C.Etat = static_cast<TypeEtat>(i % 2);
        C.HeureConnexion = 45000.0;
        C.Actif = 1;
        Octets.append(reinterpret_cast<const char*>(&C), sizeof C);
    }
    return Octets;
}

struct Fichier {
    QTemporaryDir Dossier;
    QString Chemin;
    QByteArray Image;

    explicit Fichier(const Taille& T)
        : Chemin(Dossier.filePath("Orvane.Aut")), Image(ImageControle(T))
    {
        QFile F(Chemin);
        if (!F.open(QIODevice::WriteOnly) || F.write(Image) != Image.size())
            std::abort();
    }

    // Back to the first content, in place and on disk, as the file stands
    // before each pass.
    void Restaurer() const
    {
        const int Descripteur = ::open(QFile::encodeName(Chemin).constData(), O_WRONLY | O_CLOEXEC);
        if (Descripteur < 0 || ::pwrite(Descripteur, Image.constData(), static_cast<size_t>(Image.size()), 0) !=
                                   Image.size() ||
            ::ftruncate(Descripteur, Image.size()) != 0 || ::fsync(Descripteur) != 0)
            std::abort();
        ::close(Descripteur);
    }
};

void Passe(benchmark::State& Etat, Taille T)
{
    Fichier F(T);
    ReinitialiserReseau();
    ModeServeur = true;
    HorlogeReseau = [] { return 45000.5; };
    InitUtilisateurs(QStringLiteral("mulag"));
    NomFichierReseau = F.Chemin;
    for (auto _ : Etat) {
        CompteurPassages = 1; // the sweep runs once in 225 passes: not the typical pass
        if (!TraiterConnexions())
            Etat.SkipWithError("the pass could not run");
    }
    ReinitialiserReseau();
}

// The table is full at 65535 users: the largest file gets one user less.
void AjoutUtilisateur(benchmark::State& Etat, Taille T)
{
    T.Utilisateurs = std::min<int>(T.Utilisateurs, MaxEnregistrements - 1);
    Fichier F(T);
    ReinitialiserReseau();
    ModeServeur = true;
    InitUtilisateurs(QStringLiteral("mulag"));
    NomFichierReseau = F.Chemin;
    for (auto _ : Etat) {
        Etat.PauseTiming();
        F.Restaurer();
        Etat.ResumeTiming();
        TransactionReseau Transaction;
        TypeUtilisateur& U = UtilisateurCourant();
        U = {};
        U.Code.Affecter("~~~");
        U.Nom.Affecter("Nouveau");
        U.Statut = StatutConsultation;
        AjouterRecord(TableUtilisateurs);
        if (!Transaction.Ouverte() || StatutTable != StatutTrouve || !Transaction.Terminer(true)) {
            Etat.SkipWithError("the user could not be added");
            break;
        }
    }
    ReinitialiserReseau();
}

void Brut(benchmark::State& Etat, Taille T)
{
    Fichier F(T);
    const QByteArray Nom = QFile::encodeName(F.Chemin);
    std::vector<char> Tampon;
    for (auto _ : Etat) {
        TypeFlux Flux;
        OuvrirFlux(F.Chemin, ModeLectureEcriture | PartageExclusif, 1, Flux);
        if (StatutFlux != 0) {
            Etat.SkipWithError("cannot open");
            break;
        }
        Tampon.resize(static_cast<std::size_t>(Flux.Flux->Taille()));
        const auto N = static_cast<std::int64_t>(Tampon.size());
        Flux.Flux->Lire(Tampon.data(), N);
        Flux.Flux->Positionner(0, platform::FichierVerrouille::Origine::Debut);
        Flux.Flux->Ecrire(Tampon.data(), N);
        const int Descripteur = ::open(Nom.constData(), O_RDONLY | O_CLOEXEC);
        ::fsync(Descripteur);
        ::close(Descripteur);
        FermerFlux(Flux);
    }
}

std::string NomTaille(const Taille& T)
{
    return std::to_string(T.Utilisateurs) + "/" + std::to_string(T.Connexions);
}

} // namespace

int main(int argc, char** argv)
{
    for (const Taille& T : Tailles) {
        benchmark::RegisterBenchmark(("pass/" + NomTaille(T)).c_str(), Passe, T)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("raw/" + NomTaille(T)).c_str(), Brut, T)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("add-user/" + NomTaille(T)).c_str(), AjoutUtilisateur, T)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Rapporteur R;
    benchmark::RunSpecifiedBenchmarks(&R);
    std::printf("\npass/raw (users/connections)\n");
    for (const Taille& T : Tailles) {
        const auto P = R.Temps.find("pass/" + NomTaille(T));
        const auto B = R.Temps.find("raw/" + NomTaille(T));
        if (P != R.Temps.end() && B != R.Temps.end() && B->second > 0)
            std::printf("  %-12s %6.2f\n", NomTaille(T).c_str(), P->second / B->second);
    }
    std::printf("\nadding one user, journal included / pass (users/connections)\n");
    for (const Taille& T : Tailles) {
        const double P = R.Lire("pass/" + NomTaille(T));
        const double A = R.Lire("add-user/" + NomTaille(T));
        if (P > 0 && A > 0)
            std::printf("  %-12s %6.2f\n", NomTaille(T).c_str(), A / P);
    }
    benchmark::Shutdown();
    return 0;
}
