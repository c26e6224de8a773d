#include "server/EcrServr.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr std::int64_t MsParJour = 86'400'000;
// Far beyond any real connection, and small enough that the count of
// milliseconds stays exact in a double and fits in 64 bits.
constexpr double MsMaximum = 1e15;

} // namespace

QString TexteMode(std::uint8_t Etat)
{
    switch (Etat) {
    case 0:
        return QStringLiteral("Modification");
    case 1:
        return QStringLiteral("Consultation");
    case 2:
    case 3:
        return QStringLiteral("Connection");
    default:
        return {};
    }
}

QString TexteTempsConnecte(double Maintenant, double HeureConnexion)
{
    const double Ecart = std::round((Maintenant - HeureConnexion) * MsParJour);
    if (!std::isfinite(Ecart))
        return {};
    const auto Total = static_cast<std::int64_t>(std::clamp(Ecart, 0.0, MsMaximum));

    const std::int64_t Jours = Total / MsParJour;
    const std::int64_t Secondes = Total % MsParJour / 1000;

    QString Texte;
    if (Jours >= 2)
        Texte = QString::number(Jours) + QStringLiteral(" jours ");
    else if (Jours == 1)
        Texte = QStringLiteral("1 jour ");
    return Texte + QStringLiteral("%1:%2:%3")
                       .arg(Secondes / 3600, 2, 10, QLatin1Char('0'))
                       .arg(Secondes / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(Secondes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orvane
