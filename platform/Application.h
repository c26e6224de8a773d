#pragma once

#include <QString>

#include <functional>

namespace orvane::platform {

// The forms name "MS Sans Serif" and "Arial"; both must resolve to the
// metric-compatible Liberation Sans so that the pixel positions hold.
// Call once after the application object exists (the program and the tests).
void PreparerPolices();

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

} // namespace orvane::platform
