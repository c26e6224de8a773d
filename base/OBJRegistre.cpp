/*
 * Wraps the registry calls of platform::Ruche in TRegistre, turning each Resultat into the Erreur
 * flag and an English message in TexteErreur. Every path, name and value is cut to 255 characters
 * first. The machine and user helpers take Chemin before Nom and pass them on to EcrireValeur and
 * LireValeur, which take Nom first.
 */
#include "base/OBJRegistre.h"

namespace orvane {

namespace {

using platform::Ruche::Resultat;

// Texts pass as short strings: longer ones keep their first 255 characters.
constexpr qsizetype CapaciteTexte = 255;

// A value is read into a buffer of 255 bytes that must hold its text and the
// terminating zero.
constexpr qsizetype TailleTamponLecture = 255;

QString Court(const QString& texte) { return texte.left(CapaciteTexte); }

} // namespace

void TRegistre::EcrireValeur(TypeRacine Racine, const QString& Nom, const QString& Chemin, const QString& Valeur)
{
    Erreur = false;
    const QString nom = Court(Nom);
    const QString chemin = Court(Chemin);
    // Resultat::RucheIllisible is reported as a failure to create the key, and every other failure
    // as a failure to set the value.
    switch (platform::Ruche::Ecrire(Racine, chemin, nom, Court(Valeur))) {
    case Resultat::Ok:
        return;
    case Resultat::RucheIllisible:
        TexteErreur = QStringLiteral("CreateKey failed for path \"%1\"").arg(chemin);
        break;
    default:
        TexteErreur = QStringLiteral("RegSetValueEx failed for path \"%1\" key \"%2\"").arg(chemin, nom);
        break;
    }
    Erreur = true;
}

void TRegistre::LireValeur(TypeRacine Racine, const QString& Nom, const QString& Chemin, QString& Valeur)
{
    Valeur.clear();
    Erreur = false;
    const QString nom = Court(Nom);
    const QString chemin = Court(Chemin);
    QString lue;
    switch (platform::Ruche::Lire(Racine, chemin, nom, lue)) {
    case Resultat::Ok:
        // The text and its zero must fit in 255 slots, so at most 254 characters are read; a
        // 255-character value fails with the not-found text. An embedded zero ends the value
        // there.
        if (lue.size() + 1 <= TailleTamponLecture) {
            const qsizetype zero = lue.indexOf(QChar(0));
            Valeur = zero < 0 ? lue : lue.left(zero);
            return;
        }
        TexteErreur = QStringLiteral("Key \"%1\" not found in path \"%2\"").arg(nom, chemin);
        break;
    // A missing key and an unreadable hive share one message about opening the path.
    case Resultat::CleAbsente:
    case Resultat::RucheIllisible:
        TexteErreur = QStringLiteral("OpenKey failed for path \"%1\"").arg(chemin);
        break;
    default:
        TexteErreur = QStringLiteral("Key \"%1\" not found in path \"%2\"").arg(nom, chemin);
        break;
    }
    Erreur = true;
}

void TRegistre::EcrireValeurMachine(const QString& Chemin, const QString& Nom, const QString& Valeur)
{
    EcrireValeur(TypeRacine::Machine, Nom, Chemin, Valeur);
}

void TRegistre::LireValeurMachine(const QString& Chemin, const QString& Nom, QString& Valeur)
{
    LireValeur(TypeRacine::Machine, Nom, Chemin, Valeur);
}

void TRegistre::LireValeurUtilisateur(const QString& Chemin, const QString& Nom, QString& Valeur)
{
    LireValeur(TypeRacine::Utilisateur, Nom, Chemin, Valeur);
}

} // namespace orvane
