#pragma once

#include <functional>

#include <QString>

namespace orvane::platform {

// One running copy per program and user. The first copy holds a lock file in
// the user's runtime directory for its whole run and listens on a local socket
// beside it; a later copy finds the lock held, asks the first copy through the
// socket to bring its windows back, and is told to end. A lock left by a copy
// that died is recognised as stale and taken over.
//
// Everything lives in the per-user runtime directory (XDG_RUNTIME_DIR, mode
// 0700), so another user can neither take the name nor answer in our place.

enum class EtatMarqueur {
    Premier,      // this copy now holds the marker
    DejaLance,    // another copy holds it; it has been asked to come forward
    Indisponible, // no marker could be made (no runtime directory, ...):
                  // the caller runs as the first copy
};

enum class RetourFenetre {
    AucuneFenetre, // no window to bring back
    Restauree,     // a minimised window was restored
    PremierPlan,   // the windows were brought to the front
};

// The part of a program title that can name a file or socket: letters, digits,
// '-' and '_' stay, anything else is written as %XX of its UTF-8 bytes, so that
// two different titles never share a marker.
QString NomMarqueur(const QString& titre);

// Needs the application object. The marker taken lives until the application
// object is destroyed.
EtatMarqueur PrendreMarqueurInstance(const QString& titre);

// Restores the application's minimised windows, or else raises its active or
// first window. What the first copy does when a later copy asks.
RetourFenetre RamenerApplication();

// Called by the first copy after each request it served, with what it did.
extern std::function<void(RetourFenetre)> SurDemandeServie;

} // namespace orvane::platform
