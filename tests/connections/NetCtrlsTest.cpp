/*
 * Tests the shared control file that the server and its workstations use to coordinate
 * connections. The areas covered are its byte layout, the server start that creates or cleans it,
 * transactions that read it whole and write it back, the server's pass that answers requests and
 * sweeps dead connections, a workstation's request and exit, and the machine ident kept in the
 * settings. Most tests write an exact byte image with ImageFichier, drive the code, then read the
 * file back and compare every byte. Swapped read, write and flush calls cut reads short, fail
 * writes or record their order, sharing state with the test through statics.
 */
#include "AideReseau.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/TableInd.h"
#include "components/VCLTimer.h"
#include "platform/FichierVerrouille.h"

namespace orvane::test {
namespace {

using platform::FichierVerrouille;

// ---------------------------------------------------------------------------
// Layout.

TEST(Enregistrements, FieldsSitAtTheirBytes)
{
    // A 68-byte connection record built by hand: the code's length byte at 0, the name's length
    // byte at 4, the ident double at 40, the state byte at 48 and Actif's four bytes at 64.
    // Reading it back through RecordA checks that each field sits at exactly that offset.
    QByteArray Octets(68, '\0');
    Octets[0] = 3;
    Octets[1] = 'A';
    Octets[4] = 2;
    Octets[5] = 'N';
    const double Ident = 36526.5;
    std::memcpy(Octets.data() + 40, &Ident, 8);
    Octets[48] = 4;
    // Bytes 01 02 00 00 read as a little-endian 32-bit value give 0x0201, so this checks both
    // where Actif lies and the byte order it is read in.
    const std::uint8_t Actif[4] = {0x01, 0x02, 0x00, 0x00};
    std::memcpy(Octets.data() + 64, Actif, 4);
    const TypeConnexion C = RecordA<TypeConnexion>(Octets, 0);
    EXPECT_EQ(C.Code.Longueur, 3);
    // The name's length byte says 2 but only 'N' was written, so the second character is the zero
    // left in the buffer; Octets() returns as many bytes as the length says, embedded zero
    // included.
    EXPECT_EQ(C.Nom.Octets(), std::string_view("N\0", 2));
    EXPECT_EQ(C.Ident, 36526.5);
    // State byte 4 is EtatRefuse, the same value the sweep test's table uses for refused records.
    EXPECT_EQ(C.Etat, EtatRefuse);
    EXPECT_EQ(C.Actif, 0x0201);

    // The header's words are little-endian.
    QByteArray B(112, '\0');
    // 0x34 at byte 4 and 0x12 at byte 5 read back as 0x1234, so NbUtilisateurs is a 16-bit
    // little-endian word at offset 4 of the 112-byte header.
    B[4] = 0x34;
    B[5] = 0x12;
    EXPECT_EQ(EnteteDe(B).NbUtilisateurs, 0x1234);
}

TEST(Enregistrements, ShortStringsClampTheirLengthByte)
{
    // A short string of capacity 3 is four bytes: a length byte followed by three characters,
    // which the memcpy below fills exactly.
    ChaineCourte<3> Code{};
    // The literal is split so the hex escape ends after C8; written as one literal, the escape
    // would run on into the letters. The length byte, 200, is far above the capacity of 3.
    std::memcpy(&Code, "\xC8" "ABC", 4);
    // Taille() clamps the length of 200 to the capacity, so the visible text is the three stored
    // characters and nothing beyond them.
    EXPECT_EQ(Code.Taille(), 3u);
    EXPECT_EQ(Code.Octets(), "ABC");
    EXPECT_EQ(Code.Longueur, 0xC8) << "the raw byte stays for the write-back";
    // Affecter cuts to the capacity: WXYZ keeps its first three characters, and the length byte is
    // rewritten as 3, replacing the raw 200.
    Code.Affecter("WXYZ");
    EXPECT_EQ(Code.Longueur, 3);
    EXPECT_EQ(Code.Octets(), "WXY");
}

// ---------------------------------------------------------------------------
// Start-up on the control file.

TEST_F(ReseauTest, FirstStartCreatesTheHeaderAndTheAdministrator)
{
    // The file name is joined to this directory with a slash, and the check below compares the
    // resulting path exactly.
    const QString Repertoire = Dossier.filePath("serveur");
    ASSERT_TRUE(LancerReseau(true, Repertoire, QStringLiteral("Orvane.Aut"), QStringLiteral("mulag")));
    EXPECT_EQ(NomFichierReseau, Repertoire + "/Orvane.Aut");

    QFile F(NomFichierReseau);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Octets = F.readAll();
    // 166 bytes is the 112-byte header plus one 54-byte user record, the administrator, and no
    // connection at all.
    ASSERT_EQ(Octets.size(), 166);
    // The first ten header bytes must match this image exactly, and the remaining 102 bytes up to
    // offset 112 must all be zero.
    const std::uint8_t EnTete[10] = {2, 0, 2, 0, 1, 0, 0, 0, 3, 0};
    EXPECT_TRUE(MemesOctets(Octets.constData(), EnTete, 10));
    EXPECT_EQ(Octets.mid(10, 102), QByteArray(102, '\0'));

    // UtilisateurDe takes the index of a user record, so index 0 is the record that starts right
    // after the header at offset 112.
    const TypeUtilisateur Admin = UtilisateurDe(Octets, 0);
    // The expected name field is 33 bytes: a length byte of 14, the 14 characters of
    // Administrateur, then zero padding.
    QByteArray Nom(33, '\0');
    Nom[0] = 14;
    Nom.replace(1, 14, "Administrateur");
    EXPECT_EQ(Octets.mid(112, 33), Nom);
    // The code field follows the name at 145 = 112 + 33: a length byte of 3, then QRV.
    EXPECT_EQ(Octets.mid(145, 4), QByteArray("\x03QRV", 4));
    EXPECT_EQ(Admin.Statut, StatutModification);
    // The administrator gets the password passed to LancerReseau, read back here through
    // TexteClair.
    EXPECT_EQ(TexteClair(Admin.MotDePasse), "mulag");
    // Rebuilding the whole record with the helper and comparing all 54 bytes catches any stray
    // byte that the field checks above would let through.
    const TypeUtilisateur Attendu = Utilisateur("QRV", "Administrateur", StatutModification, "mulag");
    EXPECT_EQ(Octets.mid(112), QByteArray(reinterpret_cast<const char*>(&Attendu), sizeof Attendu))
        << "every other byte of the administrator zero";

    // Nothing of the creation is left beside the file.
    EXPECT_EQ(QDir(Repertoire).entryList(QDir::Files), QStringList{"Orvane.Aut"});
    // The start leaves no transaction open, and the pass counter starts from zero.
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_EQ(CompteurPassages, 0);
}

TEST_F(ReseauTest, AdministratorGetsTheSettingsPassword)
{
    // A 15-character password is cut to its first 12 characters, so the stored one is
    // Secret123456.
    ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", QStringLiteral("Secret123456789")));
    EXPECT_EQ(TexteClair(UtilisateurDe(Lire(), 0).MotDePasse), "Secret123456") << "12 characters count";
}

TEST_F(ReseauTest, DefaultPasswordSettingIsReadMachineThenUser)
{
    // Both roots are written under the product key, so the two values differ only by their root.
    const QString Chemin = CleProduit;
    // With no value in either root, the built-in default password applies.
    EXPECT_EQ(LireMotDePasseDefaut(), "mulag");
    ObjetRegistre->EcrireValeur(TypeRacine::Utilisateur, "MotDePasseDefaut", Chemin, "parUtilisateur");
    EXPECT_EQ(LireMotDePasseDefaut(), "parUtilisateur");
    // The machine value, written after the user one, now wins: the machine root is looked up first
    // and the user root serves only when the machine has nothing.
    ObjetRegistre->EcrireValeur(TypeRacine::Machine, "MotDePasseDefaut", Chemin, "parMachine");
    EXPECT_EQ(LireMotDePasseDefaut(), "parMachine");
}

TEST_F(ReseauTest, RestartCleansADirtyFileAndKeepsItsLength)
{
    // A dirty image: header counts that match nothing, non-zero reserved bytes, a user without
    // code, a case-folded duplicate of ABC, and connections with a repeated ident, a NaN ident, an
    // infinite ident or an out-of-range state.
    ImageFichier Sale;
    Sale.Entete = {9, 8, 0, 0, 7, {}};
    std::memset(Sale.Entete.Reserve, 0xAB, sizeof Sale.Entete.Reserve);
    Sale.Utilisateurs = {Utilisateur("", "Sans code", 0), Utilisateur("ABC", "Premier", 0, "pw"),
                         Utilisateur("abc", "Doublon", 2), Utilisateur("XYZ", "Dernier", 2)};
    Sale.Connexions = {Connexion("ABC", 10.0, EtatModification, 1, 5.0), Connexion("XYZ", 10.0, EtatConsultation),
                       Connexion("XYZ", std::numeric_limits<double>::quiet_NaN(), EtatDemandeConsultation),
                       Connexion("XYZ", std::numeric_limits<double>::infinity(), EtatDemandeConsultation),
                       Connexion("XYZ", 11.0, 7)};
    // 300 bytes after the records that the start must leave in place: the cleaned image is written
    // over the front of the file, which is never shortened.
    Sale.Queue = QByteArray(300, 'q');
    const QByteArray Avant = Sale.Octets();
    Ecrire(Avant);

    ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    const QByteArray Apres = Lire();
    EXPECT_EQ(Apres.size(), Avant.size()) << "never truncated";

    ImageFichier Propre;
    // What survives: users ABC and XYZ, the first connection with ident 10, and the one in state
    // 7. The second ident 10 is a duplicate, and the NaN and infinite idents are dropped. Propre's
    // default header takes its counts from these vectors.
    Propre.Utilisateurs = {Sale.Utilisateurs[1], Sale.Utilisateurs[3]};
    Propre.Connexions = {Sale.Connexions[0], Sale.Connexions[4]};
    const QByteArray Attendu = Propre.Octets();
    EXPECT_EQ(Apres.left(Attendu.size()), Attendu);
    // The clean image is shorter than the dirty one, so everything past it is the old bytes,
    // leftover records and the q tail alike.
    EXPECT_EQ(Apres.mid(Attendu.size()), Avant.mid(Attendu.size())) << "the stale tail is left alone";
}

TEST_F(ReseauTest, StartFailsWhenTheFileCannotBeCreated)
{
    // Two directory levels are missing; the start fails with the system's ENOENT and creates
    // neither level.
    EXPECT_FALSE(LancerReseau(true, Dossier.filePath("absent/sous"), "Orvane.Aut", "mulag"));
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Creation);
    EXPECT_EQ(ErreurReseau, ENOENT);
    EXPECT_FALSE(QFile::exists(Dossier.filePath("absent")));
}

// What the first start writes: the header and the administrator.
QByteArray ImagePremierDemarrage()
{
    // The default header that Octets() builds counts one user and no connection, matching the
    // vectors.
    ImageFichier Neuf;
    Neuf.Utilisateurs = {Utilisateur("QRV", "Administrateur", StatutModification, "mulag")};
    return Neuf.Octets();
}

TEST_F(ReseauTest, StartWritesAFileTooShortForAHeaderAsANewOne)
{
    // Empty is what a client's interrupted creation leaves.
    for (const QByteArray& Octets : {QByteArray(), QByteArray(1, '\x02'), QByteArray(50, 'x'), QByteArray(111, '\0')}) {
        // Every size is below the 112-byte header, 111 being the largest that still cannot hold
        // it, so each one is treated as a file to create anew.
        SCOPED_TRACE(Octets.size());
        // Each round resets the module and sets the test clock again, so every start writes the
        // same image.
        ReinitialiserReseau();
        HorlogeReseau = [] { return HeureTest; };
        Ecrire(Octets);
        ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
        EXPECT_EQ(EchecReseau, TypeEchecReseau::Aucun);
        EXPECT_EQ(Lire(), ImagePremierDemarrage());
        EXPECT_EQ(NiveauAccesReseau, 0);
        EXPECT_EQ(NombreRecords(TableUtilisateurs), 1u);
        // An exclusive open from here succeeds only if the start has released its own hold on the
        // file.
        EXPECT_EQ(FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::LectureEcriture,
                                            FichierVerrouille::Partage::Exclusif)
                      .resultat,
                  FichierVerrouille::Resultat::Ouvert)
            << "the file is let go";
        // No temporary file from the rewrite may remain beside the control file.
        EXPECT_EQ(QDir(Dossier.path()).entryList(QDir::Files), QStringList{"Orvane.Aut"});
    }

