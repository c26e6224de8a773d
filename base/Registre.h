#pragma once

#include <memory>

#include <QString>

#include "base/OBJRegistre.h"
#include "base/Version.h"

namespace orvane {

// The one registry object of the program, made by InitRegistre.
extern std::unique_ptr<TRegistre> ObjetRegistre;

// The product's key, relative to a root: "Software\Kestrova\<Nom>\<version>.<sous-version>\".
extern QString CleProduit;

// Makes ObjetRegistre anew and builds CleProduit from the identity that
// RemplirVersion fills.
void InitRegistre(TypeRemplirVersion RemplirVersion);

// The product's "Registration" values: written under the machine root; read
// under the machine root, then under the user's when the first gives nothing.
// Before InitRegistre they write nothing and read an empty text.
void EcrireRegistration(const QString& Nom, const QString& Valeur);
void LireRegistration(const QString& Nom, QString& Valeur);

// Back to the state before InitRegistre (tests).
void ReinitialiserRegistre();

} // namespace orvane
