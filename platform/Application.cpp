#include "platform/Application.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdio>
#include <utility>

namespace orvane::platform {

namespace {

bool ecranPresent()
{
    const QString plateforme = QGuiApplication::platformName();
    return plateforme != QLatin1String("offscreen") && plateforme != QLatin1String("minimal");
}

FonctionOperateurPresent& operateurCourant()
{
    static FonctionOperateurPresent fonction = ecranPresent;
    return fonction;
}

} // namespace

void PreparerPolices()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

bool OperateurPresent()
{
    return operateurCourant()();
}

FonctionOperateurPresent RemplacerOperateurPresent(FonctionOperateurPresent fonction)
{
    FonctionOperateurPresent precedente = std::move(operateurCourant());
    operateurCourant() = fonction ? std::move(fonction) : FonctionOperateurPresent(ecranPresent);
    return precedente;
}

void MessageSurErreurStandard(const QString& programme, const QString& texte)
{
    const QByteArray ligne = (programme + QStringLiteral(": ") + texte + QLatin1Char('\n')).toUtf8();
    std::fwrite(ligne.constData(), 1, static_cast<std::size_t>(ligne.size()), stderr);
    std::fflush(stderr);
}

} // namespace orvane::platform
