/*
 * Gives the connection-layer tests a fixed clock, record builders and a raw image of the control
 * file. ImageFichier writes a header, the user records, the connection records and trailing bytes
 * one after another as memory images. The readers find each record again at offsets built from
 * TailleEntete, TailleUtilisateur and TailleConnexion. ReseauTest resets the network and registry
 * globals before and after each test, fixes HorlogeReseau to HeureTest, and points Chemin at a
 * file in its scratch directory. Ecrire and Lire act on that file, and ServeurSurFichier sets the
 * server globals to use it.
 */
#pragma once

// Fixtures of the connection-layer suites: a scratch directory with its own
// registry hives, the network layer reset as at program start, a fixed
// clock, and builders of control-file images byte by byte.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/Codages.h"
#include "base/Registre.h"
#include "connections/NetCtrls.h"
#include "connections/Initnet.h"
#include "connections/Netuser.h"
#include "support/Fichiers.h"

namespace orvane::test {

// SetUp makes HorlogeReseau always return this value, so times written in a test are predictable.
inline constexpr TypeDateHeure HeureTest = 45000.25;

inline void VersionProduitTest(TypeVersion& Version)
{
    Version.Nom = QStringLiteral("Orvane");
    Version.NumeroVersion = 2;
    Version.SousVersion = 0;
}

// At most 12 bytes of the password are copied into a zeroed buffer before CoderSecret encodes it.
inline TypeUtilisateur Utilisateur(std::string_view Code, std::string_view Nom, TypeStatut Statut,
                                   const char* MotDePasse = "")
{
    TypeUtilisateur U{};
    U.Code.Affecter(Code);
    U.Nom.Affecter(Nom);
    U.Statut = Statut;
    TypeTexteSecret Texte{};
    std::strncpy(Texte.data(), MotDePasse, 12);
    CoderSecret(Texte, U.MotDePasse);
    return U;
}

// Every connection is named "Poste". Actif and HeureConnexion default to 0.
inline TypeConnexion Connexion(std::string_view Code, TypeDateHeure Ident, TypeEtat Etat, std::int32_t Actif = 0,
                               TypeDateHeure Heure = 0)
{
    TypeConnexion C{};
    C.Code.Affecter(Code);
    C.Nom.Affecter("Poste");
    C.Ident = Ident;
    C.Etat = Etat;
    C.Actif = Actif;
    C.HeureConnexion = Heure;
    return C;
}

// A control file's bytes, built field by field.
struct ImageFichier {
    TypeEntete Entete{2, 2, 0, 0, 3, {}};
    std::vector<TypeUtilisateur> Utilisateurs;
    std::vector<TypeConnexion> Connexions;
    QByteArray Queue; // bytes behind the records

    // With true, the header counts are taken from the tables and cut to 16 bits. With false, the
    // header keeps its own counts, so a file can disagree with its records.
    QByteArray Octets(bool CompterDepuisTables = true) const
    {
        TypeEntete E = Entete;
        if (CompterDepuisTables) {
            E.NbUtilisateurs = static_cast<std::uint16_t>(Utilisateurs.size());
            E.NbConnexions = static_cast<std::uint16_t>(Connexions.size());
        }
        // Records are appended as raw bytes, padding included, so the layout follows the in-memory
        // structures.
        QByteArray B(reinterpret_cast<const char*>(&E), sizeof E);
        for (const TypeUtilisateur& U : Utilisateurs)
            B.append(reinterpret_cast<const char*>(&U), sizeof U);
        for (const TypeConnexion& C : Connexions)
            B.append(reinterpret_cast<const char*>(&C), sizeof C);
        return B + Queue;
    }
};

template <typename Record>
Record RecordA(const QByteArray& Octets, std::int64_t Decalage)
{
    Record R{};
    // Copies sizeof(Record) bytes starting at Decalage.
    std::memcpy(&R, Octets.constData() + Decalage, sizeof R);
    return R;
}

inline TypeEntete EnteteDe(const QByteArray& Octets)
{
    return RecordA<TypeEntete>(Octets, 0);
}
inline TypeUtilisateur UtilisateurDe(const QByteArray& Octets, int i)
{
    return RecordA<TypeUtilisateur>(Octets, TailleEntete + TailleUtilisateur * i);
}
inline TypeConnexion ConnexionDe(const QByteArray& Octets, int i)
{
    // The user count stored in the header tells how far the connection table starts.
    const TypeEntete E = EnteteDe(Octets);
    return RecordA<TypeConnexion>(Octets, TailleEntete + TailleUtilisateur * E.NbUtilisateurs + TailleConnexion * i);
}

inline std::string TexteClair(const TypeSecretCode& Code)
{
    TypeTexteSecret Texte{};
    DecoderSecret(Code, Texte);
    // The decoded text is read up to its first zero byte.
    return std::string(Texte.data());
}

inline bool MemesOctets(const void* A, const void* B, std::size_t N)
{
    return std::memcmp(A, B, N) == 0;
}

class ReseauTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // Both globals are reset before InitRegistre, so nothing left by an earlier test reaches
        // this one.
        ReinitialiserReseau();
        ReinitialiserRegistre();
        InitRegistre(VersionProduitTest);
        HorlogeReseau = [] { return HeureTest; };
        Chemin = Dossier.filePath("Orvane.Aut");
    }

    void TearDown() override
    {
        // Reset again so the server mode and file name of this test do not leak into the next.
        ReinitialiserReseau();
        ReinitialiserRegistre();
    }

    // The ASSERT ends only this helper on failure, not the calling test.
    void Ecrire(const QByteArray& Octets) const { ASSERT_TRUE(orvane::test::EcrireFichier(Chemin, Octets)); }

    QByteArray Lire() const { return orvane::test::LireFichier(Chemin); }

    // The server as it runs after its start-up, on the file as it stands.
    void ServeurSurFichier()
    {
        // Sets the globals for server mode. NomFichierReseau is pointed at Chemin after
        // InitUtilisateurs.
        ModeServeur = true;
        InitUtilisateurs(QStringLiteral("mulag"));
        NomFichierReseau = Chemin;
    }

    // Declared before Dossier, so the hives exist first and are released last.
    orvane::test::RuchesTemporaires Ruches;
    QTemporaryDir Dossier;
    QString Chemin;
};

} // namespace orvane::test