    // Only the start-up does so: a transaction leaves such a file alone.
    Ecrire(QByteArray(60, 'c'));
    // 60 bytes are below the header. The transaction fails to load them, its end still returns
    // true with nothing to write back, and the file keeps its bytes.
    EXPECT_FALSE(DebutAccesReseau(true));
    EXPECT_TRUE(FinAccesReseau(true));
    EXPECT_EQ(Lire(), QByteArray(60, 'c'));
}

TEST_F(ReseauTest, StartRefusesAFileWhoseAnnouncedUsersAreAllMissing)
{
    // Written back, it would give the administrator the default password.
    ImageFichier Annonce;
    // The header announces three users but only 53 bytes follow it, one short of a 54-byte user
    // record, so not one announced user can be read.
    Annonce.Entete.NbUtilisateurs = 3;
    const QByteArray Octets = Annonce.Octets(false) + QByteArray(53, 'u');
    Ecrire(Octets);
    // The file is refused as damaged, not rewritten, and stays byte for byte as it was.
    EXPECT_FALSE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Endommage);
    EXPECT_EQ(Lire(), Octets);
    EXPECT_EQ(NiveauAccesReseau, 0);
}

// A read that brings back less than the file holds failed, whatever it
// brought: a file whose records were cut off by the read is not a short
// file, and neither a transaction nor the start-up writes it back.
TEST_F(ReseauTest, AReadCutShortIsAFailedReadAndTheFileStaysUntouched)
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0, "secret"), Utilisateur("ABC", "Abc", 2)};
    Image.Connexions = {Connexion("ABC", 1.0, EtatConsultation, 1), Connexion("QRV", 2.0, EtatDemandeModification)};
    const QByteArray Octets = Image.Octets();
    // Cut points: nothing at all, 60 bytes into the header, the header's exact end, 10 bytes into
    // the second user (112 + 54 + 10 = 176), the end of both users, and one byte short of the
    // file. Each gives less than the file holds.
    const qsizetype Coupures[] = {0, 60, 112, 112 + 54 + 10, 112 + 108, Octets.size() - 1};

    // Static because the replacement read is a captureless lambda, which can use a static local
    // but cannot reach an ordinary one.
    static qsizetype Restant;
    test::AppelsTemporaires Coupe({[](int d, void* b, size_t n) -> ssize_t {
                                       // Each read gets at most Restant bytes, and Restant falls
                                       // by what was read, so the total over all reads stops at
                                       // the cut; a failed read returning -1 takes nothing off.
                                       const auto Permis = std::min<qsizetype>(Restant, static_cast<qsizetype>(n));
                                       const ssize_t Lu = ::read(d, b, static_cast<size_t>(Permis));
                                       Restant -= std::max<ssize_t>(Lu, 0);
                                       return Lu;
                                   },
                                   {}, {}});
    for (const qsizetype Coupure : Coupures) {
        SCOPED_TRACE(Coupure);
        ReinitialiserReseau();
        HorlogeReseau = [] { return HeureTest; };
        Ecrire(Octets);

        Restant = Coupure;
        EXPECT_FALSE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
        EXPECT_EQ(EchecReseau, TypeEchecReseau::Lecture);
        // The system reported no error, because the read just returned fewer bytes, so the kept
        // cause is zero.
        EXPECT_EQ(ErreurReseau, 0);
        EXPECT_EQ(Lire(), Octets);

        // With the module set on the file again, a transaction meeting the same cut must fail too,
        // keep its tables, and write nothing back on its end.
        ServeurSurFichier();
        Restant = Coupure;
        EXPECT_FALSE(DebutAccesReseau(true));
        EXPECT_EQ(NiveauAccesReseau, 0);
        EXPECT_EQ(NombreRecords(TableUtilisateurs), 1u) << "the tables as they were";
        EXPECT_TRUE(FinAccesReseau(true));
        EXPECT_EQ(Lire(), Octets);
    }
    // The same file, read whole.
    Restant = Octets.size();
    ASSERT_TRUE(DebutAccesReseau(true));
    EXPECT_EQ(NombreRecords(TableUtilisateurs), 2u);
    EXPECT_EQ(NombreRecords(TableConnexions), 2u);
    FinAccesReseau(false);
}

TEST_F(ReseauTest, StartFailsWhenTheFileStaysLocked)
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0)};
    Ecrire(Image.Octets());
    // Another opener holds the file exclusively for as long as the start runs.
    auto Detenteur = FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::LectureEcriture,
                                               FichierVerrouille::Partage::Exclusif);
    ASSERT_EQ(Detenteur.resultat, FichierVerrouille::Resultat::Ouvert);
    // The start's wait for the file is cut to 200 ms; the hold is never released, so the start
    // ends in Occupe.
    AttenteFichierReseau = std::chrono::milliseconds(200);
    EXPECT_FALSE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Occupe);
}

// A name shared with anyone who can write the directory must not lead the
// start-up to some other file, nor hang it: anything but a regular file is
// refused at once, said for what it is, and left as it was.
TEST_F(ReseauTest, AControlFileThatIsNoRegularFileIsRefusedAtOnceAndLeftAlone)
{
    // The target that the link cases point at, outside the control file's name.
    const QString Cible = Dossier.filePath("cible.dat");
    const QByteArray Octets = ImagePremierDemarrage();
    struct Cas {
        const char* Nom;
        std::function<void()> Preparer;
        const char* Nature;
    };
    // Each case puts something other than a regular file at the control file's name, together with
    // the wording CauseEchecReseau must give for it.
    const Cas Tous[] = {
        {"a link to a control file", [&] {
             ASSERT_TRUE(test::EcrireFichier(Cible, Octets));
             // The link makes the name resolve to a valid control image, which the start must
             // still refuse without reading it or writing through it.
             ASSERT_TRUE(QFile::link(Cible, Chemin));
         }, "c'est un lien symbolique"},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(Cible, Chemin)); }, "c'est un lien symbolique"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(Chemin).constData(), 0600), 0); },
         "c'est un tube nommé (FIFO)"},
        {"a directory", [&] { ASSERT_TRUE(QDir(Dossier.path()).mkdir("Orvane.Aut")); }, "c'est un répertoire"},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        ReinitialiserReseau();
        HorlogeReseau = [] { return HeureTest; };
        // Whatever the previous case left at the name, whether file, link or directory, is removed
        // along with the target, so each case starts alone.
        QFile::remove(Chemin);
        QDir(Chemin).removeRecursively();
        QFile::remove(Cible);
        C.Preparer();
        // Only the first case leaves a target. In the dangling case the target must still not
        // exist afterwards, because a start that opened through the link would create it.
        const bool Cibler = QFileInfo(Cible).exists();

        QElapsedTimer Chrono;
        Chrono.start();
        EXPECT_FALSE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
        // Two seconds is well below any wait for a held file. A FIFO opened for reading blocks
        // until a writer appears, so the start must refuse it before opening it.
        EXPECT_LT(Chrono.elapsed(), 2000) << "refused at once";
        EXPECT_EQ(EchecReseau, TypeEchecReseau::PasUnFichier);
        // The same failure kind yields different wording: the sentence comes from what sits at the
        // name, not from the kind alone.
        EXPECT_EQ(CauseEchecReseau(EchecReseau, ErreurReseau, NomFichierReseau), QString::fromUtf8(C.Nature));
        EXPECT_EQ(NiveauAccesReseau, 0);
        if (Cibler) {
            EXPECT_EQ(test::LireFichier(Cible), Octets);
        } else {
            EXPECT_FALSE(QFileInfo::exists(Cible)) << "nothing is created through a link";
        }
    }
}

TEST_F(ReseauTest, StartWritesTheVersionHookIntoTheDisplayedIdentity)
{
    // The hook edits the version before it is displayed, so whatever it sets must show in
    // VersionAffichee once the start is done.
    SurVersionServeur = [](TypeVersion& V) {
        V.Nom = QStringLiteral("Serveur Orvane");
        V.NumeroVersion = 2;
        V.SousVersion = 2;
        V.Revision = 5;
    };
    ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    EXPECT_EQ(VersionAffichee.Nom, "Serveur Orvane");
    EXPECT_EQ(VersionAffichee.Revision, 5);
}

TEST_F(ReseauTest, WorkstationStartNeedsTheFile)
{
    // A workstation never creates the file: with nothing there its start fails and no file
    // appears.
    EXPECT_FALSE(LancerReseau(false, Dossier.path(), "Orvane.Aut", "mulag"));
    EXPECT_FALSE(QFile::exists(Chemin));
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0)};
    Ecrire(Image.Octets());
    // Once an image exists the same start succeeds, and the module is left in workstation mode.
    EXPECT_TRUE(LancerReseau(false, Dossier.path(), "Orvane.Aut", "mulag"));
    EXPECT_FALSE(ModeServeur);
}

TEST_F(ReseauTest, CreationNeverReplacesAFileThatAppeared)
{
    // The creation is called directly, after preparing the administrator, with a file already at
    // the name. It reports Existante and leaves that file's bytes as they were.
    NomFichierReseau = Chemin;
    InitUtilisateurs("mulag");
    Ecrire("someone else's");
    EXPECT_EQ(CreerFichierReseau(), TypeCreation::Existante);
    EXPECT_EQ(Lire(), "someone else's");
}

// File systems without hard links: link() refuses, as FAT or some shares do.
int LienRefuse(const char*, const char*)
{
    // errno is set as the system would set it, so the caller reads EPERM as the reason the link
    // failed.
    errno = EPERM;
    return -1;
}

TEST_F(ReseauTest, CreationWithoutHardLinksHoldsTheFileUntilItIsWhole)
{
    // From here on every hard link the creation tries fails as it would on such a file system.
    LienFichier = LienRefuse;
    // At every write into the file under its own name, another opener must
    // find it held.
    static QString Nom;
    // Each write into the control file under its own path opens it exclusively from here and
    // records the result; static because the lambda captures nothing.
    static std::vector<FichierVerrouille::Resultat> Essais;
    // The canonical directory is used because the descriptor's path is compared with it as a plain
    // string.
    Nom = QFileInfo(Dossier.path()).canonicalFilePath() + "/Orvane.Aut";
    Essais.clear();
    // Slots are read, write and flush in that order; only the write is replaced here.
    test::AppelsTemporaires Sonde({{},
                                   [](int d, const void* b, size_t n) -> ssize_t {
                                       if (test::CheminDuDescripteur(d) == Nom)
                                           Essais.push_back(FichierVerrouille::Ouvrir(
                                                                Nom, FichierVerrouille::Acces::LectureEcriture,
                                                                FichierVerrouille::Partage::Exclusif)
                                                                .resultat);
                                       return ::write(d, b, n);
                                   },
                                   {}});
    ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    // At least one write must have gone to the real name, otherwise the loop below would check
    // nothing.
    ASSERT_FALSE(Essais.empty()) << "the file was not written under its own name";
    for (const FichierVerrouille::Resultat R : Essais)
        EXPECT_EQ(R, FichierVerrouille::Resultat::Occupe);
    EXPECT_EQ(Lire(), ImagePremierDemarrage());
    EXPECT_EQ(QDir(Dossier.path()).entryList(QDir::Files), QStringList{"Orvane.Aut"});
    EXPECT_EQ(FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::LectureEcriture,
                                        FichierVerrouille::Partage::Exclusif)
                  .resultat,
              FichierVerrouille::Resultat::Ouvert)
        << "let go once whole";
}

