#pragma once

#include "base/Version.h"

namespace orvane {

// The product the server administers: its identity names the product's
// registry key ("Orvane", 2.0).
void VersionProduit(TypeVersion& Version);

// The server itself, as its main window and its about box show it. Leaves
// Complement as the caller had it.
void VersionServeur(TypeVersion& Version);

// "2.2.5": version, sub-version and revision in decimal, as captions show them.
QString NumerosVersion(const TypeVersion& Version);

} // namespace orvane
