#pragma once

#include "base/TableInd.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace orvane {

// What a painting pass of a row list must give back to the table it walks:
// the current record, the buffer as the owner left it (possibly edited in
// place) and the status. Painting happens inside any modal loop, so the
// owner must find its table exactly as it was.
template <typename Record>
class PointeursSauves {
    static_assert(std::is_trivially_copyable_v<Record>);

public:
    // A bracket left open (a paint cut short) keeps what it saved first, so
    // that the next one does not save the state painting left.
    void Sauver(const void* Table)
    {
        if (FSauves || Table == nullptr)
            return;
        FSauves = true;
        FNumero = NumeroRecord(Table);
        FStatut = StatutTable;
        std::memcpy(&FTampon, Table, sizeof FTampon);
    }

    void Restaurer(void* Table)
    {
        if (!FSauves)
            return;
        FSauves = false;
        if (Table == nullptr)
            return;
        AllerAuRecord(Table, FNumero);
        std::memcpy(Table, &FTampon, sizeof FTampon);
        StatutTable = FStatut;
    }

    std::uint32_t Numero() const { return FNumero; }

private:
    bool FSauves = false;
    std::uint32_t FNumero = 0;
    std::int32_t FStatut = 0;
    Record FTampon{};
};

} // namespace orvane
