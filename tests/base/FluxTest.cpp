/*
 * Tests the stream layer when files are opened with exclusive sharing. It covers opening, waiting
 * on a held file, creating, positioning, reading, writing, flushing and closing. Each call leaves
 * its outcome in the globals StatutFlux and ErreurFlux, so tests read them right after the call.
 * Contention comes from Detenteur, which runs the DetenteurVerrou helper as a separate process.
 * Its first output line reports whether it took the file ("pris") or found it held ("occupe").
 * Every fixture writes its files into its own fresh temporary directory.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "base/Flux.h"
#include "support/Fichiers.h"

namespace {

using namespace std::chrono_literals;
using orvane::AttenteMaximaleFlux;
using orvane::CreerFlux;
using orvane::EcrireFlux;
using orvane::ErreurFlux;
using orvane::FermerFlux;
using orvane::LireFlux;
using orvane::OuvrirFlux;
using orvane::OuvrirFluxAttente;
using orvane::PositionnerFlux;
using orvane::StatutFlux;
using orvane::TypeFlux;

// Read-write access combined with exclusive sharing. It is used for every opening that should
// behave like a network workstation's.
constexpr std::int32_t ModeReseau = orvane::ModeLectureEcriture | orvane::PartageExclusif; // 18

// Another program of the network holding the control file: a separate process,
// so that the test sees what a workstation would make the server see.
class Detenteur {
public:
    // The constructor only starts the helper with the path, the word exclusif and the hold time;
    // it does not wait. Callers must read Reponse before relying on the file being held.
    Detenteur(const QString& chemin, int dureeMs)
    {
        processus_.setProgram(QStringLiteral(ORVANE_TEST_PROGRAMS "/DetenteurVerrou"));
        processus_.setArguments({chemin, QStringLiteral("exclusif"), QString::number(dureeMs)});
        processus_.start();
    }

    // A helper still running is given a newline on its input and five seconds to end before it is
    // killed. The final wait collects the process either way, so no child outlives the object.
    ~Detenteur()
    {
        if (processus_.state() != QProcess::NotRunning) {
            processus_.write("\n");
            if (!processus_.waitForFinished(5000))
                processus_.kill();
            processus_.waitForFinished();
        }
    }

    // The holder's first line: "pris" once it holds the file.
    QByteArray Reponse()
    {
        // Waits in slices of up to ten seconds until a whole line has arrived. If a slice passes
        // with no data, the loop stops and readLine returns whatever is there, possibly nothing,
        // so a silent helper fails the comparison instead of hanging.
        while (!processus_.canReadLine() && processus_.waitForReadyRead(10000)) {
        }
        return processus_.readLine().trimmed();
    }

    bool Fin(int attenteMs) { return processus_.waitForFinished(attenteMs); }

private:
    QProcess processus_;
};

class FluxTest : public testing::Test {
protected:
    // StatutFlux is shared by all calls, so it is reset here to keep one test's outcome from
    // showing in the next.
    void SetUp() override { StatutFlux = 0; }

    // Always writes to the same name, Orvane.Aut, so a second call within one test overwrites the
    // first file.
    QString Fichier(const QByteArray& contenu)
    {
        const QString chemin = dossier_.filePath(QStringLiteral("Orvane.Aut"));
        EXPECT_TRUE(orvane::test::EcrireFichier(chemin, contenu));
        return chemin;
    }

    static QByteArray Contenu(const QString& chemin) { return orvane::test::LireFichier(chemin); }

    QTemporaryDir dossier_;
};

TEST_F(FluxTest, OpeningStatuses)
{
    struct Cas {
        const char* nom;
        bool fichierPresent;
        bool detenu;
        int detenuMs; // the holder lets go after this, or when told when < 0
        bool attendre;
        std::int32_t statut;
        // auPlusTot and auPlusTard bound the time the opening may take.
        std::chrono::milliseconds auPlusTot;
        std::chrono::milliseconds auPlusTard;
    };
    // In the last row the helper lets go after 700 ms, so a waiting opening must take at least 300
    // ms and then succeed. The busy row without waiting must fail with status 1 within 2 s.
    const Cas cas[] = {
        {"free file", true, false, 0, false, 0, 0ms, 2s},
        {"missing file", false, false, 0, false, 1, 0ms, 2s},
        {"missing file, waiting: fails at once", false, false, 0, true, 1, 0ms, 2s},
        {"busy file, not waiting: one try", true, true, -1, false, 1, 0ms, 2s},
        {"busy file, waiting: opened once released", true, true, 700, true, 0, 300ms, 8s},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The missing-file path is never written, so the opening meets no file at all.
        const QString chemin = c.fichierPresent ? Fichier("contenu") : dossier_.filePath(QStringLiteral("absent"));
        std::unique_ptr<Detenteur> detenteur;
        if (c.detenu) {
            detenteur = std::make_unique<Detenteur>(chemin, c.detenuMs);
            // The opening starts only once the helper reports it holds the file; otherwise the
            // busy rows could find the file free.
            ASSERT_EQ(detenteur->Reponse(), QByteArray("pris"));
        }
        TypeFlux flux;
        // Seeding the status with the opposite of the expected value proves the call writes it: an
        // expected 0 starts from 1, and an expected 1 starts from 0.
        StatutFlux = 1 - c.statut;
        QElapsedTimer chrono;
        chrono.start();
        OuvrirFluxAttente(chemin, ModeReseau, 1, c.attendre, flux);
        const std::chrono::milliseconds duree(chrono.elapsed());
        EXPECT_EQ(StatutFlux, c.statut);
        // A stream object must exist exactly when the status is 0.
        EXPECT_EQ(flux.Flux != nullptr, c.statut == 0);
        EXPECT_GE(duree, c.auPlusTot);
        EXPECT_LE(duree, c.auPlusTard);
        if (c.statut == 0) {
            EXPECT_EQ(flux.Mode, ModeReseau);
            EXPECT_EQ(flux.TailleRecord, 1);
        }
        EXPECT_EQ(QFile::exists(chemin), c.fichierPresent) << "an opening must never create the file";
        // Called on every row, failed openings included, where there is no stream to close.
        FermerFlux(flux);
    }
}

TEST_F(FluxTest, WaitingEndsAfterItsBound)
{
    const QString chemin = Fichier("contenu");
    Detenteur detenteur(chemin, -1);
    ASSERT_EQ(detenteur.Reponse(), QByteArray("pris"));

    TypeFlux flux;
    QElapsedTimer chrono;
    chrono.start();
    // With a 600 ms bound on a file held until told, the opening returns Occupe after at least 600
    // ms and well under 3 s. That result differs from the PasUnFichierOrdinaire refusal in the
    // next test.
    EXPECT_EQ(OuvrirFluxAttente(chemin, ModeReseau, 1, true, flux, 600ms),
              orvane::platform::FichierVerrouille::Resultat::Occupe)
        << "still held: the caller can tell it from a refusal";
    EXPECT_EQ(StatutFlux, 1);
    EXPECT_EQ(flux.Flux, nullptr);
    EXPECT_GE(chrono.elapsed(), 600);
    EXPECT_LT(chrono.elapsed(), 3000);
    EXPECT_GE(AttenteMaximaleFlux, 5s) << "the bound must outlast a workstation's transaction";
}

// The wait sleeps between tries: a server that spun while a workstation holds
// the file would take a processor from the workstation it waits for.
TEST_F(FluxTest, WaitingSleepsBetweenTries)
{
    const QString chemin = Fichier("contenu");
    Detenteur detenteur(chemin, -1);
    ASSERT_EQ(detenteur.Reponse(), QByteArray("pris"));

    // Adds the user and system processor time of the calling thread only, in microseconds. The
    // helper process and any other thread therefore do not count.
    const auto TempsProcesseur = [] {
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        return std::chrono::microseconds(usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec +
                                         usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec);
    };
    TypeFlux flux;
    const auto avant = TempsProcesseur();
    OuvrirFluxAttente(chemin, ModeReseau, 1, true, flux, 1000ms);
    const auto utilise = TempsProcesseur() - avant;
    EXPECT_EQ(StatutFlux, 1);
    // Over a one-second wait, less than 250 ms of processor time shows the thread slept for most
    // of it.
    EXPECT_LT(utilise, 250ms);
}

TEST_F(FluxTest, ARefusedOpeningIsNotWaitedForAndKeepsItsCause)
{
    TypeFlux flux;
    QElapsedTimer chrono;
    chrono.start();
    // A directory is refused at once even with waiting on: PasUnFichierOrdinaire, EISDIR in
    // ErreurFlux, and under one second.
    EXPECT_EQ(OuvrirFluxAttente(dossier_.path(), ModeReseau, 1, true, flux),
              orvane::platform::FichierVerrouille::Resultat::PasUnFichierOrdinaire);
    EXPECT_EQ(StatutFlux, 1);
    EXPECT_EQ(ErreurFlux, EISDIR);
    EXPECT_LT(chrono.elapsed(), 1000);

    OuvrirFlux(Fichier("contenu"), ModeReseau, 1, flux);
    EXPECT_EQ(StatutFlux, 0);
    // A successful call clears ErreurFlux, so it only ever describes the latest call.
    EXPECT_EQ(ErreurFlux, 0);
    FermerFlux(flux);
    // Creating inside a directory that does not exist fails with ENOENT.
    CreerFlux(dossier_.filePath("absent/f.dat"), ModeReseau, 1, flux);
    EXPECT_EQ(StatutFlux, 1);
    EXPECT_EQ(ErreurFlux, ENOENT);
}

// Within one program, two openings exclude each other as two programs do.
TEST_F(FluxTest, SecondOpeningInTheSameProgramIsRefused)
{
    const QString chemin = Fichier("contenu");
    TypeFlux premier;
    OuvrirFlux(chemin, ModeReseau, 1, premier);
    ASSERT_EQ(StatutFlux, 0);
    TypeFlux second;
    // While the first stream holds the file, a second opening from this same process fails just as
    // one from another process would.
    OuvrirFlux(chemin, ModeReseau, 1, second);
    EXPECT_EQ(StatutFlux, 1);
    EXPECT_EQ(second.Flux, nullptr);
    FermerFlux(premier);
    // Once the first stream is closed, the same TypeFlux that failed can open the file.
    OuvrirFlux(chemin, ModeReseau, 1, second);
    EXPECT_EQ(StatutFlux, 0);
}

TEST_F(FluxTest, CreationEmptiesAFreeFileAndLeavesAHeldOneWhole)
{
    const QString chemin = Fichier("ancien contenu");
    {
        // The helper holds the file for the whole block; its destructor releases it at the closing
        // brace.
        Detenteur detenteur(chemin, -1);
        ASSERT_EQ(detenteur.Reponse(), QByteArray("pris"));
        // Whatever share the creator would hold the file with afterwards.
        for (std::int32_t mode :
             {ModeReseau, orvane::ModeEcriture | orvane::PartageLibre,
              orvane::ModeLectureEcriture | orvane::PartageRefusEcriture, orvane::ModeLecture | orvane::PartageLibre,
              orvane::ModeCreation}) {
            SCOPED_TRACE(mode);
            TypeFlux flux;
            StatutFlux = 0;
            // For every mode, those that allow sharing included, creating over a file another
            // process holds must fail and leave its content as it was.
            CreerFlux(chemin, mode, 1, flux);
            EXPECT_EQ(StatutFlux, 1);
            EXPECT_EQ(flux.Flux, nullptr);
            EXPECT_EQ(Contenu(chemin), QByteArray("ancien contenu"));
        }
    }

    TypeFlux flux;
    // The helper has ended, so creation now succeeds and truncates the existing file to nothing.
    CreerFlux(chemin, ModeReseau, 1, flux);
    ASSERT_EQ(StatutFlux, 0);
    EXPECT_EQ(Contenu(chemin), QByteArray());
    // Left open exclusively, as asked.
    Detenteur autre(chemin, 0);
    EXPECT_EQ(autre.Reponse(), QByteArray("occupe"));
    FermerFlux(flux);

    const QString neuf = dossier_.filePath(QStringLiteral("neuf.dat"));
    for (std::int32_t mode : {ModeReseau, orvane::ModeLecture | orvane::PartageLibre, orvane::ModeCreation}) {
        SCOPED_TRACE(mode);
        // Rewrites Orvane.Aut each round and removes neuf.dat, so every creation makes a new empty
        // file that keeps the mode it was given.
        Fichier("x");
        QFile::remove(neuf);
        TypeFlux creation;
        CreerFlux(neuf, mode, 1, creation);
        EXPECT_EQ(StatutFlux, 0);
        ASSERT_NE(creation.Flux, nullptr);
        EXPECT_EQ(creation.Mode, mode);
        EXPECT_EQ(creation.Flux->Taille(), 0);
        FermerFlux(creation);
    }

    TypeFlux impossible;
    // The parent directory does not exist, so creation fails and leaves no stream.
    CreerFlux(dossier_.filePath(QStringLiteral("absent/neuf.dat")), ModeReseau, 1, impossible);
    EXPECT_EQ(StatutFlux, 1);
    EXPECT_EQ(impossible.Flux, nullptr);
}

TEST_F(FluxTest, PositionsReadsAndWrites)
{
    const QString chemin = Fichier("0123456789");
    TypeFlux flux;
    // Record size 3 makes positions count records: record 2 from the start is byte 6, hence the
    // read of "67".
    OuvrirFlux(chemin, ModeReseau, 3, flux);
    ASSERT_EQ(StatutFlux, 0);

    char tampon[8] = {};
    PositionnerFlux(flux, orvane::OrigineDebut, 2);
    EXPECT_EQ(LireFlux(flux, tampon, 2), 2);
    EXPECT_EQ(QByteArray(tampon, 2), QByteArray("67"));
    // The read left the position at byte 8; one record back from the current position is byte 5.
    PositionnerFlux(flux, orvane::OrigineCourante, -1);
    EXPECT_EQ(LireFlux(flux, tampon, 1), 1);
    EXPECT_EQ(tampon[0], '5');
    // One record back from the end of this 10-byte file is byte 7, so a read of 8 bytes returns
    // only the 3 that remain.
    PositionnerFlux(flux, orvane::OrigineFin, -1);
    EXPECT_EQ(LireFlux(flux, tampon, 8), 3);
    EXPECT_EQ(QByteArray(tampon, 3), QByteArray("789"));

    // Whatever the record size, record 0 from the start is byte 0.
    PositionnerFlux(flux, orvane::OrigineDebut, 0);
    // Writes "ab" over bytes 0 and 1, which held "01".
    EXPECT_EQ(EcrireFlux(flux, "ab", 2), 2);
    // A record number times the record size past 2^31 must not wrap round to
    // the start of the file.
    flux.TailleRecord = 0x10000;
    // 0x10000 records of 0x10000 bytes is 2^32, so the position must be computed in 64 bits.
    PositionnerFlux(flux, orvane::OrigineDebut, 0x10000);
    EXPECT_EQ(flux.Flux->Position(), std::int64_t{0x10000} * 0x10000);
    flux.TailleRecord = 3;
    // A length of zero or a negative length reads nothing and returns 0.
    EXPECT_EQ(LireFlux(flux, tampon, 0), 0);
    EXPECT_EQ(LireFlux(flux, tampon, -4), 0);
    FermerFlux(flux);
    EXPECT_EQ(Contenu(chemin), QByteArray("ab23456789"));

    // Without a stream nothing moves and nothing fails.
    StatutFlux = 1;
    // Closing a stream that is already closed sets StatutFlux to 0. Positioning, reading, writing
    // and flushing it afterwards return 0 or false.
    FermerFlux(flux);
    EXPECT_EQ(StatutFlux, 0);
    PositionnerFlux(flux, orvane::OrigineDebut, 1);
    EXPECT_EQ(LireFlux(flux, tampon, 1), 0);
    EXPECT_EQ(EcrireFlux(flux, "x", 1), 0);
    EXPECT_FALSE(orvane::SynchroniserFlux(flux));
}

// The control file is flushed before its lock goes: through the stream
// itself, which stays open and held.
TEST_F(FluxTest, FlushingKeepsTheStreamAndItsLock)
{
    const QString chemin = Fichier("");
    TypeFlux flux;
    OuvrirFlux(chemin, ModeReseau, 1, flux);
    ASSERT_EQ(StatutFlux, 0);
    ASSERT_EQ(EcrireFlux(flux, "enregistre", 10), 10);
    // The flush puts the data into the file while the stream stays open, so another reader already
    // sees the content.
    EXPECT_TRUE(orvane::SynchroniserFlux(flux));
    ASSERT_NE(flux.Flux, nullptr);
    EXPECT_EQ(Contenu(chemin), QByteArray("enregistre"));
    // The helper's reply occupe shows the lock survived the flush.
    Detenteur autre(chemin, 0);
    EXPECT_EQ(autre.Reponse(), QByteArray("occupe"));
    FermerFlux(flux);
}

} // namespace
