// Opening the user administration: the time from the menu's call to the
// window shown with its list painted, on control files of 500, 5,000 and
// 65,535 users, beside the time of the transaction's own reading of the same
// file (open, lock, load), each after a write-back as in the window's use. Printed at the end as ratios to 500 users:
// the window must add a cost that does not grow with the users, so that the
// opening grows as the reading does and no faster.
//
// Run: bench/administration (the offscreen platform is used unless another
// is set).

#include "base/TableInd.h"
#include "bench/Rapporteur.h"
#include "connections/Initnet.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"
#include "platform/Application.h"
#include "server/Ecradmin.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

using namespace orvane;

namespace {

constexpr int Tailles[] = {500, 5000, 65535};

// Distinct codes whatever the letter case: 41 symbols, three places.
ChaineCourte<3> CodeNumero(int i)
{
    static constexpr std::string_view Symboles = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&";
    const char Code[3] = {Symboles[static_cast<std::size_t>(i % 41)], Symboles[static_cast<std::size_t>(i / 41 % 41)],
                          Symboles[static_cast<std::size_t>(i / 1681)]};
    ChaineCourte<3> C{};
    C.Affecter(std::string_view(Code, 3));
    return C;
}

// A control file of N users, the administrator first, no connection.
struct Fichier {
    QTemporaryDir Dossier;
    QString Chemin;

    explicit Fichier(int N)
        : Chemin(Dossier.filePath("Orvane.Aut"))
    {
        TypeEntete E{2, 2, static_cast<std::uint16_t>(N), 0, 3, {}};
        QByteArray Octets(reinterpret_cast<const char*>(&E), sizeof E);
        for (int i = 0; i < N; ++i) {
            TypeUtilisateur U{};
            U.Code = CodeNumero(i);
            U.Nom.Affecter("Utilisateur du produit");
            U.Statut = static_cast<TypeStatut>(i % 3);
            Octets.append(reinterpret_cast<const char*>(&U), sizeof U);
        }
        QFile F(Chemin);
        if (!F.open(QIODevice::WriteOnly) || F.write(Octets) != Octets.size())
            std::abort();
    }
};

void Preparer(const Fichier& F)
{
    ReinitialiserReseau();
    ModeServeur = true;
    InitUtilisateurs(QStringLiteral("mulag"));
    NomFichierReseau = F.Chemin;
    AllerAuRecord(TableUtilisateurs, 1);
}

// Stops the clock once the administration's list has painted, and closes
// the window (its write-back is not timed).
class FinDePeinture : public QObject {
public:
    using Horloge = std::chrono::steady_clock;

    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Evenement->type() == QEvent::Paint && !Peinte && FicheAdministration &&
            Objet == FicheAdministration->ListeDeclares->Client()) {
            Peinte = true;
            // The paint runs once this event has been delivered.
            QTimer::singleShot(0, [this] {
                Fin = Horloge::now();
                FicheAdministration->done(platform::mrCancel);
            });
        }
        return false;
    }

    bool Peinte = false;
    std::optional<Horloge::time_point> Fin;
};

void Ouverture(benchmark::State& Etat, int N)
{
    Fichier F(N);
    Preparer(F);
    FinDePeinture Fin;
    qApp->installEventFilter(&Fin);
    for (auto _ : Etat) {
        Fin.Fin.reset();
        Fin.Peinte = false;
        // A window that never paints must not hang the run.
        QTimer Garde;
        Garde.setSingleShot(true);
        QObject::connect(&Garde, &QTimer::timeout, [] {
            if (FicheAdministration)
                FicheAdministration->done(platform::mrCancel);
        });
        Garde.start(60000);
        const auto Debut = FinDePeinture::Horloge::now();
        AdministrerUtilisateurs();
        if (!Fin.Fin) {
            Etat.SkipWithError("the window did not paint");
            break;
        }
        Etat.SetIterationTime(std::chrono::duration<double>(*Fin.Fin - Debut).count());
    }
    qApp->removeEventFilter(&Fin);
    ReinitialiserReseau();
}

void Lecture(benchmark::State& Etat, int N)
{
    Fichier F(N);
    Preparer(F);
    // Timed as the opening is: the begin of the transaction alone, each one
    // after a write-back of the whole file.
    for (auto _ : Etat) {
        const auto Debut = std::chrono::steady_clock::now();
        const bool Ouvert = DebutAccesReseau(true);
        Etat.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count());
        FinAccesReseau(true);
        if (!Ouvert) {
            Etat.SkipWithError("cannot open");
            break;
        }
    }
    ReinitialiserReseau();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    platform::PreparerPolices();
    for (int N : Tailles) {
        benchmark::RegisterBenchmark(("opening/" + std::to_string(N)).c_str(), Ouverture, N)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("reading/" + std::to_string(N)).c_str(), Lecture, N)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Rapporteur R;
    benchmark::RunSpecifiedBenchmarks(&R);

    const double Ouverture500 = R.Lire("opening/500/manual_time");
    const double Lecture500 = R.Lire("reading/500/manual_time");
    std::printf("\nusers   opening/opening(500)   reading/reading(500)   opening - reading (ms)\n");
    for (int N : Tailles) {
        const double O = R.Lire("opening/" + std::to_string(N) + "/manual_time");
        const double L = R.Lire("reading/" + std::to_string(N) + "/manual_time");
        std::printf("%6d   %20.2f   %20.2f   %22.3f\n", N, Ouverture500 > 0 ? O / Ouverture500 : 0.0,
                    Lecture500 > 0 ? L / Lecture500 : 0.0, O - L);
    }
    benchmark::Shutdown();
    return 0;
}
