#pragma once

#include <QString>

#include <cstdint>

namespace orvane {

// Texts of the connected-users list. Both are pure so that the cell drawers
// stay thin and the texts can be checked without painting.

// The "Mode" cell of a connection record in state Etat: what the workstation
// holds or asks for; refusals and unknown states show nothing.
QString TexteMode(std::uint8_t Etat);

// The "Temps de connection" cell: the time between the admission stamp
// HeureConnexion and Maintenant (both date-times, in days), as
// "N jours hh:mm:ss", "1 jour hh:mm:ss" or "hh:mm:ss". The difference is
// rounded once to whole milliseconds before it is split, so a time never
// shows "24:00:00"; a stamp in the future (the clock was put back) counts as
// no time at all, and a stamp that is not a finite number shows nothing.
QString TexteTempsConnecte(double Maintenant, double HeureConnexion);

} // namespace orvane