// A creation that fails leaves nothing behind that would fail every later
// start, and removes nothing but what it made.
TEST_F(ReseauTest, ACreationThatFailsRemovesTheFileItMadeAndOnlyThat)
{
    // Three ways the creation can fail: a write cut short by a full disk, a flush that fails, or
    // another program's file renamed onto the name during the write.
    enum class Panne { EcritureCoupee, Synchronisation, Remplace };
    struct Cas {
        const char* Nom;
        bool SansLien;
        Panne Quoi;
        QByteArray Reste; // what the directory then holds at the file's name
        int Erreur;       // the system's reason the operator is told
    };
    const Cas Tous[] = {
        {"no links, write cut short", true, Panne::EcritureCoupee, {}, ENOSPC},
        {"no links, flush fails", true, Panne::Synchronisation, {}, EIO},
        {"no links, another program's file put in its place", true, Panne::Remplace, "autre", ENOSPC},
        {"temporary file, write cut short", false, Panne::EcritureCoupee, {}, ENOSPC},
        {"temporary file, flush fails", false, Panne::Synchronisation, {}, EIO},
    };
    // Statics, because the replacement calls are captureless lambdas that must read the current
    // case.
    static Panne Quoi;
    static bool SansLien;
    static QString Autre;
    // The only file that fails: the control file under its own name, or the
    // temporary one beside it.
    static QString Nom;
    static auto Cible = [](int d) {
        const QString Chemin = test::CheminDuDescripteur(d);
        // Without links the creation writes under the real name; with links it writes a temporary
        // named after the control file plus .creation., which is the form that the dead-creation
        // test lists as name.creation.pid.number.
        return SansLien ? Chemin == Nom : Chemin.startsWith(Nom + ".creation.");
    };
    test::AppelsTemporaires Pannes(
        {{},
         [](int d, const void* b, size_t n) -> ssize_t {
             // Writes to any other file pass through untouched, and in the flush case writes
             // succeed so that only fsync fails.
             if (!Cible(d) || Quoi == Panne::Synchronisation)
                 return ::write(d, b, n);
             // Before failing, another program's file is moved onto the control file's name, so
             // the creation must not remove what now sits there.
             if (Quoi == Panne::Remplace)
                 ::rename(QFile::encodeName(Autre).constData(), QFile::encodeName(Nom).constData());
             // The disk is full after 100 bytes.
             const off_t Position = ::lseek(d, 0, SEEK_CUR);
             // Writes stop at byte 100: a 76-byte write from position 90 writes 10 bytes and
             // returns 10, and the next write, starting at 100, fails with ENOSPC.
             if (Position >= 100 || Quoi == Panne::Remplace) {
                 errno = ENOSPC;
                 return -1;
             }
             return ::write(d, b, std::min<size_t>(n, static_cast<size_t>(100 - Position)));
         },
         [](int d) {
             // Only the target's flush fails, with EIO, which is the error the operator must then
             // be told.
             if (Quoi == Panne::Synchronisation && Cible(d)) {
                 errno = EIO;
                 return -1;
             }
             return ::fsync(d);
         }});
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        ReinitialiserReseau();
        HorlogeReseau = [] { return HeureTest; };
        // Canonical so that Nom matches the descriptor paths that Cible compares against.
        const QString Repertoire = QFileInfo(Dossier.path()).canonicalFilePath();
        // Every file the previous case left is removed, so the list of what remains reflects this
        // case alone.
        for (const QString& F : QDir(Repertoire).entryList(QDir::Files))
            QFile::remove(Repertoire + "/" + F);
        Quoi = C.Quoi;
        SansLien = C.SansLien;
        Nom = Repertoire + "/Orvane.Aut";
        Autre = Repertoire + "/autre";
        // autre exists in every case; only the replacing case moves it, and it is taken out of the
        // list before the comparison.
        ASSERT_TRUE(test::EcrireFichier(Autre, "autre"));
        if (C.SansLien)
            LienFichier = LienRefuse;

        EXPECT_FALSE(LancerReseau(true, Repertoire, "Orvane.Aut", "mulag"));
        EXPECT_EQ(EchecReseau, TypeEchecReseau::Creation);
        EXPECT_EQ(ErreurReseau, C.Erreur);
        QStringList Restent = QDir(Repertoire).entryList(QDir::Files);
        Restent.removeAll("autre");
        // A null Reste means nothing may remain at the name; otherwise the other program's file
        // must remain there, its bytes untouched.
        EXPECT_EQ(Restent, C.Reste.isNull() ? QStringList{} : QStringList{"Orvane.Aut"});
        if (!C.Reste.isNull()) {
            EXPECT_EQ(Lire(), C.Reste);
        }
    }
}

// A creation killed midway leaves its temporary file: the next start-up
// removes it, and only it.
TEST_F(ReseauTest, StartUpRemovesWhatDeadCreationsLeftAndNothingElse)
{
    // A process that has ended.
    const pid_t Mort = ::fork();
    // fork then an immediate exit give a pid whose process has ended; waitpid reaps it so it no
    // longer exists at all.
    ASSERT_GE(Mort, 0);
    if (Mort == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(Mort, nullptr, 0), Mort);
    const QString Dm = QString::number(Mort);

    const QString Repertoire = Dossier.path() + "/";
    const QString Cible = Repertoire + "cible.dat";
    ASSERT_TRUE(test::EcrireFichier(Cible, "cible"));
    // Removed: regular files named exactly control-name.creation.pid.number where the pid is dead.
    const QStringList Retires = {"Orvane.Aut.creation." + Dm + ".0", "Orvane.Aut.creation." + Dm + ".17"};
    // Kept: our own pid, our living parent, tails that are not one plain number, a negative pid,
    // another control name, and a dead pid's file held open by someone.
    const QStringList Gardes = {
        "Orvane.Aut.creation." + QString::number(::getpid()) + ".0", // ours
        "Orvane.Aut.creation." + QString::number(::getppid()) + ".0", // alive
        "Orvane.Aut.creation." + Dm + ".x",
        "Orvane.Aut.creation." + Dm,
        "Orvane.Aut.creation." + Dm + ".1.2",
        "Orvane.Aut.creation.-" + Dm + ".3",
        "Autre.Aut.creation." + Dm + ".0",
        "Orvane.Aut.creation." + Dm + ".5", // held: a creation at work on another machine
    };
    for (const QString& Nom : Retires + Gardes)
        ASSERT_TRUE(test::EcrireFichier(Repertoire + Nom, "image"));
    // A link and a directory with matching names must be kept too, and the link's target left
    // untouched.
    const QString Lien = "Orvane.Aut.creation." + Dm + ".8";
    ASSERT_TRUE(QFile::link(Cible, Repertoire + Lien));
    const QString Sous = "Orvane.Aut.creation." + Dm + ".9";
    ASSERT_TRUE(QDir(Repertoire).mkdir(Sous));
    // This hold lasts through the start, so the clean-up must skip the held file even though its
    // pid is dead.
    auto Tenu = FichierVerrouille::Ouvrir(Repertoire + Gardes.last(), FichierVerrouille::Acces::LectureEcriture,
                                          FichierVerrouille::Partage::Exclusif);
    ASSERT_EQ(Tenu.resultat, FichierVerrouille::Resultat::Ouvert);

    ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    for (const QString& Nom : Retires)
        EXPECT_FALSE(QFileInfo::exists(Repertoire + Nom)) << Nom.toStdString();
    // A link is checked as a link, not through its target.
    for (const QString& Nom : Gardes + QStringList{Lien, Sous})
        EXPECT_TRUE(QFileInfo(Repertoire + Nom).isSymLink() || QFileInfo::exists(Repertoire + Nom))
            << Nom.toStdString();
    EXPECT_EQ(test::LireFichier(Cible), "cible");
    // After the clean-up the start still creates the normal first image.
    EXPECT_EQ(Lire(), ImagePremierDemarrage());
}

// ---------------------------------------------------------------------------
// Reading.

TEST_F(ReseauTest, ReadingLoadsOnlyWholeRecords)
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("AAA", "a", 0), Utilisateur("BBB", "b", 2)};
    Image.Connexions = {Connexion("AAA", 1.0, EtatDemandeModification), Connexion("BBB", 2.0, EtatDemandeModification)};
    const QByteArray Complet = Image.Octets();
    struct Cas {
        const char* Nom;
        qsizetype Taille;
        std::uint32_t Utilisateurs;
        std::uint32_t Connexions;
    };
    // The sizes decide each case. Two users end at 112 + 108 = 220, so the whole connection table
    // is lost. At 219 = 112 + 54 + 53 the second user is one byte short, so only the first loads.
    // A partial record never loads.
    const Cas Tous[] = {
        {"whole", Complet.size(), 2, 2},
        {"last connection cut", Complet.size() - 1, 2, 1},
        {"connections gone", 112 + 108, 2, 0},
        {"second user cut", 112 + 54 + 53, 1, 0},
    };
    ServeurSurFichier();
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        Ecrire(Complet.left(C.Taille));
        ASSERT_TRUE(DebutAccesReseau(true));
        EXPECT_EQ(NombreRecords(TableUtilisateurs), C.Utilisateurs);
        EXPECT_EQ(NombreRecords(TableConnexions), C.Connexions);
        // The header is kept as read even when its counts exceed what loaded, and that does not
        // fail the read.
        EXPECT_EQ(Entete.NbUtilisateurs, 2) << "the header as read";
        FinAccesReseau(false);
    }
}

TEST_F(ReseauTest, UnreadableFileLeavesTablesAndHeaderAsTheyWere)
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("AAA", "a", 0), Utilisateur("BBB", "b", 2)};
    Image.Connexions = {Connexion("AAA", 1.0, EtatConsultation, 1)};
    Ecrire(Image.Octets());
    ServeurSurFichier();
    ASSERT_TRUE(DebutAccesReseau(true));
    FinAccesReseau(false);
    // The table's address and the header from a good read, compared after each failed read below.
    void* const Utilisateurs = TableUtilisateurs;
    const TypeEntete EnteteAvant = Entete;

    ImageFichier Annonce;
    Annonce.Entete.NbUtilisateurs = 4;
    Annonce.Entete.NbConnexions = 9;
    // Twenty bytes are shorter than a header; the announcing image claims 4 users and 9
    // connections with no record behind them.
    for (const QByteArray& Octets : {QByteArray(20, 'z'), Annonce.Octets(false)}) {
        Ecrire(Octets);
        EXPECT_FALSE(DebutAccesReseau(true));
        EXPECT_EQ(NiveauAccesReseau, 0);
        EXPECT_EQ(TableUtilisateurs, Utilisateurs);
        EXPECT_EQ(NombreRecords(TableUtilisateurs), 2u);
        EXPECT_EQ(NombreRecords(TableConnexions), 1u);
        EXPECT_TRUE(MemesOctets(&Entete, &EnteteAvant, sizeof Entete));
        EXPECT_TRUE(FinAccesReseau(true));
        EXPECT_EQ(Lire(), Octets) << "nothing is written back";
    }
}

