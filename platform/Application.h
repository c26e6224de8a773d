#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace orvane::platform {

// The forms name "MS Sans Serif" and "Arial"; both must resolve to the
// metric-compatible Liberation Sans so that the pixel positions hold.
// Call once after the application object exists (the program and the tests).
void PreparerPolices();

// The class library's application title: the executable's file name up to
// its first point, every character after the first lower-cased. The plain
// message box shows it as its caption.
QString TitreApplication();
QString TitreDepuisExecutable(const QString& CheminExecutable);

// Whether anybody can answer a modal box. Nobody can on the platforms that
// draw on no screen (offscreen, minimal: the server run headless); there
// every message the program shows also goes to standard error, and a
// message after which the program ends does not wait for an answer.
bool OperateurPresent();

// What OperateurPresent asks. The test suites, which answer their boxes
// themselves, put their own answer in place; an empty function puts the
// platform's back. Gives the previous one.
using FonctionOperateurPresent = std::function<bool()>;
FonctionOperateurPresent RemplacerOperateurPresent(FonctionOperateurPresent fonction);

// A message of the program on standard error: "<programme>: <texte>", then
// a line break.
void MessageSurErreurStandard(const QString& programme, const QString& texte);

// The application's exception handler (the class library's OnException):
// what an event handler throws ends in it instead of crossing Qt's event
// loop. Sender is the object the event was for.
using TExceptionEvent = std::function<void(QObject* Sender, const std::exception& E)>;

// Puts a handler in place and gives the one it replaces; an empty handler
// means the standard display.
TExceptionEvent RemplacerGestionnaireException(TExceptionEvent Gestionnaire);

// Hands E to the handler in place, or to the standard display when none is.
// Never throws.
void TraiterException(QObject* Sender, const std::exception& E);

// The standard display: the exception's message in the plain message box.
void AfficherException(const std::exception& E);

// The application object of the program and of the tests: catches what an
// event handler throws and hands it to TraiterException, so that the event
// loop carries on. Anything thrown that is not a std::exception arrives as
// one whose message is "Exception inconnue".
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* Destinataire, QEvent* Evenement) override;
};

} // namespace orvane::platform
