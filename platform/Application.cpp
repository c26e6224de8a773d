/*
 * Gathers process-wide services around the application object: font substitutions, a title derived
 * from the executable's name, a replaceable test of whether anyone can answer a box, a writer of
 * lines to standard error, and a replaceable exception handler. The two replaceable functions live
 * in function-local statics, created on first use and shared by the whole program. Each
 * replacement returns the previous function so that a test can put it back. TApplication::notify
 * wraps every event delivery and passes whatever it throws to TraiterException, which calls the
 * handler or falls back to the plain message box.
 */
#include "platform/Application.h"

#include "platform/BoiteSimple.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace orvane::platform {

namespace {

// Compares Qt platform plugin names; every other platform counts as having a screen.
bool ecranPresent()
{
    const QString plateforme = QGuiApplication::platformName();
    return plateforme != QLatin1String("offscreen") && plateforme != QLatin1String("minimal");
}

FonctionOperateurPresent& operateurCourant()
{
    // Starts as the platform test the first time it is asked for.
    static FonctionOperateurPresent fonction = ecranPresent;
    return fonction;
}

TExceptionEvent& gestionnaireCourant()
{
    static TExceptionEvent gestionnaire;
    return gestionnaire;
}

} // namespace

void PreparerPolices()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QString TitreDepuisExecutable(const QString& CheminExecutable)
{
    // Example: "/usr/bin/SERVEUR.exe" gives "SERVEUR.exe", then "SERVEUR", then "Serveur". A name
    // that starts with a point gives an empty title, and the first character keeps its case.
    QString titre = QFileInfo(CheminExecutable).fileName();
    const qsizetype point = titre.indexOf(u'.');
    if (point >= 0)
        titre.truncate(point);
    if (titre.size() > 1)
        titre = titre.left(1) + titre.mid(1).toLower();
    return titre;
}

QString TitreApplication()
{
    // When Qt gives no path, the first command-line argument is used instead.
    QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty() && !QCoreApplication::arguments().isEmpty())
        executable = QCoreApplication::arguments().constFirst();
    return TitreDepuisExecutable(executable);
}

bool OperateurPresent()
{
    return operateurCourant()();
}

FonctionOperateurPresent RemplacerOperateurPresent(FonctionOperateurPresent fonction)
{
    // The previous function is moved out before assigning. An empty replacement puts ecranPresent
    // back, so the stored function is never empty and OperateurPresent can call it without a
    // check.
    FonctionOperateurPresent precedente = std::move(operateurCourant());
    operateurCourant() = fonction ? std::move(fonction) : FonctionOperateurPresent(ecranPresent);
    return precedente;
}

void MessageSurErreurStandard(const QString& programme, const QString& texte)
{
    // The whole line goes out in one write and is then flushed, so it appears before a box waits
    // or the program ends.
    const QByteArray ligne = (programme + QStringLiteral(": ") + texte + QLatin1Char('\n')).toUtf8();
    std::fwrite(ligne.constData(), 1, static_cast<std::size_t>(ligne.size()), stderr);
    std::fflush(stderr);
}

TExceptionEvent RemplacerGestionnaireException(TExceptionEvent Gestionnaire)
{
    // Unlike the operator test, an empty handler is stored as it is; TraiterException then falls
    // back to AfficherException.
    return std::exchange(gestionnaireCourant(), std::move(Gestionnaire));
}

void AfficherException(const std::exception& E)
{
    MontrerMessage(QString::fromUtf8(E.what()));
}

void TraiterException(QObject* Sender, const std::exception& E)
{
    try {
        // A copy: the handler may put another one in its place while it runs.
        const TExceptionEvent gestionnaire = gestionnaireCourant();
        // The handler is called through a local copy, so the copy stays alive even if the handler
        // replaces the stored one while it runs.
        if (gestionnaire)
            gestionnaire(Sender, E);
        else
            AfficherException(E);
    } catch (const std::exception& autre) {
        // Anything thrown by the handler or the box is caught and only logged, so nothing escapes
        // back into notify or into Qt's event loop.
        qWarning("Application : l'exception \"%s\" n'a pu être montrée : %s", E.what(), autre.what());
    } catch (...) {
        qWarning("Application : l'exception \"%s\" n'a pu être montrée", E.what());
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* Destinataire, QEvent* Evenement)
{
    try {
        return QApplication::notify(Destinataire, Evenement);
    } catch (const std::exception& E) {
        TraiterException(Destinataire, E);
    } catch (...) {
        // A throw that is not a std::exception is turned into a runtime_error, so the handler
        // always receives a std::exception.
        TraiterException(Destinataire, std::runtime_error("Exception inconnue"));
    }
    // After an exception the event counts as not handled.
    return false;
}

} // namespace orvane::platform