TEST_F(ReseauTest, UsersWithoutCodeOrDuplicateGiveWayToTheFirst)
{
    ImageFichier Image;
    // The empty code is dropped, and abc loses to ABC as the later of two codes that differ only
    // in case.
    Image.Utilisateurs = {Utilisateur("", "vide", 2), Utilisateur("ABC", "Premier", 2), Utilisateur("abc", "Second", 0)};
    Ecrire(Image.Octets());
    ServeurSurFichier();
    ASSERT_TRUE(DebutAccesReseau(true));
    ASSERT_EQ(NombreRecords(TableUtilisateurs), 1u);
    AllerAuRecord(TableUtilisateurs, 1);
    EXPECT_EQ(UtilisateurCourant().Nom.Octets(), "Premier") << "record 1, the administrator account";
    FinAccesReseau(false);

    ImageFichier SansUtilisateur;
    // With only a codeless user, nothing loads, and an administrator QRV with the default password
    // takes its place.
    SansUtilisateur.Utilisateurs = {Utilisateur("", "vide", 2)};
    Ecrire(SansUtilisateur.Octets());
    ASSERT_TRUE(DebutAccesReseau(true));
    ASSERT_EQ(NombreRecords(TableUtilisateurs), 1u);
    AllerAuRecord(TableUtilisateurs, 1);
    EXPECT_EQ(UtilisateurCourant().Code.Octets(), "QRV");
    EXPECT_EQ(TexteClair(UtilisateurCourant().MotDePasse), "mulag");
    FinAccesReseau(false);
}

TEST_F(ReseauTest, TablesRefuseWhatTheHeaderCannotCount)
{
    ImageFichier Image;
    // 41 symbols that no case folding confuses give enough distinct codes.
    const std::string_view Symboles = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&";
    Image.Utilisateurs.reserve(MaxEnregistrements);
    for (std::uint32_t i = 0; i < MaxEnregistrements; ++i) {
        // Three base-41 digits give 41 × 41 × 41 = 68921 codes, more than the maximum. For
        // example, i = 1682 gives Symboles[1], Symboles[0], Symboles[1], the code 101.
        const char Code[3] = {Symboles[i % 41], Symboles[i / 41 % 41], Symboles[i / 1681]};
        Image.Utilisateurs.push_back(Utilisateur(std::string_view(Code, 3), "", 2));
    }
    for (std::uint32_t i = 0; i < MaxEnregistrements; ++i)
        Image.Connexions.push_back(Connexion("AAA", 1000.0 + i, EtatConsultation, 1));
    Ecrire(Image.Octets());
    ServeurSurFichier();
    ASSERT_TRUE(DebutAccesReseau(true));
    ASSERT_EQ(NombreRecords(TableUtilisateurs), MaxEnregistrements);
    // One record more than the table holds is refused with StatutTablePleine, rather than being
    // added behind a count the header cannot store.
    UtilisateurCourant() = Utilisateur("~~~", "de trop", 2);
    AjouterRecord(TableUtilisateurs);
    EXPECT_EQ(StatutTable, StatutTablePleine);
    ConnexionCourante() = Connexion("AAA", 1.0, EtatDemandeConsultation);
    AjouterRecord(TableConnexions);
    EXPECT_EQ(StatutTable, StatutTablePleine);
    ASSERT_TRUE(FinAccesReseau(true));
    const TypeEntete E = EnteteDe(Lire());
    // 65535 is the largest value a 16-bit header word holds, and the file written back states
    // exactly that for both tables.
    EXPECT_EQ(E.NbUtilisateurs, 65535);
    EXPECT_EQ(E.NbConnexions, 65535);
}

// ---------------------------------------------------------------------------
// Transactions.

class TransactionTest : public ReseauTest {
protected:
    // Every test starts from a file with two users and two connections, and an 8000 ms timer is
    // set as the module's timer so its suspension can be observed.
    void SetUp() override
    {
        ReseauTest::SetUp();
        Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0), Utilisateur("ABD", "Abd", 2)};
        Image.Connexions = {Connexion("ABD", 20.0, EtatConsultation, 1), Connexion("QRV", 30.0, EtatModification, 1)};
        Ecrire(Image.Octets());
        ServeurSurFichier();
        Timer.SetInterval(8000);
        // An empty handler: the timer is only observed, never expected to fire.
        Timer.SetOnTimer([](TZokTimer*) {});
        TimerReseau = &Timer;
    }

    ImageFichier Image;
    TZokTimer Timer;
};

TEST_F(TransactionTest, WithoutAFileNothingOpensAndNothingIsWritten)
{
    // With the file removed, opening fails before the timer is touched, so the timer keeps its
    // interval and no suspension.
    QFile::remove(Chemin);
    const std::uint32_t Avant = NombreRecords(TableUtilisateurs);
    EXPECT_FALSE(DebutAccesReseau(true));
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_EQ(Timer.NiveauSuspension(), 0);
    EXPECT_EQ(Timer.Interval(), 8000u);
    EXPECT_EQ(NombreRecords(TableUtilisateurs), Avant);
    EXPECT_TRUE(FinAccesReseau(true));
    EXPECT_FALSE(QFile::exists(Chemin));
}

TEST_F(TransactionTest, TimerIsSuspendedForTheWholeTransaction)
{
    ASSERT_TRUE(DebutAccesReseau(true));
    // Interval 0 during the transaction shows the timer stopped while the file is open.
    EXPECT_EQ(Timer.Interval(), 0u);
    ASSERT_TRUE(DebutAccesReseau(true));
    EXPECT_EQ(NiveauAccesReseau, 2);
    FinAccesReseau(true);
    EXPECT_EQ(Timer.Interval(), 0u);
    FinAccesReseau(true);
    // Only the outermost end restores the 8000 ms interval and the suspension level of zero.
    EXPECT_EQ(Timer.Interval(), 8000u);
    EXPECT_EQ(Timer.NiveauSuspension(), 0);
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_TRUE(FinAccesReseau(true)) << "an end at level 0 does nothing";
    EXPECT_EQ(Timer.Interval(), 8000u);
}

TEST_F(TransactionTest, OnlyTheOutermostEndDecidesAndWritesOnce)
{
    static int Ecritures;
    Ecritures = 0;
    // Counts write-backs through the header hook, then prepares the header as usual so the written
    // file stays valid.
    SurEcrireEntete = [] {
        ++Ecritures;
        PreparerEntete();
    };
    struct Cas {
        bool Interieur;
        bool Exterieur;
        int Attendues;
    };
    // Inner true with outer false writes nothing; outer true writes once, whatever the inner end
    // asked for.
    for (const Cas C : {Cas{true, false, 0}, Cas{false, true, 1}, Cas{true, true, 1}}) {
        Ecritures = 0;
        ASSERT_TRUE(DebutAccesReseau(true));
        ASSERT_TRUE(DebutAccesReseau(true));
        // The connection added inside the nested transaction reaches the file only if the
        // outermost end writes.
        ConnexionCourante() = Connexion("QRV", 40.0 + C.Attendues, EtatDemandeConsultation);
        AjouterRecord(TableConnexions);
        FinAccesReseau(C.Interieur);
        FinAccesReseau(C.Exterieur);
        EXPECT_EQ(Ecritures, C.Attendues);
        // Written, the file counts 3 connections; otherwise it keeps the fixture's 2.
        EXPECT_EQ(EnteteDe(Lire()).NbConnexions, C.Attendues ? 3 : 2);
        // The fixture's image is put back for the next case.
        Ecrire(Image.Octets());
    }
}

TEST_F(TransactionTest, KeysOfTheCurrentRecordsSurviveTheReload)
{
    ASSERT_TRUE(DebutAccesReseau(true));
    FinAccesReseau(false);
    // The current records are changed between transactions, and the reload must find them again by
    // key.
    UtilisateurCourant() = Utilisateur("ABC", "", 0);
    ConnexionCourante().Ident = 20.0;
    ASSERT_TRUE(DebutAccesReseau(true));
    EXPECT_EQ(UtilisateurCourant().Code.Octets(), "ABD") << "ABC is gone: the next key";
    EXPECT_EQ(ConnexionCourante().Ident, 20.0);
    FinAccesReseau(false);

    // The record at TableConnexions is zeroed, so its key is gone; the reload falls back to the
    // smallest ident, 20, of the fixture's 20 and 30.
    std::memset(TableConnexions, 0, sizeof(TypeConnexion));
    ASSERT_TRUE(DebutAccesReseau(true));
    EXPECT_EQ(ConnexionCourante().Ident, 20.0) << "no current connection: the smallest ident";
    FinAccesReseau(false);
}

// Whatever way a caller leaves, the file is closed and the timer runs again;
// an inner scope leaves the outer transaction open.
TEST_F(TransactionTest, AScopedTransactionEndsOnEveryWayOut)
{
    {
        TransactionReseau Exterieure;
        ASSERT_TRUE(Exterieure.Ouverte());
        {
            TransactionReseau Interieure;
            EXPECT_TRUE(Interieure.Ouverte());
            EXPECT_EQ(NiveauAccesReseau, 2);
        }
        EXPECT_EQ(NiveauAccesReseau, 1);
        // After the inner scope ends, the outer transaction still holds the open stream.
        EXPECT_NE(FluxReseau.Flux, nullptr);
        ConnexionCourante() = Connexion("QRV", 50.0, EtatDemandeConsultation);
        AjouterRecord(TableConnexions);
    }
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_EQ(FluxReseau.Flux, nullptr);
    EXPECT_EQ(Timer.NiveauSuspension(), 0);
    EXPECT_EQ(Lire(), Image.Octets()) << "left without Terminer: nothing written";

    // Terminer(true) writes and ends the transaction; a second call finds it already ended and
    // does nothing.
    TransactionReseau Ecrite;
    ASSERT_TRUE(Ecrite.Ouverte());
    ConnexionCourante() = Connexion("QRV", 51.0, EtatDemandeConsultation);
    AjouterRecord(TableConnexions);
    EXPECT_TRUE(Ecrite.Terminer(true));
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_TRUE(Ecrite.Terminer(true)) << "a second end does nothing";
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 3);
}

TEST_F(TransactionTest, WriteBackIsReportedWhenItFails)
{
    ASSERT_TRUE(DebutAccesReseau(true));
    // The stream is replaced by a read-only one: the write must fail.
    FermerFichierReseau();
    auto LectureSeule = FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::Lecture,
                                                  FichierVerrouille::Partage::Exclusif);
    ASSERT_EQ(LectureSeule.resultat, FichierVerrouille::Resultat::Ouvert);
    FluxReseau.Flux = std::move(LectureSeule.fichier);
    EXPECT_FALSE(FinAccesReseau(true));
    // The failed end still closes the file and brings the level back to zero.
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_EQ(FluxReseau.Flux, nullptr);
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Ecriture);
    EXPECT_EQ(ErreurReseau, EBADF);
}

// What the system said when a read or a write failed is kept for the
// operator, with the kind of failure; a transaction that succeeds forgets it.
TEST_F(TransactionTest, AFailureOfTheSystemIsKeptWithItsKind)
{
    static bool Panne;
    test::AppelsTemporaires Pannes({[](int d, void* b, size_t n) -> ssize_t {
                                        if (!Panne)
                                            return ::read(d, b, n);
                                        errno = EIO;
                                        return -1;
                                    },
                                    [](int d, const void* b, size_t n) -> ssize_t {
                                        if (!Panne)
                                            return ::write(d, b, n);
                                        errno = ENOSPC;
                                        return -1;
                                    },
                                    {}});
    Panne = true;
    EXPECT_FALSE(DebutAccesReseau(true));
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Lecture);
    EXPECT_EQ(ErreurReseau, EIO);
    FinAccesReseau(false);

    Panne = false;
    // A successful transaction clears both the failure kind and the system's error.
    ASSERT_TRUE(DebutAccesReseau(true));
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Aucun);
    EXPECT_EQ(ErreurReseau, 0);
    Panne = true;
    EXPECT_FALSE(FinAccesReseau(true));
    EXPECT_EQ(EchecReseau, TypeEchecReseau::Ecriture);
    EXPECT_EQ(ErreurReseau, ENOSPC);
    Panne = false;
    // The failed write reached nothing, so the file is unchanged.
    EXPECT_EQ(Lire(), Image.Octets());
}

// ---------------------------------------------------------------------------
// The server's pass.

// ---------------------------------------------------------------------------
// Failures in the operator's words.

