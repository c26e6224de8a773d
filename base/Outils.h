#pragma once

#include "platform/Application.h"

#include <QString>

namespace orvane {

// True when another copy of this program already runs for this user; that copy
// has then been asked to restore its window when minimised, or else to come to
// the front, and this copy should end. The first copy keeps its marker until
// the application object goes.
bool DejaLance();

// The application title, which names the marker: the class library's
// (platform/Application.h).
using platform::TitreApplication;
using platform::TitreDepuisExecutable;

// Blanks (32) and tabs (9) only.
void SupprimerBlancsGauche(QString& S);
void SupprimerBlancsDroite(QString& S);

// Whether the last component of Chemin is an entry of its directory (hidden
// entries, whose names begin with a point, do not count). True for a path that
// ends with a separator or is empty.
bool CheminExiste(const QString& Chemin);

// Translation hook of the texts shown to the user; no table of texts exists.
void Traduction(const QString& Cle, const QString& TexteParDefaut, QString& Resultat);

} // namespace orvane
