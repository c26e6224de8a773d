/*
 * Exercises a registry kept in INI hive files, one per Racine, through Ruche::Ecrire and
 * Ruche::Lire, which report a Resultat and fill the value out. Lookups of keys and value names
 * ignore letter case and empty path components, and each name is matched whole. An unreadable hive
 * is never overwritten, and a failed save leaves no value behind. Emplacement picks each hive's
 * file from an override variable or the XDG configuration directories.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/Ruche.h"
#include "support/Fichiers.h"

namespace {

using orvane::test::EcrireFichier;
using orvane::test::LireFichier;
using orvane::platform::Racine;
namespace Ruche = orvane::platform::Ruche;
using Resultat = Ruche::Resultat;

class RucheTest : public testing::Test {
protected:
    // A fresh ruches_ is made for each test; its Chemin gives paths for scratch files.
    orvane::test::RuchesTemporaires ruches_;
};

TEST_F(RucheTest, ValuesComeBackFromTheirOwnHiveOnly)
{
    ASSERT_EQ(Ruche::Ecrire(Racine::Machine, QStringLiteral("Software\\K\\P"), QStringLiteral("Ident1"),
                            QStringLiteral("739000")),
              Resultat::Ok);
    // Preset so the checks show that Lire replaces the output, clearing it when the lookup fails.
    QString valeur = QStringLiteral("avant");
    EXPECT_EQ(Ruche::Lire(Racine::Machine, QStringLiteral("Software\\K\\P"), QStringLiteral("Ident1"), valeur),
              Resultat::Ok);
    EXPECT_EQ(valeur, QStringLiteral("739000"));
    // The same key and value name in the user hive is absent: the hives are kept apart.
    EXPECT_EQ(Ruche::Lire(Racine::Utilisateur, QStringLiteral("Software\\K\\P"), QStringLiteral("Ident1"), valeur),
              Resultat::CleAbsente);
    EXPECT_TRUE(valeur.isEmpty());
}

TEST_F(RucheTest, KeysAndValuesAreFoundAsTheRegistryFindsThem)
{
    struct Ecrite {
        QString chemin, nom, valeur;
    };
    // Written entries whose names hold an empty name, "@", slashes, backslashes and percent signs,
    // a value full of INI punctuation, and a value at the root of the hive.
    const Ecrite ecrites[] = {
        {QStringLiteral("Software\\Kestrova\\Orvane\\2.0\\Registration"), QStringLiteral("Ident1"),
         QStringLiteral("1")},
        {QStringLiteral("A"), QString(), QStringLiteral("unnamed")},
        {QStringLiteral("A"), QStringLiteral("@"), QStringLiteral("at sign")},
        {QStringLiteral("A"), QStringLiteral("x/y\\z%41"), QStringLiteral("odd name")},
        {QStringLiteral("A\\b/c"), QStringLiteral("v"), QStringLiteral("slash in a key")},
        {QStringLiteral("General"), QStringLiteral("v"), QStringLiteral("a, b; \"c\" @d =e")},
        {QString(), QStringLiteral("racine"), QString()},
    };
    for (const Ecrite& e : ecrites)
        ASSERT_EQ(Ruche::Ecrire(Racine::Utilisateur, e.chemin, e.nom, e.valeur), Resultat::Ok) << e.chemin.toStdString();

    struct Cas {
        const char* nom;
        QString chemin, valeurNom;
        Resultat attendu;
        QString valeur;
    };
    // "a value is no key" shows that a value's name cannot be used as a path component; "no
    // folding of separators" shows that a backslash inside the name x/y\z%41 is never read as a
    // key boundary.
    const Cas cas[] = {
        {"exact", ecrites[0].chemin, QStringLiteral("Ident1"), Resultat::Ok, QStringLiteral("1")},
        {"letter case ignored", QStringLiteral("SOFTWARE\\kestrova\\ORVANE\\2.0\\registration"),
         QStringLiteral("IDENT1"), Resultat::Ok, QStringLiteral("1")},
        {"empty components ignored", QStringLiteral("\\Software\\\\Kestrova\\Orvane\\2.0\\Registration\\"),
         QStringLiteral("Ident1"), Resultat::Ok, QStringLiteral("1")},
        {"absent value", ecrites[0].chemin, QStringLiteral("Ident2"), Resultat::ValeurAbsente, QString()},
        {"absent key", QStringLiteral("Software\\Kestrova\\Autre"), QStringLiteral("Ident1"), Resultat::CleAbsente,
         QString()},
        {"a value is no key", QStringLiteral("Software\\Kestrova\\Orvane\\2.0\\Registration\\Ident1"),
         QStringLiteral("x"), Resultat::CleAbsente, QString()},
        {"unnamed value", QStringLiteral("A"), QString(), Resultat::Ok, QStringLiteral("unnamed")},
        {"value named @", QStringLiteral("A"), QStringLiteral("@"), Resultat::Ok, QStringLiteral("at sign")},
        {"separators in a name", QStringLiteral("A"), QStringLiteral("x/y\\z%41"), Resultat::Ok,
         QStringLiteral("odd name")},
        {"no folding of separators", QStringLiteral("A\\x"), QStringLiteral("y\\z%41"), Resultat::CleAbsente,
         QString()},
        {"slash in a key name", QStringLiteral("A\\b/c"), QStringLiteral("v"), Resultat::Ok,
         QStringLiteral("slash in a key")},
        {"INI's own syntax in a value", QStringLiteral("General"), QStringLiteral("v"), Resultat::Ok,
         QStringLiteral("a, b; \"c\" @d =e")},
        {"value at the root", QString(), QStringLiteral("racine"), Resultat::Ok, QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Reset for each case, so a stale value from the previous case cannot pass the check.
        QString valeur = QStringLiteral("avant");
        EXPECT_EQ(Ruche::Lire(Racine::Utilisateur, c.chemin, c.valeurNom, valeur), c.attendu);
        EXPECT_EQ(valeur, c.valeur);
    }
}

TEST_F(RucheTest, RewritingKeepsTheFirstSpellingAndOneValue)
{
    ASSERT_EQ(Ruche::Ecrire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("Nom"), QStringLiteral("1")),
              Resultat::Ok);
    // The second write differs from the first only in letter case, so it reaches the same key and
    // value: the file keeps the first spelling, [Cle] and Nom, and holds the value only once.
    ASSERT_EQ(Ruche::Ecrire(Racine::Machine, QStringLiteral("CLE"), QStringLiteral("NOM"), QStringLiteral("2")),
              Resultat::Ok);
    const QByteArray hive = LireFichier(Ruche::Emplacement(Racine::Machine));
    EXPECT_TRUE(hive.contains("[Cle]")) << hive.constData();
    EXPECT_TRUE(hive.contains("Nom=2")) << hive.constData();
    EXPECT_FALSE(hive.contains("NOM")) << hive.constData();
}

TEST_F(RucheTest, NonStringValuesAreNotRead)
{
    // Written by hand, with a comma list, a byte array and a variant, none of them a plain string,
    // and an empty value.
    EcrireFichier(Ruche::Emplacement(Racine::Machine),
                  "[Cle]\nliste=a, b\noctets=@ByteArray(xy)\nvariante=@Variant(\\0\\0\\0\\x7f)\nvide=\n");
    for (const char* nom : {"liste", "octets", "variante"}) {
        SCOPED_TRACE(nom);
        QString valeur = QStringLiteral("avant");
        EXPECT_EQ(Ruche::Lire(Racine::Machine, QStringLiteral("Cle"), QString::fromLatin1(nom), valeur),
                  Resultat::PasUneChaine);
        EXPECT_TRUE(valeur.isEmpty());
    }
    QString vide = QStringLiteral("avant");
    EXPECT_EQ(Ruche::Lire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("vide"), vide), Resultat::Ok);
    // An empty value is still a string: Ok with an empty result.
    EXPECT_TRUE(vide.isEmpty());
}

// A hive we cannot make sense of is reported, and never replaced by a save.
TEST_F(RucheTest, UnreadableHivesAreLeftAlone)
{
    // An unclosed section header, and bytes that are not text.
    const QByteArray contenus[] = {QByteArray("[Cle\nNom=1\n"), QByteArray("\xff\xfe\x01\x02 binaire", 10)};
    const QString chemin = Ruche::Emplacement(Racine::Machine);
    for (const QByteArray& contenu : contenus) {
        EcrireFichier(chemin, contenu);
        QString valeur = QStringLiteral("avant");
        EXPECT_EQ(Ruche::Lire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("Nom"), valeur),
                  Resultat::RucheIllisible);
        EXPECT_TRUE(valeur.isEmpty());
        EXPECT_EQ(Ruche::Ecrire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("Nom"), QStringLiteral("2")),
                  Resultat::RucheIllisible);
        // The refused write leaves the file byte for byte as it was.
        EXPECT_EQ(LireFichier(chemin), contenu);
    }

    // Blank is merely empty.
    EcrireFichier(chemin, "\n  \n");
    // A file holding only blank lines reads as an empty hive, so writing to it succeeds.
    EXPECT_EQ(Ruche::Ecrire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("Nom"), QStringLiteral("2")),
              Resultat::Ok);
}

TEST_F(RucheTest, AFailedSaveIsReportedAndChangesNothing)
{
    // The hive's directory cannot be made: its parent is a file.
    const QString bloquant = ruches_.Chemin(QStringLiteral("fichier"));
    EcrireFichier(bloquant, "x");
    // The machine hive is sent below a regular file, so its directory cannot be created.
    qputenv("ORVANE_REGISTRY_MACHINE", QFile::encodeName(bloquant + QStringLiteral("/orvane/registre.ini")));
    EXPECT_EQ(Ruche::Ecrire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("Nom"), QStringLiteral("1")),
              Resultat::EcritureImpossible);
    EXPECT_EQ(LireFichier(bloquant), QByteArray("x"));
    QString valeur;
    // The failed write kept nothing, not even in memory: a later read finds no key.
    EXPECT_EQ(Ruche::Lire(Racine::Machine, QStringLiteral("Cle"), QStringLiteral("Nom"), valeur),
              Resultat::CleAbsente);
}

TEST_F(RucheTest, HivesDefaultToTheXdgConfigurationDirectories)
{
    // Saved so that the end of the test can put the environment back as it was.
    const QByteArray configDirs = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // With no override set, the XDG rules alone decide the places.
    qunsetenv("ORVANE_REGISTRY_MACHINE");
    qunsetenv("ORVANE_REGISTRY_USER");

    // The relative entry is skipped and the first absolute one, /opt/conf, is taken.
    qputenv("XDG_CONFIG_DIRS", "relatif:/opt/conf:/etc/xdg");
    qputenv("XDG_CONFIG_HOME", "/home/u/conf");
    EXPECT_EQ(Ruche::Emplacement(Racine::Machine), QStringLiteral("/opt/conf/orvane/registre.ini"));
    EXPECT_EQ(Ruche::Emplacement(Racine::Utilisateur), QStringLiteral("/home/u/conf/orvane/registre.ini"));

    qunsetenv("XDG_CONFIG_DIRS");
    qunsetenv("XDG_CONFIG_HOME");
    // Unset, the variables give way to /etc/xdg and to ~/.config under the home directory.
    EXPECT_EQ(Ruche::Emplacement(Racine::Machine), QStringLiteral("/etc/xdg/orvane/registre.ini"));
    EXPECT_EQ(Ruche::Emplacement(Racine::Utilisateur), QDir::homePath() + QStringLiteral("/.config/orvane/registre.ini"));

    qputenv("ORVANE_REGISTRY_MACHINE", "/ici/machine.ini");
    // The override variable wins over XDG_CONFIG_DIRS.
    EXPECT_EQ(Ruche::Emplacement(Racine::Machine), QStringLiteral("/ici/machine.ini"));

    // isNull tells an unset variable from one set to empty, so each is restored in its own way.
    if (configDirs.isNull()) qunsetenv("XDG_CONFIG_DIRS"); else qputenv("XDG_CONFIG_DIRS", configDirs);
    if (configHome.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", configHome);
}

} // namespace
