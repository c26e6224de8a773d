/*
 * Tests FichierVerrouille, which opens a file with an access mode and a share mode. It returns an
 * Ouverture whose resultat says whether the file opened or was busy, absent, refused or not a
 * regular file, with an errno in erreur and the open file in fichier. Each test works in its own
 * temporary directory and checks outcomes on the file system. Openings in one process must exclude
 * each other as the share modes say, a lock lasts as long as its holder, and creation only empties
 * a file it can hold. Links, FIFOs, directories and devices are refused without being followed or
 * blocking, and file operations report what they did, even when system calls are made to fail.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FichierVerrouille.h"
#include "support/Fichiers.h"

namespace {

using orvane::platform::FichierVerrouille;
using Acces = FichierVerrouille::Acces;
using Partage = FichierVerrouille::Partage;
using Resultat = FichierVerrouille::Resultat;

// Each test gets its own temporary directory. Creer always writes the same name, partage.dat, and
// returns its path, so two calls in one test address one file.
class FichierVerrouilleTest : public testing::Test {
protected:
    QString Creer(const QByteArray& contenu)
    {
        const QString chemin = dossier_.filePath(QStringLiteral("partage.dat"));
        // EXPECT, not ASSERT: a fatal assertion needs a function returning void, and this one
        // returns the path.
        EXPECT_TRUE(orvane::test::EcrireFichier(chemin, contenu));
        return chemin;
    }

    static QByteArray Contenu(const QString& chemin) { return orvane::test::LireFichier(chemin); }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed, so no
    // file outlives a test.
    QTemporaryDir dossier_;
};

// Two openings in one process must exclude one another as two processes do:
// the server holds the control file while its own code opens it again.
TEST_F(FichierVerrouilleTest, OpeningsInOneProcessExcludeAsTheShareModesSay)
{
    struct Cas {
        const char* nom;
        Acces premierAcces;
        Partage premier;
        Acces secondAcces;
        Partage second;
        Resultat attendu;
    };
    // The share mode decides, not the access. Two sharing openings coexist even when the second
    // one writes, and an exclusive read-only opening still shuts out a writer.
    const Cas cas[] = {
        {"exclusive then exclusive", Acces::LectureEcriture, Partage::Exclusif, Acces::LectureEcriture,
         Partage::Exclusif, Resultat::Occupe},
        {"exclusive then shared", Acces::LectureEcriture, Partage::Exclusif, Acces::Lecture, Partage::Partage,
         Resultat::Occupe},
        {"shared then exclusive", Acces::Lecture, Partage::Partage, Acces::LectureEcriture, Partage::Exclusif,
         Resultat::Occupe},
        {"shared then shared", Acces::Lecture, Partage::Partage, Acces::LectureEcriture, Partage::Partage,
         Resultat::Ouvert},
        {"read-only exclusive then writer", Acces::Lecture, Partage::Exclusif, Acces::LectureEcriture,
         Partage::Exclusif, Resultat::Occupe},
    };
    const QString chemin = Creer("abc");
    // premier and second are destroyed at the end of each pass, which releases the file before the
    // next case opens it again.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto premier = FichierVerrouille::Ouvrir(chemin, c.premierAcces, c.premier);
        ASSERT_EQ(premier.resultat, Resultat::Ouvert);
        auto second = FichierVerrouille::Ouvrir(chemin, c.secondAcces, c.second);
        EXPECT_EQ(second.resultat, c.attendu);
        // fichier is set exactly when the result is Ouvert.
        EXPECT_EQ(second.fichier != nullptr, c.attendu == Resultat::Ouvert);
    }
}

TEST_F(FichierVerrouilleTest, ClosingReleasesTheFile)
{
    const QString chemin = Creer("abc");
    {
        auto premier = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
        ASSERT_EQ(premier.resultat, Resultat::Ouvert);
        // Another descriptor of the same file opening and closing must not
        // drop our lock, as it would with process-wide locks.
        QFile autre(chemin);
        // The QFile opens a descriptor of its own on the same path and closes it while premier is
        // still held.
        ASSERT_TRUE(autre.open(QIODevice::ReadOnly));
        autre.close();
        // The exclusive lock survives that close, so a second exclusive opening is still busy.
        EXPECT_EQ(FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif).resultat,
                  Resultat::Occupe);
    }
    // premier left scope with the block, so the same exclusive opening now succeeds.
    EXPECT_EQ(FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif).resultat,
              Resultat::Ouvert);
}

TEST_F(FichierVerrouilleTest, FinalFailuresAreToldFromABusyFile)
{
    struct Cas {
        const char* nom;
        QString chemin;
        Resultat attendu;
    };
    const QString fichier = Creer("x");
    // Each path fails for good, not because the file is busy. A missing file, a missing directory,
    // a regular file used as a directory and the empty path all count as Absent, and a directory
    // counts as PasUnFichierOrdinaire.
    const Cas cas[] = {
        {"missing file", dossier_.filePath(QStringLiteral("absent.dat")), Resultat::Absent},
        {"missing directory", dossier_.filePath(QStringLiteral("absent/f.dat")), Resultat::Absent},
        {"a file used as a directory", fichier + QStringLiteral("/f.dat"), Resultat::Absent},
        {"empty path", QString(), Resultat::Absent},
        {"a directory", dossier_.path(), Resultat::PasUnFichierOrdinaire},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto ouverture = FichierVerrouille::Ouvrir(c.chemin, Acces::LectureEcriture, Partage::Exclusif);
        EXPECT_EQ(ouverture.resultat, c.attendu);
        // A final failure always comes with a nonzero errno and no file.
        EXPECT_NE(ouverture.erreur, 0);
        EXPECT_EQ(ouverture.fichier, nullptr);
    }
    // Opening a missing file must not create it.
    EXPECT_FALSE(QFile::exists(dossier_.filePath(QStringLiteral("absent.dat"))));
}

// Opens on a thread of its own: an opening that waits for a FIFO's peer
// would wait for ever, so after a few seconds the test becomes that peer,
// which lets the opening return, and fails.
FichierVerrouille::Ouverture SansAttendre(const std::function<FichierVerrouille::Ouverture()>& Ouvrir,
                                          const QString& fifo)
{
    // launch::async forces a new thread, so an opening that blocks stalls only that thread and the
    // wait below can time out.
    auto resultat = std::async(std::launch::async, Ouvrir);
    if (resultat.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "the opening waits";
        // On Linux, opening the FIFO read-write and non-blocking returns at once. It gives the
        // waiting opening the peer it needs, so the thread can finish.
        const int pair = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        // get() waits for the thread's opening to return. The peer descriptor is closed only after
        // that, so the peer is there while the opening completes.
        auto ouverture = resultat.get();
        if (pair >= 0)
            ::close(pair);
        return ouverture;
    }
    return resultat.get();
}

// Whether any descriptor of this process on chemin was left non-blocking.
bool DescripteurNonBloquant(const QString& chemin)
{
    // Only descriptors 0 to 1023 are checked. Any number that is not open, or whose path is not
    // chemin, is passed over.
    for (int descripteur = 0; descripteur < 1024; ++descripteur) {
        if (orvane::test::CheminDuDescripteur(descripteur) != chemin)
            continue;
        // F_GETFL reads the file status flags, where O_NONBLOCK lives. A failed call returns a
        // negative value and is skipped.
        const int drapeaux = ::fcntl(descripteur, F_GETFL);
        if (drapeaux >= 0 && (drapeaux & O_NONBLOCK))
            return true;
    }
    return false;
}

// A name shared with other users must not lead our writes to another file,
// nor hang us: only a regular file is opened, never through a link, and
// anything else is refused at once, for every kind of opening.
TEST_F(FichierVerrouilleTest, OnlyARegularFileIsOpenedAndNeverThroughALink)
{
    // The link points to this regular file, so any write or truncation through the link would show
    // in its content.
    const QString cible = dossier_.filePath(QStringLiteral("cible.dat"));
    ASSERT_TRUE(orvane::test::EcrireFichier(cible, "contenu de la cible"));
    const QString lien = dossier_.filePath(QStringLiteral("lien.dat"));
    ASSERT_TRUE(QFile::link(cible, lien));
    const QString absente = dossier_.filePath(QStringLiteral("absente.dat"));
    const QString lienMort = dossier_.filePath(QStringLiteral("lien-mort.dat"));
    // A dangling link: creating through it would make absente appear.
    ASSERT_TRUE(QFile::link(absente, lienMort));
    const QString fifo = dossier_.filePath(QStringLiteral("tube.dat"));
    // Opening a FIFO for reading or writing alone blocks until a peer appears, and SansAttendre
    // catches that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Cas {
        const char* nom;
        QString chemin;
        int erreur; // 0: any
    };
    // Both links must fail with ELOOP, the dangling one too. Following that link would find no
    // file at all, so ELOOP shows the name is refused as a link before any target is looked up.
    const Cas cas[] = {
        {"a link to a regular file", lien, ELOOP},
        {"a dangling link", lienMort, ELOOP},
        {"a FIFO", fifo, 0},
        {"a directory", dossier_.path(), EISDIR},
        {"a device", QStringLiteral("/dev/null"), 0},
    };
    // Every access is tried for both opening and creation. The one exception is creation with
    // read-only access, which is refused on its own grounds.
    const Acces acces[] = {Acces::Lecture, Acces::Ecriture, Acces::LectureEcriture};
    for (const Cas& c : cas) {
        for (const Acces a : acces) {
            for (const bool creer : {false, true}) {
                if (creer && a == Acces::Lecture)
                    continue;
                SCOPED_TRACE(std::string(c.nom) + ", access " + std::to_string(static_cast<int>(a)) +
                             (creer ? ", creation" : ", opening"));
                // SansAttendre turns a FIFO opening that blocks into a test failure instead of a
                // hang.
                const auto ouverture = SansAttendre(
                    [&] {
                        return creer ? FichierVerrouille::Creer(c.chemin, a, Partage::Exclusif)
                                     : FichierVerrouille::Ouvrir(c.chemin, a, Partage::Exclusif);
                    },
                    fifo);
                // Whatever the access and the kind of opening, each of these names gives
                // PasUnFichierOrdinaire and no file.
                EXPECT_EQ(ouverture.resultat, Resultat::PasUnFichierOrdinaire);
                if (c.erreur != 0) {
                    EXPECT_EQ(ouverture.erreur, c.erreur);
                }
                EXPECT_EQ(ouverture.fichier, nullptr);
            }
        }
    }
    // The target's content is whole, so no opening through the link truncated or wrote to it.
    EXPECT_EQ(Contenu(cible), QByteArray("contenu de la cible"));
    EXPECT_FALSE(QFile::exists(absente)) << "nothing is created through a link";

    // A regular file is still opened, and not left non-blocking.
    auto ouverture = FichierVerrouille::Ouvrir(cible, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(ouverture.resultat, Resultat::Ouvert);
    // After all those refusals, a regular file still opens. Its descriptor must not keep
    // O_NONBLOCK, which would change how its reads and writes behave.
    EXPECT_FALSE(DescripteurNonBloquant(cible));
}

TEST_F(FichierVerrouilleTest, CreationEmptiesOnlyAFileItCanHold)
{
    const QString chemin = Creer("contenu d'un autre");
    {
        // While another opening holds the file, creation is busy and must not empty the file
        // first.
        auto detenteur = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
        ASSERT_EQ(detenteur.resultat, Resultat::Ouvert);
        EXPECT_EQ(FichierVerrouille::Creer(chemin, Acces::LectureEcriture, Partage::Exclusif).resultat,
                  Resultat::Occupe);
        EXPECT_EQ(Contenu(chemin), QByteArray("contenu d'un autre"));
    }
    // Once the holder is gone, creation empties the existing file to size 0.
    auto creation = FichierVerrouille::Creer(chemin, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(creation.resultat, Resultat::Ouvert);
    EXPECT_EQ(creation.fichier->Taille(), 0);
    // Closes the created file, which releases its lock.
    creation.fichier.reset();

    const QString nouveau = dossier_.filePath(QStringLiteral("nouveau.dat"));
    auto neuf = FichierVerrouille::Creer(nouveau, Acces::Ecriture, Partage::Exclusif);
    ASSERT_EQ(neuf.resultat, Resultat::Ouvert);
    // Creer makes a file that did not exist.
    EXPECT_TRUE(QFile::exists(nouveau));
    // Creating with read-only access gives Refuse, not Occupe, even though neuf still holds the
    // file exclusively.
    EXPECT_EQ(FichierVerrouille::Creer(nouveau, Acces::Lecture, Partage::Exclusif).resultat, Resultat::Refuse);
}

// Emptying takes the file to itself whatever share the creator asks for, and
// only then holds the file with that share.
TEST_F(FichierVerrouilleTest, CreationWithAnyShareLeavesAHeldFileWhole)
{
    struct Cas {
        const char* nom;
        Acces detenteurAcces;
        Partage detenteur;
        Acces createurAcces;
        Partage createur;
    };
    // Some pairings would pass on share modes alone, such as a sharing reader with a sharing
    // creator. Even so, every case must find creation busy while the holder exists.
    const Cas cas[] = {
        {"exclusive holder, sharing writer", Acces::LectureEcriture, Partage::Exclusif, Acces::Ecriture,
         Partage::Partage},
        {"exclusive holder, sharing reader-writer", Acces::LectureEcriture, Partage::Exclusif,
         Acces::LectureEcriture, Partage::Partage},
        {"sharing reader, sharing writer", Acces::Lecture, Partage::Partage, Acces::Ecriture, Partage::Partage},
        {"sharing reader, sharing reader-writer", Acces::Lecture, Partage::Partage, Acces::LectureEcriture,
         Partage::Partage},
        {"sharing reader, exclusive writer", Acces::Lecture, Partage::Partage, Acces::Ecriture, Partage::Exclusif},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The content is rewritten on each pass, because the previous pass emptied this same file.
        const QString chemin = Creer("contenu d'un autre");
        {
            auto detenteur = FichierVerrouille::Ouvrir(chemin, c.detenteurAcces, c.detenteur);
            ASSERT_EQ(detenteur.resultat, Resultat::Ouvert);
            auto creation = FichierVerrouille::Creer(chemin, c.createurAcces, c.createur);
            // Creation is busy even for a sharing reader and a sharing creator, and the content
            // stays whole.
            EXPECT_EQ(creation.resultat, Resultat::Occupe);
            EXPECT_EQ(creation.fichier, nullptr);
            EXPECT_EQ(Contenu(chemin), QByteArray("contenu d'un autre"));
        }

        auto creation = FichierVerrouille::Creer(chemin, c.createurAcces, c.createur);
        ASSERT_EQ(creation.resultat, Resultat::Ouvert);
        EXPECT_EQ(Contenu(chemin), QByteArray());
        // Once emptied, the file is held with the share asked for.
        const Resultat lecteurAttendu = c.createur == Partage::Partage ? Resultat::Ouvert : Resultat::Occupe;
        EXPECT_EQ(FichierVerrouille::Ouvrir(chemin, Acces::Lecture, Partage::Partage).resultat, lecteurAttendu);
    }
}

// A new file is held before anything is written to it, and a name that is
// taken, even by a dangling symbolic link, is left alone.
TEST_F(FichierVerrouilleTest, CreatingANewFileHoldsItAndNeverTakesAnExistingName)
{
    const QString nouveau = dossier_.filePath(QStringLiteral("nouveau.dat"));
    // CreerNouveau makes the file and holds it at once. Its size is 0, and its exclusive hold
    // makes a sharing reader busy.
    auto creation = FichierVerrouille::CreerNouveau(nouveau, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(creation.resultat, Resultat::Ouvert);
    EXPECT_EQ(creation.fichier->Taille(), 0);
    EXPECT_EQ(FichierVerrouille::Ouvrir(nouveau, Acces::Lecture, Partage::Partage).resultat, Resultat::Occupe);

    const QString existant = Creer("contenu d'un autre");
    const QString lien = dossier_.filePath(QStringLiteral("lien.dat"));
    ASSERT_TRUE(QFile::link(dossier_.filePath(QStringLiteral("cible-absente")), lien));
    // The three names are an existing file, a dangling link and the file just created. Each name
    // is taken, so each is refused with EEXIST and no file.
    for (const QString& chemin : {existant, lien, nouveau}) {
        SCOPED_TRACE(chemin.toStdString());
        auto refus = FichierVerrouille::CreerNouveau(chemin, Acces::LectureEcriture, Partage::Exclusif);
        EXPECT_EQ(refus.resultat, Resultat::Refuse);
        EXPECT_EQ(refus.erreur, EEXIST);
        EXPECT_EQ(refus.fichier, nullptr);
    }
    EXPECT_EQ(Contenu(existant), QByteArray("contenu d'un autre"));
    // The link was not followed: its missing target was not created.
    EXPECT_FALSE(QFile::exists(dossier_.filePath(QStringLiteral("cible-absente"))));
    // A new file cannot be created for reading only.
    EXPECT_EQ(FichierVerrouille::CreerNouveau(dossier_.filePath(QStringLiteral("lecture.dat")), Acces::Lecture,
                                              Partage::Exclusif)
                  .resultat,
              Resultat::Refuse);
}

TEST_F(FichierVerrouilleTest, RemovingANameRemovesOnlyTheFileItStillNames)
{
    const QString chemin = Creer("a moi");
    auto mien = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(mien.resultat, Resultat::Ouvert);

    // Another program puts a file of its own at the name.
    const QString autre = dossier_.filePath(QStringLiteral("autre.dat"));
    ASSERT_TRUE(orvane::test::EcrireFichier(autre, "a un autre"));
    // rename replaces the name in one step. chemin now names the other program's file, while mien
    // still holds the old one.
    ASSERT_EQ(::rename(QFile::encodeName(autre).constData(), QFile::encodeName(chemin).constData()), 0);
    // mien's file no longer has that name, so SupprimerNom returns false and the other file stays.
    EXPECT_FALSE(mien.fichier->SupprimerNom(chemin));
    EXPECT_EQ(Contenu(chemin), QByteArray("a un autre"));

    // This exclusive opening succeeds although mien still holds its file exclusively. That lock is
    // on the old file, not on the one now at the name.
    auto sien = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(sien.resultat, Resultat::Ouvert);
    // sien holds the file the name still designates, so the name is removed.
    EXPECT_TRUE(sien.fichier->SupprimerNom(chemin));
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_FALSE(sien.fichier->SupprimerNom(chemin)) << "nothing left to remove";
}

TEST_F(FichierVerrouilleTest, FlushingReachesTheFileThroughItsOwnDescriptor)
{
    const QString chemin = Creer("");
    // Creer("") made an empty file, so the seven bytes written are the whole content.
    auto ouverture = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(ouverture.resultat, Resultat::Ouvert);
    ASSERT_EQ(ouverture.fichier->Ecrire("donnees", 7), 7);
    // The flush goes through the opening's own descriptor. The bytes are then read back from the
    // path while the lock is still held.
    EXPECT_TRUE(ouverture.fichier->Synchroniser());
    EXPECT_EQ(Contenu(chemin), QByteArray("donnees"));
    EXPECT_EQ(FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif).resultat,
              Resultat::Occupe)
        << "flushing keeps the lock";
    ouverture.fichier.reset();

    // Creer rewrites partage.dat as "x". A read-only sharing opening can be flushed too.
    auto lecture = FichierVerrouille::Ouvrir(Creer("x"), Acces::Lecture, Partage::Partage);
    ASSERT_EQ(lecture.resultat, Resultat::Ouvert);
    EXPECT_TRUE(lecture.fichier->Synchroniser());
}

TEST_F(FichierVerrouilleTest, ReadsWritesAndSeeksReportWhatTheyDid)
{
    const QString chemin = Creer("0123456789");
    auto ouverture = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(ouverture.resultat, Resultat::Ouvert);
    FichierVerrouille& f = *ouverture.fichier;

    char tampon[16] = {};
    // Reading four bytes leaves the position at 4. Seeking 2 back from the end gives 10 - 2 = 8,
    // so a read of 16 returns the last 2 bytes and the next read returns 0 at the end.
    EXPECT_EQ(f.Lire(tampon, 4), 4);
    EXPECT_EQ(QByteArray(tampon, 4), QByteArray("0123"));
    EXPECT_EQ(f.Positionner(-2, FichierVerrouille::Origine::Fin), 8);
    EXPECT_EQ(f.Lire(tampon, 16), 2);
    EXPECT_EQ(f.Lire(tampon, 16), 0);
    // A seek before the start fails with -1 and leaves the position where it was, at 10.
    EXPECT_EQ(f.Positionner(-1, FichierVerrouille::Origine::Debut), -1);
    EXPECT_EQ(f.Position(), 10);
    EXPECT_EQ(f.Positionner(3, FichierVerrouille::Origine::Debut), 3);
    // 3 from the start, then 2 more from there, gives 5. Writing 8 bytes there ends at 5 + 8 = 13,
    // which becomes the size.
    EXPECT_EQ(f.Positionner(2, FichierVerrouille::Origine::Courante), 5);
    EXPECT_EQ(f.Ecrire("abcdefgh", 8), 8);
    EXPECT_EQ(f.Taille(), 13);
    // Truncating to 4 succeeds and a negative length is refused. After the close, the file holds
    // "0123".
    EXPECT_TRUE(f.Tronquer(4));
    EXPECT_FALSE(f.Tronquer(-1));
    ouverture.fichier.reset();
    EXPECT_EQ(Contenu(chemin), QByteArray("0123"));

    auto lecture = FichierVerrouille::Ouvrir(chemin, Acces::Lecture, Partage::Partage);
    ASSERT_EQ(lecture.resultat, Resultat::Ouvert);
    // A read-only opening writes nothing and reports 0.
    EXPECT_EQ(lecture.fichier->Ecrire("zz", 2), 0);
}

// A file read under another file's lock: no lock of its own, and only a
// regular file, reached without a link and without waiting on a pipe.
TEST_F(FichierVerrouilleTest, AFileWithoutALockOfItsOwnOpensOnlyWhenItIsARegularFile)
{
    const QString chemin = Creer("journal");
    auto ouverture = FichierVerrouille::OuvrirSansVerrou(chemin);
    ASSERT_EQ(ouverture.resultat, Resultat::Ouvert);
    char tampon[8] = {};
    // Reading asks for 8 bytes and gets the 7 of "journal". The exclusive opening beside it
    // succeeds, which shows this opening took no lock.
    EXPECT_EQ(ouverture.fichier->Lire(tampon, 8), 7);
    EXPECT_EQ(FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif).resultat,
              Resultat::Ouvert);

    const QByteArray lien = QFile::encodeName(dossier_.filePath(QStringLiteral("lien")));
    ASSERT_EQ(::symlink(QFile::encodeName(chemin).constData(), lien.constData()), 0);
    const QByteArray tube = QFile::encodeName(dossier_.filePath(QStringLiteral("tube")));
    ASSERT_EQ(::mkfifo(tube.constData(), 0600), 0);
    struct Cas {
        const char* nom;
        QString chemin;
        Resultat attendu;
    };
    // Even a link to an existing regular file is refused, as are a pipe and a directory. Only a
    // missing name gives Absent.
    const Cas cas[] = {
        {"link", QFile::decodeName(lien), Resultat::PasUnFichierOrdinaire},
        {"pipe", QFile::decodeName(tube), Resultat::PasUnFichierOrdinaire},
        {"directory", dossier_.path(), Resultat::PasUnFichierOrdinaire},
        {"missing", dossier_.filePath(QStringLiteral("absent")), Resultat::Absent},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(FichierVerrouille::OuvrirSansVerrou(c.chemin).resultat, c.attendu);
    }
}

// Truncations, removals and directory flushes fail, or stop, where a test
// says, as reads, writes and flushes of files do.
TEST_F(FichierVerrouilleTest, TruncationsRemovalsAndDirectoryFlushesGoThroughTheSystemCallsInPlace)
{
    // static so the lambdas without captures can reach it. It is cleared first because a static
    // keeps its value from an earlier run of the test.
    static std::string appels;
    appels.clear();
    // Matching the calls below to the expected "TUUS": truncation reaches the hook that records T,
    // both removals the one that records U, and the directory flush the one that records S. Each
    // hook fails with its own errno.
    orvane::test::AppelsTemporaires refus({{},
                                          {},
                                          [](int) {
                                              appels += 'S';
                                              errno = EIO;
                                              return -1;
                                          },
                                          [](int, off_t) {
                                              appels += 'T';
                                              errno = EFBIG;
                                              return -1;
                                          },
                                          [](const char*) {
                                              appels += 'U';
                                              errno = EACCES;
                                              return -1;
                                          }});
    const QString chemin = Creer("0123456789");
    auto ouverture = FichierVerrouille::Ouvrir(chemin, Acces::LectureEcriture, Partage::Exclusif);
    ASSERT_EQ(ouverture.resultat, Resultat::Ouvert);
    EXPECT_FALSE(ouverture.fichier->Tronquer(4));
    EXPECT_FALSE(ouverture.fichier->SupprimerNom(chemin));
    // SupprimerFichier goes through the same removal hook as SupprimerNom and records the second
    // U.
    EXPECT_FALSE(orvane::platform::SupprimerFichier(chemin));
    EXPECT_FALSE(orvane::platform::SynchroniserRepertoire(dossier_.path()));
    EXPECT_EQ(errno, EIO) << "the flush's own failure, after the directory is closed";
    EXPECT_EQ(appels, "TUUS");
    // Neither the failed truncation nor the failed removals touched the file.
    EXPECT_EQ(Contenu(chemin), QByteArray("0123456789"));
}

} // namespace
