/*
 * Fixture helpers: whole-file reading and writing, an object that points the two registry hives at
 * files in a temporary directory through environment variables and restores them on destruction,
 * an object that swaps the platform's locked-file system calls for its lifetime, and a lookup of
 * the path behind a descriptor.
 */
#include "support/Fichiers.h"

#include <QFile>

namespace orvane::test {

namespace {

constexpr const char* VariableMachine = "ORVANE_REGISTRY_MACHINE";
constexpr const char* VariableUtilisateur = "ORVANE_REGISTRY_USER";

} // namespace

QByteArray LireFichier(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

bool EcrireFichier(const QString& chemin, const QByteArray& octets)
{
    QFile fichier(chemin);
    // True only when opening, writing the full size and flushing all succeed; the first failure
    // skips the rest.
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) && fichier.write(octets) == octets.size() &&
           fichier.flush();
}

// The old values are read before the variables are overwritten, so the destructor can restore
// them.
RuchesTemporaires::RuchesTemporaires()
    : machineAvant_(qgetenv(VariableMachine)), utilisateurAvant_(qgetenv(VariableUtilisateur))
{
    // encodeName gives the path in the local 8-bit file-name encoding, which the environment
    // holds.
    qputenv(VariableMachine, QFile::encodeName(Machine()));
    qputenv(VariableUtilisateur, QFile::encodeName(Utilisateur()));
}

RuchesTemporaires::~RuchesTemporaires()
{
    qputenv(VariableMachine, machineAvant_);
    qputenv(VariableUtilisateur, utilisateurAvant_);
}

QString RuchesTemporaires::Machine() const
{
    return Chemin(QStringLiteral("machine.ini"));
}

QString RuchesTemporaires::Utilisateur() const
{
    return Chemin(QStringLiteral("utilisateur.ini"));
}

QString RuchesTemporaires::Chemin(const QString& nom) const
{
    return dossier_.filePath(nom);
}

// RemplacerAppelsSysteme hands back the calls it replaced, and the destructor puts them back.
AppelsTemporaires::AppelsTemporaires(platform::AppelsSysteme appels)
    : avant_(platform::RemplacerAppelsSysteme(std::move(appels)))
{
}

AppelsTemporaires::~AppelsTemporaires()
{
    platform::RemplacerAppelsSysteme(std::move(avant_));
}

QString CheminDuDescripteur(int descripteur)
{
    // Reads the Linux /proc link for the descriptor; symLinkTarget gives an empty string when that
    // path is not a link.
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(descripteur));
}

} // namespace orvane::test
