#pragma once

#include <QString>

#include "connections/NetCtrls.h"

namespace orvane {

// The program body of Serveur Orvane. The program takes no argument and no
// configuration file: its directory, taken from its own path, holds the
// control file shared with the workstations.

// The program's directory without its closing separator ("" for the root).
extern QString RepertoireServeur;

inline constexpr const char* NomFichierControle = "Orvane.Aut";

// Exit codes of the process.
inline constexpr int SortieNormale = 0;
// The network layer could not start: the operator was told, and a service
// manager must see the failure too.
inline constexpr int SortieEchecReseau = 1;

// What the operator is told when the network layer cannot start: the
// control file (its path given) damaged or held by another program, or, for
// every other cause, the program not installed correctly, with on the next
// line what is wrong with the control file and why (Cause, see
// CauseEchecReseau) when the failure is the file's.
QString MessageEchecReseau(TypeEchecReseau Echec, const QString& FichierControle, const QString& Cause);

// The process as the server needs it, before the application object
// exists: a write past a file-size limit fails (EFBIG) and is reported like
// any other failure, instead of killing the server midway; with no display
// to draw on (neither DISPLAY nor WAYLAND_DISPLAY) and no platform asked
// for (QT_QPA_PLATFORM), the server runs headless instead of aborting.
void PreparerProcessus();

// The directory part of an executable's path, without its closing
// separator: "/opt/orvane/ServeurOrvane" gives "/opt/orvane", an executable
// in the root directory gives "".
QString RepertoireDeLExecutable(const QString& CheminExecutable);

// The whole run, from the path the executable was started from (as the
// system resolves it): a second copy on this desktop ends at once with
// SortieNormale after bringing the first one forward; otherwise
// ServirCommeSeuleCopie. Needs the application object.
int ExecuterProgramme(const QString& CheminExecutable);

// The run of the one copy: names the program, installs the server's
// identity, prepares the registry key and the network layer, then runs the
// main window until it closes (SortieNormale), or tells the operator that
// the network layer cannot start (SortieEchecReseau). That message goes to
// standard error too; where nobody can answer a box it goes there alone and
// the run ends at once.
int ServirCommeSeuleCopie(const QString& CheminExecutable);

} // namespace orvane
