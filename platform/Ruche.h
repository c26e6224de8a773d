#pragma once

#include <QString>

namespace orvane::platform {

// The two roots of our registry: values that belong to the machine, and
// values of the user who runs the program.
enum class Racine { Machine, Utilisateur };

// A string-value store in the manner of the registry, one INI file per root
// ("hive"). Keys are paths of names separated by backslashes, matched without
// regard to letter case as the registry does; a key exists while it holds a
// value or a sub-key. Every write is saved atomically and checked after the
// save, so a failed write changes nothing on disk.
//
// The hive files are $ORVANE_REGISTRY_MACHINE and $ORVANE_REGISTRY_USER when
// set, else registre.ini in the orvane directory of the first XDG system
// configuration directory (/etc/xdg) and of the user's XDG configuration
// directory (~/.config).
namespace Ruche {

enum class Resultat {
    Ok,
    CleAbsente,         // read: the key does not exist
    ValeurAbsente,      // read: the key exists but holds no such value
    PasUneChaine,       // read: the value is not a string
    RucheIllisible,     // the hive file exists but cannot be read or parsed
    EcritureImpossible, // write: the hive could not be saved
};

QString Emplacement(Racine racine);

// Creates the key when needed and sets the value. Fails (RucheIllisible)
// rather than rewrite a hive it could not read, which would lose its content.
Resultat Ecrire(Racine racine, const QString& chemin, const QString& nom, const QString& valeur);

// valeur is emptied unless the result is Ok.
Resultat Lire(Racine racine, const QString& chemin, const QString& nom, QString& valeur);

} // namespace Ruche

} // namespace orvane::platform