TEST(EchecsReseau, AnOpeningThatFailsIsToldByItsKind)
{
    using R = FichierVerrouille::Resultat;
    struct Cas {
        R Resultat;
        int Erreur;
        TypeEchecReseau Echec;
    };
    // Refused openings are told apart by errno: read-only and permission errors mean the file
    // cannot be written, while EIO and ENOLCK are told as a failed read.
    const Cas Tous[] = {
        {R::Ouvert, 0, TypeEchecReseau::Aucun},
        {R::Occupe, EAGAIN, TypeEchecReseau::Occupe},
        {R::Absent, ENOENT, TypeEchecReseau::Absent},
        {R::PasUnFichierOrdinaire, ELOOP, TypeEchecReseau::PasUnFichier},
        // Waiting cannot mend a file that cannot be written: it is not
        // "held by another program".
        {R::Refuse, EROFS, TypeEchecReseau::Ecriture},
        {R::Refuse, EACCES, TypeEchecReseau::Ecriture},
        {R::Refuse, EPERM, TypeEchecReseau::Ecriture},
        {R::Refuse, EIO, TypeEchecReseau::Lecture},
        {R::Refuse, ENOLCK, TypeEchecReseau::Lecture},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Erreur);
        EXPECT_EQ(EchecOuverture(C.Resultat, C.Erreur), C.Echec);
    }
}

TEST(EchecsReseau, EachSentenceNamesTheFileAndWhy)
{
    const QString F = QStringLiteral("/srv/orvane/Orvane.Aut");
    // The system's own message for EROFS, as the sentences below quote it.
    const QString Systeme = QString::fromLocal8Bit(std::strerror(EROFS));
    struct Cas {
        TypeEchecReseau Echec;
        int Erreur;
        QString Attendu;
    };
    const QString Debut = QStringLiteral("Le fichier de contrôle « /srv/orvane/Orvane.Aut » ");
    const QString Journal = QStringLiteral("Le journal « /srv/orvane/Orvane.Aut-journal » du fichier de contrôle ");
    // Aucun and Installation give no sentence. A zero error gives the wording for a transfer that
    // stopped early instead of a system message.
    const Cas Tous[] = {
        {TypeEchecReseau::Aucun, 0, {}},
        {TypeEchecReseau::Installation, 0, {}},
        {TypeEchecReseau::Absent, ENOENT,
         Debut + "est introuvable : " + QString::fromLocal8Bit(std::strerror(ENOENT)) + "."},
        {TypeEchecReseau::Occupe, EAGAIN, Debut + "est occupé par un autre programme."},
        {TypeEchecReseau::Ecriture, EROFS, Debut + "ne peut pas être écrit : " + Systeme + "."},
        {TypeEchecReseau::Ecriture, 0, Debut + "ne peut pas être écrit : l'écriture s'est arrêtée avant la fin du "
                                               "fichier."},
        {TypeEchecReseau::Creation, EROFS, Debut + "ne peut pas être créé : " + Systeme + "."},
        {TypeEchecReseau::Lecture, 0, Debut + "ne peut pas être lu : la lecture s'est arrêtée avant la fin du "
                                              "fichier."},
        {TypeEchecReseau::PasUnFichier, ELOOP, Debut + "n'est pas un fichier ordinaire : " +
                                                   QString::fromLocal8Bit(std::strerror(ELOOP)) + "."},
        {TypeEchecReseau::Endommage, 0, Debut + "est endommagé : son en-tête annonce plus d'enregistrements qu'il "
                                                "n'en contient."},
        {TypeEchecReseau::TropCourt, 0, Debut + "est trop court pour contenir son en-tête : un autre programme est "
                                                "peut-être en train de le créer."},
        {TypeEchecReseau::JournalLecture, EACCES, Journal + "ne peut pas être lu : " +
                                                      QString::fromLocal8Bit(std::strerror(EACCES)) + "."},
        {TypeEchecReseau::JournalLecture, 0, Journal + "ne peut pas être lu : la lecture s'est arrêtée avant la fin "
                                                       "du fichier."},
        {TypeEchecReseau::JournalEcriture, EEXIST, Journal + "ne peut pas être écrit : " +
                                                       QString::fromLocal8Bit(std::strerror(EEXIST)) + "."},
        {TypeEchecReseau::JournalSuppression, EIO, Journal + "ne peut pas être supprimé : " +
                                                       QString::fromLocal8Bit(std::strerror(EIO)) + "."},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(static_cast<int>(C.Echec));
        // The path names nothing here: a name that is no regular file is
        // said by what the system answered.
        EXPECT_EQ(TexteEchecFichier(C.Echec, F, CauseEchecReseau(C.Echec, C.Erreur, F)), C.Attendu);
    }
}

TEST(Admission, EachStateAndStatusGetsItsAnswer)
{
    // No status stands for a code not found among the users.
    constexpr std::optional<TypeStatut> Inconnu;
    struct Cas {
        TypeEtat Etat;
        std::optional<TypeStatut> Statut;
        TypeEtat Reponse;
    };
    // Only a Modification status gets Modification, while any status, unknown included, gets
    // Consultation. States other than the two requests come back unchanged.
    const Cas Tous[] = {
        {EtatDemandeModification, StatutModification, EtatModification},
        {EtatDemandeModification, StatutConsultationPrioritaire, EtatRefuse},
        {EtatDemandeModification, StatutConsultation, EtatRefuse},
        {EtatDemandeModification, TypeStatut{7}, EtatRefuse},
        {EtatDemandeModification, Inconnu, EtatRefuse},
        {EtatDemandeConsultation, StatutModification, EtatConsultation},
        {EtatDemandeConsultation, StatutConsultationPrioritaire, EtatConsultation},
        {EtatDemandeConsultation, StatutConsultation, EtatConsultation},
        {EtatDemandeConsultation, Inconnu, EtatConsultation},
        {EtatModification, StatutConsultation, EtatModification},
        {EtatConsultation, StatutModification, EtatConsultation},
        {EtatRefuse, StatutModification, EtatRefuse},
        {TypeEtat{9}, StatutModification, TypeEtat{9}},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(testing::Message() << "state " << int(C.Etat) << ", status "
                                        << (C.Statut ? std::to_string(*C.Statut) : std::string("none")));
        EXPECT_EQ(Admission(C.Etat, C.Statut), C.Reponse);
    }
}

class PassageTest : public ReseauTest {
protected:
    void SetUp() override
    {
        ReseauTest::SetUp();
        // The four users carry statuses 0, 2 and 1, which the Admission table pairs with
        // Modification, Consultation and priority Consultation.
        Utilisateurs = {Utilisateur("QRV", "Administrateur", 0), Utilisateur("MOD", "Modifie", 0),
                        Utilisateur("CON", "Consulte", 2), Utilisateur("PRI", "Prioritaire", 1)};
        ServeurSurFichier();
    }

    std::vector<TypeUtilisateur> Utilisateurs;
};

TEST_F(PassageTest, EachRequestGetsItsAnswerAndNothingElseMoves)
{
    struct Cas {
        const char* Nom;
        std::string_view Code;
        TypeEtat Etat;
        TypeEtat Reponse;
        bool Admis; // stamped with the time and Actif 1
    };
    const Cas Tous[] = {
        {"Modification asks Modification", "MOD", EtatDemandeModification, EtatModification, true},
        {"Consultation asks Modification", "CON", EtatDemandeModification, EtatRefuse, false},
        {"priority Consultation asks Modification", "PRI", EtatDemandeModification, EtatRefuse, false},
        {"unknown code asks Modification", "ZZZ", EtatDemandeModification, EtatRefuse, false},
        {"unknown code asks Consultation", "ZZZ", EtatDemandeConsultation, EtatConsultation, true},
        {"Consultation asks Consultation", "CON", EtatDemandeConsultation, EtatConsultation, true},
        {"Modification asks Consultation", "MOD", EtatDemandeConsultation, EtatConsultation, true},
        {"lower-case code", "mod", EtatDemandeModification, EtatModification, true},
        {"admitted in Modification", "MOD", EtatModification, EtatModification, false},
        {"admitted in Consultation", "CON", EtatConsultation, EtatConsultation, false},
        {"refused", "CON", EtatRefuse, EtatRefuse, false},
        {"out of range", "MOD", TypeEtat{9}, TypeEtat{9}, false},
    };
    ImageFichier Avant;
    Avant.Utilisateurs = Utilisateurs;
    // Reserved header bytes are set to 0x5A, so a pass that rebuilt the header from scratch would
    // show up in the comparison.
    std::memset(Avant.Entete.Reserve, 0x5A, sizeof Avant.Entete.Reserve);
    double Ident = 100.0;
    for (const Cas& C : Tous) {
        // Every record carries Actif 7 and time 3.5, so only the admitted ones may end up with
        // anything else.
        TypeConnexion R = Connexion(C.Code, Ident++, C.Etat, 7, 3.5);
        std::memcpy(R.Inutilise1, "\x11\x12\x13", 3);
        std::memcpy(R.Inutilise2, "\x21\x22\x23", 3);
        R.Reserve = -42;
        R.Nom.Caracteres[20] = 'x'; // behind the text: carries no meaning, kept
        Avant.Connexions.push_back(R);
    }
    // A length byte beyond the capacity still names MOD, and stays as it was.
    TypeConnexion Deborde = Connexion("MOD", Ident++, 2);
    // A length of 200 on a three-character code: compared it still reads MOD, and the byte itself
    // must be written back as 200.
    Deborde.Code.Longueur = 0xC8;
    Avant.Connexions.push_back(Deborde);
    Ecrire(Avant.Octets());

    // A plain pass moves the counter from 0 to 1.
    ASSERT_TRUE(TraiterConnexions());
    EXPECT_EQ(CompteurPassages, 1);

    ImageFichier Attendu = Avant;
    for (std::size_t i = 0; i < std::size(Tous); ++i) {
        TypeConnexion& R = Attendu.Connexions[i];
        R.Etat = Tous[i].Reponse;
        if (Tous[i].Admis) {
            R.HeureConnexion = HeureTest;
            R.Actif = 1;
        }
    }
    // The overflowing record is a Modification request from MOD, so it is admitted like any other.
    TypeConnexion& D = Attendu.Connexions.back();
    D.Etat = EtatModification;
    D.HeureConnexion = HeureTest;
    D.Actif = 1;

    const QByteArray Apres = Lire();
    ASSERT_EQ(Apres.size(), Attendu.Octets().size());
    for (std::size_t i = 0; i < Attendu.Connexions.size(); ++i) {
        SCOPED_TRACE(i < std::size(Tous) ? Tous[i].Nom : "length byte above capacity");
        const TypeConnexion Lu = ConnexionDe(Apres, static_cast<int>(i));
        EXPECT_TRUE(MemesOctets(&Lu, &Attendu.Connexions[i], sizeof Lu))
            << "state " << int(Lu.Etat) << " actif " << Lu.Actif << " heure " << Lu.HeureConnexion;
    }
    EXPECT_EQ(Apres, Attendu.Octets()) << "header, users and every unused byte kept";
}

