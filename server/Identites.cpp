/*
 * Fills version records for the product and for the server, and formats the first three numbers of
 * a record; VersionProduit also zeroes Complement.
 */
#include "server/Identites.h"

namespace orvane {

void VersionProduit(TypeVersion& Version)
{
    Version.Nom = QStringLiteral("Orvane");
    Version.NumeroVersion = 2;
    Version.SousVersion = 0;
    Version.Revision = 125;
    Version.Complement = 0;
}

void VersionServeur(TypeVersion& Version)
{
    Version.Nom = QStringLiteral("Serveur Orvane");
    Version.NumeroVersion = 2;
    Version.SousVersion = 2;
    Version.Revision = 5;
}

QString NumerosVersion(const TypeVersion& Version)
{
    // Complement never appears: the product record gives "2.0.125".
    return QStringLiteral("%1.%2.%3")
        .arg(Version.NumeroVersion)
        .arg(Version.SousVersion)
        .arg(Version.Revision);
}

} // namespace orvane
