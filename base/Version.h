#pragma once

#include <cstdint>

#include <QString>

namespace orvane {

// The identity of a program. Held in memory only; handed around as a routine
// that fills one (TypeRemplirVersion), never as a record.
struct TypeVersion {
    QString Nom;
    std::int32_t NumeroVersion = 0;
    std::int32_t SousVersion = 0;
    std::int32_t Revision = 0;
    std::int32_t Complement = 0;
};

using TypeRemplirVersion = void (*)(TypeVersion& Version);

} // namespace orvane