TEST_F(PassageTest, SweepRunsAtPass226ThenEvery225th)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {
        Connexion("MOD", 1.0, EtatModification, 0, 2.0),       // unconfirmed: goes at 226
        Connexion("CON", 2.0, EtatConsultation, 1, 2.0),       // confirmed: cleared at 226, goes at 451
        Connexion("CON", 3.0, EtatRefuse),                     // never removed
        Connexion("CON", 4.0, 9),                              // never removed
    };
    Ecrire(Image.Octets());
    // Reads the idents of the connections the header counts, in file order.
    auto Idents = [this] {
        std::vector<double> Liste;
        const QByteArray Octets = Lire();
        for (int i = 0; i < EnteteDe(Octets).NbConnexions; ++i)
            Liste.push_back(ConnexionDe(Octets, i).Ident);
        return Liste;
    };
    auto Requete = [this](double Ident) {
        ASSERT_TRUE(DebutAccesReseau(true));
        ConnexionCourante() = Connexion("CON", Ident, EtatDemandeConsultation);
        AjouterRecord(TableConnexions);
        ASSERT_TRUE(FinAccesReseau(true));
    };

    // Passes 1 to 225 only answer requests, and the counter reaches 225.
    for (int Passage = 1; Passage <= 225; ++Passage)
        ASSERT_TRUE(TraiterConnexions());
    EXPECT_EQ(CompteurPassages, 225);
    EXPECT_EQ(Idents(), (std::vector<double>{1, 2, 3, 4})) << "nothing deleted up to pass 225";

    // Pass 226 sweeps first, removing ident 1 and clearing Actif on the survivors, then answers
    // the new request with Actif 1; the counter restarts at 1.
    Requete(5.0); // answered by pass 226 after its sweep
    ASSERT_TRUE(TraiterConnexions());
    EXPECT_EQ(CompteurPassages, 1);
    EXPECT_EQ(Idents(), (std::vector<double>{2, 3, 4, 5}));
    const QByteArray Apres226 = Lire();
    // Ident 2 was alive, so it is kept with its flag cleared.
    EXPECT_EQ(ConnexionDe(Apres226, 0).Actif, 0);
    EXPECT_EQ(ConnexionDe(Apres226, 3).Etat, EtatConsultation);
    EXPECT_EQ(ConnexionDe(Apres226, 3).Actif, 1);

    // Passes 227 to 450 sweep nothing. Pass 451 is 225 passes after 226 and removes ident 2, which
    // was not confirmed since.
    for (int Passage = 227; Passage <= 450; ++Passage)
        ASSERT_TRUE(TraiterConnexions());
    EXPECT_EQ(Idents(), (std::vector<double>{2, 3, 4, 5}));
    ASSERT_TRUE(TraiterConnexions()); // 451
    EXPECT_EQ(Idents(), (std::vector<double>{3, 4, 5}));
    // Ident 5 now sits at index 2, behind 3 and 4.
    EXPECT_EQ(ConnexionDe(Lire(), 2).Actif, 0) << "admitted by pass 226, cleared by 451";
    EXPECT_GE(Lire().size(), Image.Octets().size()) << "a stale tail, never a truncation";
}

TEST_F(PassageTest, ASweepDecidesEachRecordByItsStateAndAliveFlag)
{
    struct Cas {
        const char* Nom;
        TypeEtat Etat;
        std::int32_t Actif;
        bool Garde;
        TypeEtat EtatApres;
        std::int32_t ActifApres;
    };
    // Admitted records with a zero flag go, and live ones stay with the flag cleared. Requests are
    // answered in the same pass with flag 1, while refused and out-of-range records are untouched.
    const Cas Tous[] = {
        {"Modification unconfirmed", 0, 0, false, 0, 0},
        {"Consultation unconfirmed", 1, 0, false, 1, 0},
        {"Modification alive", 0, 1, true, 0, 0},
        {"Consultation alive, any non-zero flag", 1, -7, true, 1, 0},
        {"request for Modification, flag 0", 2, 0, true, 0, 1},
        {"request for Consultation, flag 0", 3, 0, true, 1, 1},
        {"refused, flag 0", 4, 0, true, 4, 0},
        {"refused, flag set", 4, 5, true, 4, 5},
        {"out of range, flag 0", 9, 0, true, 9, 0},
    };
    ImageFichier Avant;
    Avant.Utilisateurs = Utilisateurs;
    double Ident = 50.0;
    for (const Cas& C : Tous) {
        // Idents fall from 50, so the expected order is the file's order and not the key order.
        TypeConnexion R = Connexion("MOD", Ident--, C.Etat, C.Actif, 2.5);
        std::memcpy(R.Inutilise1, "\x31\x32\x33", 3);
        R.Reserve = 99;
        Avant.Connexions.push_back(R);
    }
    Ecrire(Avant.Octets());
    // Setting the counter to PassagesEntreBalayages makes this pass a sweep; after it the counter
    // is 1.
    CompteurPassages = PassagesEntreBalayages;
    ASSERT_TRUE(TraiterConnexions());
    EXPECT_EQ(CompteurPassages, 1);

    ImageFichier Attendu;
    Attendu.Utilisateurs = Utilisateurs;
    for (std::size_t i = 0; i < std::size(Tous); ++i) {
        if (!Tous[i].Garde)
            continue;
        TypeConnexion R = Avant.Connexions[i];
        R.Etat = Tous[i].EtatApres;
        R.Actif = Tous[i].ActifApres;
        // Only the answered requests get the test time.
        if (Tous[i].Etat == EtatDemandeModification || Tous[i].Etat == EtatDemandeConsultation)
            R.HeureConnexion = HeureTest;
        Attendu.Connexions.push_back(R);
    }
    const QByteArray Apres = Lire();
    ASSERT_EQ(EnteteDe(Apres).NbConnexions, Attendu.Connexions.size());
    for (std::size_t i = 0; i < Attendu.Connexions.size(); ++i) {
        const TypeConnexion Lu = ConnexionDe(Apres, static_cast<int>(i));
        EXPECT_TRUE(MemesOctets(&Lu, &Attendu.Connexions[i], sizeof Lu))
            << "record " << i << ": state " << int(Lu.Etat) << " actif " << Lu.Actif;
    }
    EXPECT_EQ(Apres.left(Attendu.Octets().size()), Attendu.Octets()) << "kept records in their order";
    // Two records are removed, so the last bytes of the file are the old ones.
    EXPECT_EQ(Apres.size(), Avant.Octets().size()) << "the stale tail stays";
}

TEST_F(PassageTest, AWorkstationThatConfirmsBetweenSweepsStays)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {Connexion("MOD", 1.0, EtatModification, 1), Connexion("CON", 2.0, EtatConsultation, 1)};
    Ecrire(Image.Octets());
    auto Confirmer = [](double Ident) {
        ASSERT_TRUE(DebutAccesReseau(true));
        ConnexionCourante().Ident = Ident;
        // With the ident set, ChercherCle on key 1 finds the connection by that ident.
        ChercherCle(TableConnexions, 1);
        ASSERT_EQ(StatutTable, StatutTrouve);
        ConnexionCourante().Actif = 1;
        ModifierRecord(TableConnexions);
        ASSERT_TRUE(FinAccesReseau(true));
    };
    for (int Balayage = 1; Balayage <= 3; ++Balayage) {
        SCOPED_TRACE(Balayage);
        CompteurPassages = PassagesEntreBalayages;
        ASSERT_TRUE(TraiterConnexions());
        const QByteArray Octets = Lire();
        // The first sweep finds both records confirmed and keeps them. Later ones find only ident
        // 1, confirmed after each sweep, and drop CON's record.
        ASSERT_EQ(EnteteDe(Octets).NbConnexions, Balayage == 1 ? 2 : 1);
        EXPECT_EQ(ConnexionDe(Octets, 0).Ident, 1.0);
        EXPECT_EQ(ConnexionDe(Octets, 0).Actif, 0);
        Confirmer(1.0);
    }
}

// Stopped in the middle of a write that moves records, the server must lose
// nothing it keeps: whatever record boundary the write stops at, the file
// holds every kept ident, at worst twice; nobody loads it while the disk
// still refuses to write, and once it writes again the next load keeps each
// ident once.
TEST_F(PassageTest, AWriteStoppedAtAnyRecordBoundaryLosesNothingItKeeps)
{
    struct Cas {
        const char* Nom;
        std::vector<TypeConnexion> Connexions;
        std::vector<double> Gardes;
        // Runs the write under test and returns whether it succeeded.
        bool (*Ecrire)();
    };
    const Cas Tous[] = {
        {"sweep",
         {Connexion("MOD", 1.0, EtatModification, 0), Connexion("CON", 2.0, EtatConsultation, 1),
          Connexion("CON", 3.0, EtatDemandeConsultation), Connexion("MOD", 4.0, EtatModification, 1),
          Connexion("CON", 5.0, EtatConsultation, 0), Connexion("PRI", 6.0, EtatConsultation, 1)},
         {2.0, 3.0, 4.0, 6.0},
         [] {
             // Forces a sweep, so records are removed and the rest are moved towards the front.
             CompteurPassages = PassagesEntreBalayages;
             return TraiterConnexions();
         }},
        {"start-up dropping a duplicated ident",
         {Connexion("MOD", 1.0, EtatModification, 1), Connexion("CON", 1.0, EtatConsultation, 1),
          Connexion("CON", 2.0, EtatConsultation, 1), Connexion("PRI", 3.0, EtatConsultation, 1)},
         {1.0, 2.0, 3.0},
         DemarrerServeur},
    };

    // The write stops at its Arret-th record boundary of the new content,
    // in whatever order it writes: nothing after that reaches the file.
    static std::vector<off_t> Bornes;
    // Statics, because the captureless write replacement reads them.
    static int Arret;
    static int Franchies;
    static bool Repare;
    static QString Nom;
    // The file's canonical path; if it cannot be resolved, the canonical directory plus the name
    // gives the same string.
    Nom = QFileInfo(Chemin).canonicalFilePath();
    if (Nom.isEmpty())
        Nom = QFileInfo(Dossier.path()).canonicalFilePath() + "/Orvane.Aut";
    test::AppelsTemporaires Coupure(
        {{},
         [](int d, const void* b, size_t n) -> ssize_t {
             // Writes to other files, and every write once repaired, go through unchanged.
             if (Repare || test::CheminDuDescripteur(d) != Nom)
                 return ::write(d, b, n);
             // Once the chosen boundary has been crossed, every later write to the file fails with
             // EIO.
             if (Franchies >= Arret) {
                 errno = EIO;
                 return -1;
             }
             const off_t Debut = ::lseek(d, 0, SEEK_CUR);
             // A write that spans the Arret-th boundary is cut exactly there: from offset 100 with
             // 200 bytes and a boundary at 166, 66 bytes reach the file.
             for (const off_t Borne : Bornes) {
                 if (Borne > Debut && Borne <= Debut + static_cast<off_t>(n) && ++Franchies == Arret)
                     return ::write(d, b, static_cast<size_t>(Borne - Debut));
             }
             return ::write(d, b, n);
         },
         {}});

    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        ImageFichier Avant;
        Avant.Utilisateurs = Utilisateurs;
        Avant.Connexions = C.Connexions;
        // Boundaries of the new content: the header's end, then one per user record, then one per
        // kept connection; with four users the second boundary after the header is at TailleEntete
        // + 108.
        Bornes = {TailleEntete};
        for (std::size_t i = 1; i <= Utilisateurs.size(); ++i)
            Bornes.push_back(Bornes.back() + TailleUtilisateur);
        for (std::size_t j = 1; j <= C.Gardes.size(); ++j)
            Bornes.push_back(Bornes.back() + TailleConnexion);

        // Arret grows until a write finishes without reaching it, so every boundary in turn is a
        // stopping point.
        for (Arret = 1;; ++Arret) {
            SCOPED_TRACE(Arret);
            Ecrire(Avant.Octets());
            ServeurSurFichier();
            Franchies = 0;
            Repare = false;
            const bool Ecrit = C.Ecrire();
            // Fewer crossings than Arret means no write was cut; the operation must then have
            // succeeded, and the loop ends.
            if (Franchies < Arret) {
                EXPECT_TRUE(Ecrit) << "the write that was not stopped";
                break;
            }

            const QByteArray Octets = Lire();
            const TypeEntete E = EnteteDe(Octets);
            ASSERT_EQ(E.NbUtilisateurs, Utilisateurs.size());
            // Each ident appears at most twice: a moved record may be left at both its old and its
            // new place, but it is never lost.
            std::map<double, int> Fois;
            for (int i = 0; i < E.NbConnexions; ++i)
                ++Fois[ConnexionDe(Octets, i).Ident];
            for (const auto& [Ident, N] : Fois)
                EXPECT_LE(N, 2) << Ident;

            if (!Ecrit) {
                // The old bytes cannot be put back while the disk fails:
                // told as a file that cannot be written, with its cause.
                EXPECT_FALSE(DebutAccesReseau(true));
                EXPECT_EQ(EchecReseau, TypeEchecReseau::Ecriture);
                EXPECT_EQ(ErreurReseau, EIO);
                FinAccesReseau(false);
            }
            // With the disk writing again, the next load must find each kept ident by key.
            Repare = true;
            ASSERT_TRUE(DebutAccesReseau(true));
            EXPECT_EQ(NombreRecords(TableUtilisateurs), Utilisateurs.size());
            for (const double Ident : C.Gardes) {
                ConnexionCourante().Ident = Ident;
                ChercherCle(TableConnexions, 1);
                EXPECT_EQ(StatutTable, StatutTrouve) << Ident << " lost";
            }
            FinAccesReseau(false);
        }
        // Arret ends past the number of boundaries, so each one was reached.
        EXPECT_GT(Arret, static_cast<int>(Bornes.size())) << "every boundary was a stopping point";
    }
}

