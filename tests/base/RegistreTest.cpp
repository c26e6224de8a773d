/*
 * Checks the registry wrapper against temporary hive files: the product key built from a version
 * callback, reads and writes that report failure through the Erreur flag and the TexteErreur text,
 * the 255-character limits, and registration lookups that try the machine hive before the user
 * hive. InitRegistre sets the shared CleProduit and ObjetRegistre that the registration functions
 * rely on, so each test starts and ends with that state reset. The hive files are located through
 * environment variables, so tests can plant unreadable or non-string content, or point the machine
 * hive at a place where it cannot be made, and then check the exact messages.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "base/Registre.h"
#include "platform/Ruche.h"
#include "support/Fichiers.h"

namespace {

using orvane::CleProduit;
using orvane::ObjetRegistre;
using orvane::TRegistre;
using orvane::TypeRacine;
using orvane::TypeVersion;

// Each test gets two empty hives of its own.
class RegistreTest : public testing::Test {
protected:
    // Resetting both before and after keeps one test's product key and registry object out of the
    // next; RegistrationBeforeInitialisationDoesNothing depends on starting with no registry
    // object at all.
    void SetUp() override { orvane::ReinitialiserRegistre(); }
    void TearDown() override { orvane::ReinitialiserRegistre(); }

    // Owns the temporary hive locations for the test's lifetime; Chemin gives paths inside it,
    // which later tests use to build broken hives.
    orvane::test::RuchesTemporaires ruches_;
};

// Version callback handed to InitRegistre; NumeroVersion 2 and SousVersion 0 make the product key
// end in 2.0 followed by a backslash.
void VersionProduit(TypeVersion& Version)
{
    Version.Nom = QStringLiteral("Orvane");
    Version.NumeroVersion = 2;
    Version.SousVersion = 0;
    Version.Revision = 125;
    Version.Complement = 0;
}

TEST_F(RegistreTest, ProductKey)
{
    // The key is Software, a fixed vendor folder, Nom, then NumeroVersion.SousVersion, each
    // followed by a backslash; Revision and Complement take no part.
    orvane::InitRegistre(VersionProduit);
    EXPECT_EQ(CleProduit, QStringLiteral("Software\\Kestrova\\Orvane\\2.0\\"));
    ASSERT_NE(ObjetRegistre, nullptr);
    EXPECT_FALSE(ObjetRegistre->Erreur);
    EXPECT_TRUE(ObjetRegistre->TexteErreur.isEmpty());

    // A second call replaces the key: 12 and 3 give 12.3, while Revision 99 and Complement 7
    // change nothing.
    orvane::InitRegistre([](TypeVersion& v) {
        v.Nom = QStringLiteral("X");
        v.NumeroVersion = 12;
        v.SousVersion = 3;
        v.Revision = 99; // takes no part
        v.Complement = 7;
    });
    EXPECT_EQ(CleProduit, QStringLiteral("Software\\Kestrova\\X\\12.3\\"));
}

// Writes raw text straight into the hive file named by an environment variable, so a test can
// plant content the wrapper would never write itself.
void EcrireHive(const char* variable, const QByteArray& contenu)
{
    ASSERT_TRUE(orvane::test::EcrireFichier(QFile::decodeName(qgetenv(variable)), contenu));
}

TEST_F(RegistreTest, ReadsReportWhatWentWrong)
{
    TRegistre registre;
    const QString chemin = QStringLiteral("Software\\Kestrova\\Orvane\\2.0\\Registration");
    // Long254 and Long255 straddle the read limit: the cases below expect 254 characters to come
    // back and 255 to fail, so a read holds at most 254 characters plus the terminating zero.
    registre.EcrireValeurMachine(chemin, QStringLiteral("Ident1"), QStringLiteral("739000"));
    registre.EcrireValeurMachine(chemin, QStringLiteral("Long254"), QString(254, u'a'));
    registre.EcrireValeurMachine(chemin, QStringLiteral("Long255"), QString(255, u'b'));
    // A value with an embedded zero; the read below gives only the part before the zero.
    registre.EcrireValeurMachine(chemin, QStringLiteral("Zero"), QStringLiteral("avant") + QChar(0) + QStringLiteral("apres"));
    ASSERT_FALSE(registre.Erreur) << registre.TexteErreur.toStdString();

    struct Cas {
        const char* nom;
        QString chemin, valeurNom;
        bool erreur;
        QString valeur, texte;
    };
    // Each case gives the expected Erreur, the value left in the output and the exact TexteErreur;
    // a failed read empties the output and a missing key and a missing value get different
    // messages.
    const Cas cas[] = {
        {"present", chemin, QStringLiteral("Ident1"), false, QStringLiteral("739000"), QString()},
        {"absent key", QStringLiteral("Software\\Kestrova\\Autre"), QStringLiteral("Ident1"), true, QString(),
         QStringLiteral("OpenKey failed for path \"Software\\Kestrova\\Autre\"")},
        {"absent value", chemin, QStringLiteral("Ident3"), true, QString(),
         QStringLiteral("Key \"Ident3\" not found in path \"Software\\Kestrova\\Orvane\\2.0\\Registration\"")},
        {"254 characters and the zero fill the buffer", chemin, QStringLiteral("Long254"), false, QString(254, u'a'),
         QString()},
        {"255 characters do not fit", chemin, QStringLiteral("Long255"), true, QString(),
         QStringLiteral("Key \"Long255\" not found in path \"Software\\Kestrova\\Orvane\\2.0\\Registration\"")},
        {"read up to the first zero", chemin, QStringLiteral("Zero"), false, QStringLiteral("avant"), QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // TexteErreur survives a later success (see TheErrorTextOutlivesALaterSuccess), so it is
        // emptied here to see only this case's text.
        registre.TexteErreur.clear();
        // Pre-filled so the cases show that a failed read empties the output rather than leaving
        // it untouched.
        QString valeur = QStringLiteral("avant l'appel");
        registre.LireValeurMachine(c.chemin, c.valeurNom, valeur);
        EXPECT_EQ(registre.Erreur, c.erreur);
        EXPECT_EQ(valeur, c.valeur);
        EXPECT_EQ(registre.TexteErreur, c.texte);
    }
}

TEST_F(RegistreTest, ValuesThatAreNotStringsReadAsFailures)
{
    // A list and a byte array are valid settings but not strings; the reader reports each with the
    // same not-found message as an absent value and empties the output.
    EcrireHive("ORVANE_REGISTRY_USER", "[Cle]\nliste=a, b\noctets=@ByteArray(12)\n");
    TRegistre registre;
    for (const char* nom : {"liste", "octets"}) {
        QString valeur = QStringLiteral("x");
        registre.LireValeurUtilisateur(QStringLiteral("Cle"), QString::fromLatin1(nom), valeur);
        EXPECT_TRUE(registre.Erreur) << nom;
        EXPECT_TRUE(valeur.isEmpty()) << nom;
        EXPECT_EQ(registre.TexteErreur, QStringLiteral("Key \"%1\" not found in path \"Cle\"").arg(QLatin1String(nom)));
    }
}

TEST_F(RegistreTest, TheErrorTextOutlivesALaterSuccess)
{
    TRegistre registre;
    QString valeur;
    registre.LireValeurMachine(QStringLiteral("Absente"), QStringLiteral("V"), valeur);
    ASSERT_TRUE(registre.Erreur);
    // Erreur follows only the last call, but TexteErreur keeps the last failure's text through the
    // successful write and read below.
    const QString texte = registre.TexteErreur;

    registre.EcrireValeurMachine(QStringLiteral("Presente"), QStringLiteral("V"), QStringLiteral("1"));
    EXPECT_FALSE(registre.Erreur);
    EXPECT_EQ(registre.TexteErreur, texte);
    registre.LireValeurMachine(QStringLiteral("Presente"), QStringLiteral("V"), valeur);
    EXPECT_FALSE(registre.Erreur);
    EXPECT_EQ(valeur, QStringLiteral("1"));
    EXPECT_EQ(registre.TexteErreur, texte);
}

TEST_F(RegistreTest, WritesThatCannotBeStoredAreReported)
{
    TRegistre registre;

    // A machine hive this user may not write: its directory cannot be made.
    const QString bloquant = ruches_.Chemin(QStringLiteral("fichier"));
    // A plain file sits where the hive's directory would have to be, so the directory cannot be
    // made and the write fails with the set-value message.
    ASSERT_TRUE(orvane::test::EcrireFichier(bloquant, {}));
    qputenv("ORVANE_REGISTRY_MACHINE", QFile::encodeName(bloquant + QStringLiteral("/registre.ini")));
    registre.EcrireValeurMachine(QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("1"));
    EXPECT_TRUE(registre.Erreur);
    EXPECT_EQ(registre.TexteErreur, QStringLiteral("RegSetValueEx failed for path \"P\" key \"N\""));

    // A hive that does not parse is not replaced.
    qputenv("ORVANE_REGISTRY_MACHINE", QFile::encodeName(ruches_.Chemin(QStringLiteral("abime.ini"))));
    // The unclosed section header makes the file unparseable; the write fails at key creation, and
    // the read after it still finds no key, so the file was not replaced.
    EcrireHive("ORVANE_REGISTRY_MACHINE", "[P\nN=0\n");
    registre.EcrireValeurMachine(QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("1"));
    EXPECT_TRUE(registre.Erreur);
    EXPECT_EQ(registre.TexteErreur, QStringLiteral("CreateKey failed for path \"P\""));
    QString valeur = QStringLiteral("x");
    registre.LireValeurMachine(QStringLiteral("P"), QStringLiteral("N"), valeur);
    EXPECT_TRUE(registre.Erreur);
    EXPECT_TRUE(valeur.isEmpty());
    EXPECT_EQ(registre.TexteErreur, QStringLiteral("OpenKey failed for path \"P\""));
}

TEST_F(RegistreTest, TextsLongerThan255CharactersAreCut)
{
    TRegistre registre;
    // Path, name and value of 300 characters each all exceed the 255 characters the wrapper keeps.
    const QString chemin = QString(300, u'c');
    const QString nom = QString(300, u'n');
    registre.EcrireValeur(TypeRacine::Utilisateur, nom, chemin, QString(300, u'v'));
    ASSERT_FALSE(registre.Erreur);

    QString valeur;
    // The stored value was cut to 255 characters, which leave no room for the zero.
    registre.LireValeur(TypeRacine::Utilisateur, nom.left(255), chemin.left(255), valeur);
    EXPECT_TRUE(registre.Erreur);
    EXPECT_EQ(registre.TexteErreur,
              QStringLiteral("Key \"%1\" not found in path \"%2\"").arg(nom.left(255), chemin.left(255)));

    // The short value is written under the same cut name and path, and reads back even though the
    // names passed to the read are longer, because they are cut to the same 255 characters.
    registre.EcrireValeur(TypeRacine::Utilisateur, nom, chemin, QStringLiteral("court"));
    registre.LireValeur(TypeRacine::Utilisateur, nom + QStringLiteral("ignore"), chemin + QStringLiteral("ignore"),
                        valeur);
    EXPECT_FALSE(registre.Erreur);
    EXPECT_EQ(valeur, QStringLiteral("court"));
}

TEST_F(RegistreTest, RegistrationReadsTheMachineThenTheUser)
{
    orvane::InitRegistre(VersionProduit);
    const QString cle = CleProduit + QStringLiteral("Registration");
    TRegistre direct;
    // Machine exists in both hives, Utilisateur only in the user's, and Vide is empty in the
    // machine hive; the cases expect the machine value first, an empty machine value to fall
    // through to the user's, and a name found nowhere to set Erreur on ObjetRegistre.
    direct.EcrireValeur(TypeRacine::Machine, QStringLiteral("Machine"), cle, QStringLiteral("m"));
    direct.EcrireValeur(TypeRacine::Machine, QStringLiteral("Vide"), cle, QString());
    direct.EcrireValeur(TypeRacine::Utilisateur, QStringLiteral("Vide"), cle, QStringLiteral("u-vide"));
    direct.EcrireValeur(TypeRacine::Utilisateur, QStringLiteral("Utilisateur"), cle, QStringLiteral("u"));
    direct.EcrireValeur(TypeRacine::Utilisateur, QStringLiteral("Machine"), cle, QStringLiteral("u-cache"));
    ASSERT_FALSE(direct.Erreur);

    struct Cas {
        const char* nom;
        bool erreur;
        QString valeur;
    };
    const Cas cas[] = {
        {"Machine", false, QStringLiteral("m")},
        {"Vide", false, QStringLiteral("u-vide")},
        {"Utilisateur", false, QStringLiteral("u")},
        {"Nulle part", true, QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QString valeur = QStringLiteral("avant");
        orvane::LireRegistration(QString::fromLatin1(c.nom), valeur);
        EXPECT_EQ(valeur, c.valeur);
        EXPECT_EQ(ObjetRegistre->Erreur, c.erreur);
    }

    // Registration is written under the product key's Registration subkey in the machine hive
    // only, as the user read after it fails.
    orvane::EcrireRegistration(QStringLiteral("Ident1"), QStringLiteral("739000"));
    EXPECT_FALSE(ObjetRegistre->Erreur);
    QString valeur;
    direct.LireValeur(TypeRacine::Machine, QStringLiteral("Ident1"), cle, valeur);
    EXPECT_EQ(valeur, QStringLiteral("739000"));
    direct.LireValeur(TypeRacine::Utilisateur, QStringLiteral("Ident1"), cle, valeur);
    EXPECT_TRUE(direct.Erreur) << "nothing is ever written for the user";
}

TEST_F(RegistreTest, RegistrationBeforeInitialisationDoesNothing)
{
    QString valeur = QStringLiteral("avant");
    orvane::LireRegistration(QStringLiteral("Ident1"), valeur);
    // With no InitRegistre there is no registry object: the read empties the output and the write
    // creates no machine hive file.
    EXPECT_TRUE(valeur.isEmpty());
    orvane::EcrireRegistration(QStringLiteral("Ident1"), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(orvane::platform::Ruche::Emplacement(TypeRacine::Machine)));
}

} // namespace
