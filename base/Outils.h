#pragma once

#include <QString>

namespace orvane {

// True when another copy of this program already runs for this user; that copy
// has then been asked to restore its window when minimised, or else to come to
// the front, and this copy should end. The first copy keeps its marker until
// the application object goes.
bool DejaLance();

// The application title that names the marker: the executable's file name up
// to its first point, every character after the first lower-cased.
QString TitreApplication();
QString TitreDepuisExecutable(const QString& CheminExecutable);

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