// Where the counts change, the records reach the disk before the header
// that counts them; a write that keeps the counts flushes once.
TEST_F(PassageTest, NewCountsReachTheDiskAfterTheRecordsTheyCount)
{
    static QString Nom;
    static std::string Suite;
    test::AppelsTemporaires Journal({{},
                                     [](int d, const void* b, size_t n) -> ssize_t {
                                         // A write at offset 0 is the header; any other write into
                                         // the file is records.
                                         if (test::CheminDuDescripteur(d) == Nom)
                                             Suite += ::lseek(d, 0, SEEK_CUR) == 0 ? 'H' : 'R';
                                         return ::write(d, b, n);
                                     },
                                     [](int d) {
                                         if (test::CheminDuDescripteur(d) == Nom)
                                             Suite += 'S';
                                         return ::fsync(d);
                                     }});
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {Connexion("CON", 1.0, EtatConsultation, 0), Connexion("CON", 2.0, EtatDemandeConsultation)};
    Ecrire(Image.Octets());
    Nom = QFileInfo(Chemin).canonicalFilePath();

    ASSERT_TRUE(TraiterConnexions());
    // An ordinary pass keeps the counts: records, then the header, then a single flush.
    EXPECT_EQ(Suite, "RHS") << "an ordinary pass";
    Suite.clear();
    CompteurPassages = PassagesEntreBalayages;
    ASSERT_TRUE(TraiterConnexions());
    // A sweep that removes a record flushes the records before the header with the new count, then
    // flushes again.
    EXPECT_EQ(Suite, "RSHS") << "a sweep that removes a record";
}

// What the write-backs of the control file do, by file: R records and H
// header written in the file itself, S flushed; J anything written
// elsewhere (the journal).
struct TraceEcritures {
    static inline QString Fichier;
    static inline std::string Suite;
    static inline std::uint8_t* DernierLu = nullptr; // where the records were last read into
    static inline std::size_t OctetsLus = 0;

    static platform::AppelsSysteme Appels()
    {
        return {[](int d, void* b, size_t n) -> ssize_t {
                    const ssize_t Lu = ::read(d, b, n);
                    // Only reads into the control file that end past the header are noted, so
                    // DernierLu holds the buffer the records were read into.
                    if (Lu > 0 && CheminDuDescripteur(d) == Fichier && ::lseek(d, 0, SEEK_CUR) > TailleEntete) {
                        DernierLu = static_cast<std::uint8_t*>(b);
                        OctetsLus = static_cast<std::size_t>(Lu);
                    }
                    return Lu;
                },
                [](int d, const void* b, size_t n) -> ssize_t {
                    // Any write outside the control file counts as the journal; inside it, offset
                    // 0 is the header.
                    if (CheminDuDescripteur(d) != Fichier)
                        Suite += 'J';
                    else
                        Suite += ::lseek(d, 0, SEEK_CUR) == 0 ? 'H' : 'R';
                    return ::write(d, b, n);
                },
                [](int d) {
                    if (CheminDuDescripteur(d) == Fichier)
                        Suite += 'S';
                    return ::fsync(d);
                }};
    }
};

// The fixture's users and these connections, put on disk at Chemin, which
// the trace follows from then on.
ImageFichier SuivreUnFichier(const QString& Chemin, const std::vector<TypeUtilisateur>& Utilisateurs,
                             std::vector<TypeConnexion> Connexions)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = std::move(Connexions);
    EXPECT_TRUE(test::EcrireFichier(Chemin, Image.Octets()));
    // Canonical so it matches the descriptor paths compared in the trace.
    TraceEcritures::Fichier = QFileInfo(Chemin).canonicalFilePath();
    return Image;
}

// Whether a write-back moves records is told from the keys noted at the
// read: the write-back never goes over the records read again, which at the
// largest sizes would bring megabytes back into the cache at every pass.
// Whatever the read's buffer holds by then, an ordinary write-back is made
// in place.
TEST_F(PassageTest, TheWriteBackLooksAtNoRecordReadAgain)
{
    test::AppelsTemporaires Appels(TraceEcritures::Appels());
    const ImageFichier Image = SuivreUnFichier(
        Chemin, Utilisateurs, {Connexion("CON", 1.0, EtatConsultation, 1), Connexion("MOD", 2.0, EtatModification, 1)});
    TraceEcritures::Suite.clear();
    TraceEcritures::DernierLu = nullptr;

    ASSERT_TRUE(DebutAccesReseau(true));
    ASSERT_NE(TraceEcritures::DernierLu, nullptr);
    // The read buffer is filled with 0xEE; a write-back that looked at it would write those bytes
    // or take them for moved records, so the file must come out exactly as it was.
    std::memset(TraceEcritures::DernierLu, 0xEE, TraceEcritures::OctetsLus);
    ASSERT_TRUE(FinAccesReseau(true));
    // Records, header and one flush, with no journal.
    EXPECT_EQ(TraceEcritures::Suite, "RHS");
    EXPECT_EQ(Lire(), Image.Octets());
}

// The read and the image keep their own buffers: a pass that read where the
// last image was written would find its lines in the cache of the core that
// wrote them, whenever the pass woke from its flush on another one.
TEST_F(PassageTest, EveryPassReadsIntoTheBufferItReadIntoBefore)
{
    test::AppelsTemporaires Appels(TraceEcritures::Appels());
    SuivreUnFichier(Chemin, Utilisateurs,
                    {Connexion("CON", 1.0, EtatConsultation, 1), Connexion("MOD", 2.0, EtatDemandeModification)});

    // The buffer each of three passes read its records into.
    std::vector<const std::uint8_t*> Tampons;
    for (int Passe = 0; Passe < 3; ++Passe) {
        TraceEcritures::DernierLu = nullptr;
        ASSERT_TRUE(TraiterConnexions());
        Tampons.push_back(TraceEcritures::DernierLu);
    }
    EXPECT_NE(Tampons[0], nullptr);
    // The second and third passes read into the same buffer as the first.
    EXPECT_EQ(Tampons[1], Tampons[0]);
    EXPECT_EQ(Tampons[2], Tampons[0]);
}

// Write-backs one after the other on the same opening: each knows the keys
// that the one before left on disk, those it moved as those it appended.
TEST_F(PassageTest, WriteBacksOnOneOpeningKnowWhatTheOneBeforeLeft)
{
    test::AppelsTemporaires Appels(TraceEcritures::Appels());
    SuivreUnFichier(Chemin, Utilisateurs,
                    {Connexion("CON", 1.0, EtatConsultation, 1), Connexion("MOD", 2.0, EtatModification, 1)});
    // Deletes a user and adds another in its place, then writes with the table open.
    const auto Remplacer = [](std::string_view Ancien, std::string_view Nouveau) {
        UtilisateurCourant().Code.Affecter(Ancien);
        ChercherCle(TableUtilisateurs, 1);
        ASSERT_EQ(StatutTable, StatutTrouve);
        SupprimerRecord(TableUtilisateurs);
        UtilisateurCourant() = Utilisateur(Nouveau, "Nouveau", StatutConsultation);
        AjouterRecord(TableUtilisateurs); // in the number, so the place, of the one deleted
        ASSERT_EQ(StatutTable, StatutTrouve);
    };
    const auto Demander = [](TypeDateHeure Ident) {
        ConnexionCourante() = Connexion("CON", Ident, EtatDemandeConsultation);
        AjouterRecord(TableConnexions);
        ASSERT_EQ(StatutTable, StatutTrouve);
    };
    struct Etape {
        const char* Nom;
        std::function<void()> Faire;
        bool Journal;
    };
    // Appending behind the records needs no journal, while replacing a user overwrites a record
    // already on disk and goes through the journal.
    const Etape Etapes[] = {
        {"a request appended", [&] { Demander(9.0); }, false},
        {"another request appended behind it", [&] { Demander(10.0); }, false},
        {"a user replaced in its place", [&] { Remplacer("MOD", "NEW"); }, true},
        {"the old user put back in that place", [&] { Remplacer("NEW", "MOD"); }, true},
        {"nothing changed", [] {}, false},
    };

    // One opening and one read serve all five write-backs, so each must build on what the previous
    // write-back left and not on a fresh read.
    ASSERT_TRUE(OuvrirFichierReseau(true));
    ASSERT_TRUE(LireFichierReseau());
    for (const Etape& E : Etapes) {
        SCOPED_TRACE(E.Nom);
        E.Faire();
        TraceEcritures::Suite.clear();
        ASSERT_TRUE(EcrireFichierReseau());
        EXPECT_EQ(TraceEcritures::Suite.find('J') != std::string::npos, E.Journal) << TraceEcritures::Suite;
    }
    FermerFichierReseau();

    // The final file holds the original user codes in their places and connections 1, 2, 9 and 10
    // in the order they were appended.
    const QByteArray Apres = Lire();
    ASSERT_EQ(EnteteDe(Apres).NbUtilisateurs, static_cast<std::uint16_t>(Utilisateurs.size()));
    ASSERT_EQ(EnteteDe(Apres).NbConnexions, 4);
    for (std::size_t i = 0; i < Utilisateurs.size(); ++i)
        EXPECT_EQ(UtilisateurDe(Apres, static_cast<int>(i)).Code.Octets(), Utilisateurs[i].Code.Octets());
    const TypeDateHeure Idents[] = {1.0, 2.0, 9.0, 10.0};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(ConnexionDe(Apres, j).Ident, Idents[j]);
}

TEST_F(PassageTest, APassThatCannotRunChangesNothing)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {Connexion("MOD", 1.0, EtatDemandeModification)};
    const QByteArray Octets = Image.Octets();
    Ecrire(Octets);
    // A counter of 17 must still be 17 whenever the pass does not run.
    CompteurPassages = 17;

    // Inside a transaction.
    ASSERT_TRUE(DebutAccesReseau(true));
    // Inside a transaction the pass refuses to run, and the request stays unanswered.
    EXPECT_FALSE(TraiterConnexions());
    EXPECT_EQ(CompteurPassages, 17);
    EXPECT_EQ(ConnexionCourante().Etat, EtatDemandeModification);
    FinAccesReseau(false);
    EXPECT_EQ(Lire(), Octets);

    // File gone, or cut short by another program.
    const std::uint32_t Connexions = NombreRecords(TableConnexions);
    // A null array means the file is removed; 60 bytes stand for a file cut below its header by
    // another program.
    for (const QByteArray& Contenu : {QByteArray(), QByteArray(60, 'c')}) {
        QFile::remove(Chemin);
        if (!Contenu.isNull())
            Ecrire(Contenu);
        EXPECT_FALSE(TraiterConnexions());
        EXPECT_EQ(EchecReseau, Contenu.isNull() ? TypeEchecReseau::Absent : TypeEchecReseau::TropCourt);
        EXPECT_EQ(CompteurPassages, 17);
        EXPECT_EQ(NombreRecords(TableConnexions), Connexions);
        AllerAuRecord(TableConnexions, 1);
        EXPECT_EQ(ConnexionCourante().Etat, EtatDemandeModification) << "no admission the file does not hold";
        EXPECT_EQ(QFile::exists(Chemin), !Contenu.isNull());
        if (!Contenu.isNull()) {
            EXPECT_EQ(Lire(), Contenu);
        }
    }
}

