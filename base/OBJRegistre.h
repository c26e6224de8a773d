#pragma once

#include <QString>

#include "platform/Ruche.h"

namespace orvane {

using TypeRacine = platform::Racine;

// Reads and writes string values of the registry with an error flag instead of
// exceptions. Paths, names and values longer than 255 characters are cut to
// 255; a value whose text and terminating zero do not fit in 255 bytes cannot
// be read.
class TRegistre {
public:
    // Set False by every operation, True when it failed.
    bool Erreur = false;
    // The last failure's text; a later success leaves it as it is.
    QString TexteErreur;

    void EcrireValeur(TypeRacine Racine, const QString& Nom, const QString& Chemin, const QString& Valeur);
    // Valeur is empty unless the read succeeded.
    void LireValeur(TypeRacine Racine, const QString& Nom, const QString& Chemin, QString& Valeur);

    void EcrireValeurMachine(const QString& Chemin, const QString& Nom, const QString& Valeur);
    void LireValeurMachine(const QString& Chemin, const QString& Nom, QString& Valeur);
    void LireValeurUtilisateur(const QString& Chemin, const QString& Nom, QString& Valeur);
};

} // namespace orvane
