#pragma once

#include <QString>

#include <functional>

namespace orvane::platform {

// The class library's plain message box: the text, an OK button, the
// application title (TitreApplication) as caption, no picture. Only the
// login dialog's refusals and the row list's warnings about column names use
// it; every other message goes through the program's own message box. Where
// nobody can answer a box (OperateurPresent) the text also goes to standard
// error. A window manager cannot leave it minimised (GarderEtatNormal).
void MontrerMessage(const QString& texte);

// What MontrerMessage runs. Tests put a recorder in its place; an empty
// function puts the QMessageBox back. Gives the previous one.
using FonctionBoiteSimple = std::function<void(const QString& texte)>;
FonctionBoiteSimple RemplacerBoiteSimple(FonctionBoiteSimple fonction);

} // namespace orvane::platform