// A link swapped in for the file while the server runs: the next pass
// refuses it and writes nothing through it.
TEST_F(PassageTest, ALinkPutInPlaceWhileTheServerRunsIsRefusedByTheNextPass)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {Connexion("MOD", 1.0, EtatDemandeModification)};
    Ecrire(Image.Octets());
    // A first pass on the real file succeeds, so the later refusal comes from the link alone.
    ASSERT_TRUE(TraiterConnexions());

    const QString Cible = Dossier.filePath("autre.dat");
    const QByteArray Autre = Image.Octets();
    ASSERT_TRUE(test::EcrireFichier(Cible, Autre));
    // The file is replaced by a link to another valid image.
    ASSERT_TRUE(QFile::remove(Chemin));
    ASSERT_TRUE(QFile::link(Cible, Chemin));
    EXPECT_FALSE(TraiterConnexions());
    EXPECT_EQ(EchecReseau, TypeEchecReseau::PasUnFichier);
    EXPECT_FALSE(DebutAccesReseau(true));
    EXPECT_TRUE(FinAccesReseau(true));
    // The target is unchanged: neither the refused pass nor the transaction wrote through the
    // link.
    EXPECT_EQ(test::LireFichier(Cible), Autre);
}

TEST_F(PassageTest, ThePassKeepsTheCurrentUser)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {Connexion("CON", 1.0, EtatDemandeModification)};
    Ecrire(Image.Octets());
    ASSERT_TRUE(DebutAccesReseau(true));
    // Record 2 is MOD in the fixture's order QRV, MOD, CON, PRI.
    AllerAuRecord(TableUtilisateurs, 2);
    FinAccesReseau(false);
    ASSERT_TRUE(TraiterConnexions());
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 2u);
    EXPECT_EQ(UtilisateurCourant().Code.Octets(), "MOD");
}

// ---------------------------------------------------------------------------
// The workstation's side, without a server.

TEST_F(PassageTest, ARequestWithoutAnswerGivesUpAfterTenPolls)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Ecrire(Image.Octets());
    ModeServeur = false;
    // A 1 ms wait keeps the ten polls short.
    DelaiAttenteConnexionMs = 1;
    static int Ecritures;
    Ecritures = 0;
    SurEcrireEntete = [] {
        ++Ecritures;
        PreparerEntete();
    };
    ASSERT_TRUE(DebutAccesReseau(true));
    // The lower-case con finds CON, and the request then carries the stored code and name.
    UtilisateurCourant().Code.Affecter("con");
    ChercherCle(TableUtilisateurs, 1);
    FinAccesReseau(false);

    TypeEtat Mode = EtatDemandeConsultation;
    EXPECT_FALSE(DemanderConnexion(Mode, 77.0));
    // No server answered, so the mode stays a request.
    EXPECT_EQ(Mode, EtatDemandeConsultation);
    EXPECT_EQ(Ecritures, 1 + NombreAttentesConnexion) << "the request, then every poll";
    const QByteArray Octets = Lire();
    ASSERT_EQ(EnteteDe(Octets).NbConnexions, 1);
    const TypeConnexion R = ConnexionDe(Octets, 0);
    EXPECT_EQ(R.Code.Octets(), "CON");
    EXPECT_EQ(R.Nom.Octets(), "Consulte");
    EXPECT_EQ(R.Ident, 77.0);
    EXPECT_EQ(R.Etat, EtatDemandeConsultation);

    // Deconnecter removes the record with that ident, leaving no connection.
    Deconnecter(77.0);
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 0);
}

TEST_F(PassageTest, AWorkstationRequestsUnderItsOwnUserOnly)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Ecrire(Image.Octets());
    ModeServeur = false;
    DelaiAttenteConnexionMs = 1;
    ASSERT_TRUE(DebutAccesReseau(true));
    UtilisateurCourant().Code.Affecter("MOD");
    ChercherCle(TableUtilisateurs, 1);
    FinAccesReseau(false);

    // The administration removes MOD meanwhile; MOD's neighbour must not be
    // the one who asks.
    ImageFichier SansMod;
    SansMod.Utilisateurs = {Utilisateurs[0], Utilisateurs[2], Utilisateurs[3]};
    Ecrire(SansMod.Octets());
    TypeEtat Mode = EtatDemandeModification;
    // Nothing is written: the connection count stays 0.
    EXPECT_FALSE(DemanderConnexion(Mode, 5.0));
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 0);
}

TEST_F(PassageTest, ExitDisconnectsOnlyAConnectedWorkstation)
{
    ImageFichier Image;
    Image.Utilisateurs = Utilisateurs;
    Image.Connexions = {Connexion("MOD", 8.0, EtatModification, 1)};
    Ecrire(Image.Octets());
    IdentPoste = 8.0;
    ModeServeur = true;
    Connecte = true;
    // Server mode never disconnects; a workstation disconnects only when Connecte is set, by
    // removing the record with its IdentPoste.
    DeconnexionEnSortie();
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 1) << "the server never disconnects";
    ModeServeur = false;
    Connecte = false;
    DeconnexionEnSortie();
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 1);
    Connecte = true;
    DeconnexionEnSortie();
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 0);
}

// ---------------------------------------------------------------------------
// The machine ident.

TEST(Ident, TimeStampsAndDateTimes)
{
    struct Cas {
        std::int64_t Jour;
        std::int64_t Ms;
        double X;
        const char* Texte;
    };
    // Day 693594 at midnight is 0.0, and each day adds 1. 730120 is 36526 days later, and 43200000
    // ms is half a day, giving 36526.5. 693593 is day −1, plus 64800000 ms, three quarters of a
    // day, giving −0.25.
    const Cas Tous[] = {
        {693594, 0, 0.0, "693594:0"},
        {730120, 43200000, 36526.5, "730120:43200000"},
        {693595, 21600000, 1.25, "693595:21600000"},
        {693593, 64800000, -0.25, "693593:64800000"},
        {1, 0, -693593.0, "1:0"},
        {3652059, 86399999, 2958465.0 + 86399999.0 / 86400000.0, "3652059:86399999"},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Texte);
        double X = 0;
        ASSERT_TRUE(DateHeureDepuisHorodatage(C.Jour, C.Ms, X));
        EXPECT_DOUBLE_EQ(X, C.X);
        EXPECT_EQ(IdentEnTexte(X), C.Texte);
    }
    // Non-finite values, huge values, day 0 (−693594) and the day after the last one (2958466)
    // have no text.
    const double Hors[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693594.0, 2958466.0};
    for (const double X : Hors)
        EXPECT_EQ(IdentEnTexte(X), "?") << X;
    double X = 0;
    // Day 0 and day 3652060 are outside the range, and the milliseconds must lie from 0 to
    // 86399999.
    EXPECT_FALSE(DateHeureDepuisHorodatage(0, 0, X));
    EXPECT_FALSE(DateHeureDepuisHorodatage(3652060, 0, X));
    EXPECT_FALSE(DateHeureDepuisHorodatage(700000, 86400000, X));
    EXPECT_FALSE(DateHeureDepuisHorodatage(700000, -1, X));
}

TEST(Ident, EveryTimeStampComesBackBitForBit)
{
    // A fixed seed so that a failure repeats; 100000 random pairs must go to the double and back
    // exactly.
    std::mt19937_64 Alea(7);
    std::uniform_int_distribution<std::int64_t> Jours(PremierJour, DernierJour);
    std::uniform_int_distribution<std::int64_t> Ms(0, MillisecondesParJour - 1);
    for (int i = 0; i < 100000; ++i) {
        const std::int64_t D = Jours(Alea);
        const std::int64_t T = Ms(Alea);
        double X = 0;
        ASSERT_TRUE(DateHeureDepuisHorodatage(D, T, X));
        std::int64_t D2 = 0;
        std::int64_t T2 = 0;
        ASSERT_TRUE(HorodatageDepuisDateHeure(X, D2, T2));
        ASSERT_EQ(D2, D);
        ASSERT_EQ(T2, T);
    }
}

class IdentTest : public ReseauTest {
protected:
    // Reads one value under the Registration key.
    QString Valeur(const char* Nom)
    {
        QString V;
        LireRegistration(Nom, V);
        return V;
    }
};

TEST_F(IdentTest, FirstRunStoresTheIdentAndLaterRunsReadTheSameBits)
{
    // 45000 + 693594 gives 738594. The fraction 0.123456789 × 86400000 = 10666666.57 rounds to
    // 10666667.
    HorlogeReseau = [] { return 45000.123456789; };
    ASSERT_TRUE(LireIdentPoste());
    EXPECT_EQ(Valeur("Ident1"), "738594");
    EXPECT_EQ(Valeur("Ident2"), "10666667");
    const double Premier = IdentPoste;
    EXPECT_EQ(IdentEnTexte(Premier), "738594:10666667");

    // A different clock later is ignored: the stored ident is read back and must match the first
    // bit for bit.
    HorlogeReseau = [] { return 50000.0; };
    ASSERT_TRUE(LireIdentPoste());
    EXPECT_EQ(std::memcmp(&IdentPoste, &Premier, sizeof Premier), 0);
    EXPECT_EQ(Valeur("Ident1"), "738594");
}

TEST_F(IdentTest, JunkValuesCountAsAbsent)
{
    struct Cas {
        const char* Ident1;
        const char* Ident2;
    };
    // Each pair fails parsing or the range check: letters, empty, negative, trailing junk, leading
    // space, a day past 3652059, milliseconds of 86400000, overflowing digits, or day 0.
    const Cas Tous[] = {
        {"abc", "0"}, {"738594", ""}, {"-738594", "0"}, {"738594", "12x"}, {" 738594", "0"},
        {"3652060", "0"}, {"738594", "86400000"}, {"99999999999999999999", "0"}, {"0", "0"},
        {"693594", "0"}, // exactly 0: replaced as if absent
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(std::string(C.Ident1) + " / " + C.Ident2);
        ObjetRegistre->EcrireValeurMachine(CleProduit + "Registration", "Ident1", C.Ident1);
        ObjetRegistre->EcrireValeurMachine(CleProduit + "Registration", "Ident2", C.Ident2);
        ASSERT_TRUE(LireIdentPoste());
        // A fresh ident from the test clock replaces the junk, and its day is written back.
        EXPECT_EQ(IdentPoste, HeureTest);
        EXPECT_EQ(Valeur("Ident1"), IdentEnTexte(HeureTest).section(':', 0, 0));
    }
}

TEST_F(IdentTest, UserValuesAreReadWhenTheMachineHasNone)
{
    // Only the user root holds values, and they are read as day 730120 plus half a day, 36526.5.
    ObjetRegistre->EcrireValeur(TypeRacine::Utilisateur, "Ident1", CleProduit + "Registration", "730120");
    ObjetRegistre->EcrireValeur(TypeRacine::Utilisateur, "Ident2", CleProduit + "Registration", "43200000");
    ASSERT_TRUE(LireIdentPoste());
    EXPECT_EQ(IdentPoste, 36526.5);
}

TEST_F(IdentTest, AClockThatGivesNoIdentFailsTheStart)
{
    // A clock giving 0.0 yields an ident of exactly 0, which counts as none; the start then fails
    // before creating the file.
    HorlogeReseau = [] { return 0.0; };
    EXPECT_FALSE(LireIdentPoste());
    EXPECT_FALSE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
    EXPECT_FALSE(QFile::exists(Chemin));
}

} // namespace
} // namespace orvane::test
