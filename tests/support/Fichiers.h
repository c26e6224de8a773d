#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "platform/FichierVerrouille.h"

namespace orvane::test {

// Whole-file helpers for fixtures. Reading a missing file gives an empty
// array; writing reports whether every byte reached the file.
QByteArray LireFichier(const QString& chemin);
bool EcrireFichier(const QString& chemin, const QByteArray& octets);

// Points both registry hives at fresh files in a directory of their own for
// the life of the object, then puts the environment back, so a test never
// reads or writes the hives of the person running the suite.
class RuchesTemporaires {
public:
    RuchesTemporaires();
    ~RuchesTemporaires();
    RuchesTemporaires(const RuchesTemporaires&) = delete;
    RuchesTemporaires& operator=(const RuchesTemporaires&) = delete;

    QString Machine() const;
    QString Utilisateur() const;
    // Another file in the same directory, for hives a test moves elsewhere.
    QString Chemin(const QString& nom) const;

private:
    QTemporaryDir dossier_;
    QByteArray machineAvant_;
    QByteArray utilisateurAvant_;
};

// Puts system calls of the locked files in place for the life of the object
// (see platform::RemplacerAppelsSysteme), then the ones it found.
class AppelsTemporaires {
public:
    explicit AppelsTemporaires(platform::AppelsSysteme appels);
    ~AppelsTemporaires();
    AppelsTemporaires(const AppelsTemporaires&) = delete;
    AppelsTemporaires& operator=(const AppelsTemporaires&) = delete;

private:
    platform::AppelsSysteme avant_;
};

// The path that a descriptor of this process names; empty when none.
QString CheminDuDescripteur(int descripteur);

} // namespace orvane::test
