#include "base/TableInd.h"

namespace orvane {

std::int32_t StatutTable = 0;

void CreerTable(void*& Tampon, std::int32_t, std::int32_t, std::int32_t, std::string_view)
{
    Tampon = nullptr;
    StatutTable = StatutErreurEcriture;
}
void LibererTable(void*) {}
void DefinirIndex(void*, std::int32_t, std::int32_t, bool) {}
void DefinirChampCle(void*, std::int32_t, std::int32_t, const void*, std::int32_t, TypeComparaison) {}
void AjouterRecord(void*) { StatutTable = StatutErreurEcriture; }
std::uint32_t AjouterRecords(void*, const void*, std::uint32_t, std::uint32_t) { return 0; }
void SupprimerRecord(void*) { StatutTable = StatutRienASupprimer; }
void ModifierRecord(void*) { StatutTable = StatutRienAModifier; }
void AllerAuRecord(void*, std::uint32_t) { StatutTable = 0; }
std::uint32_t ChercherCle(void*, std::int32_t) { StatutTable = 0; return 0; }
void AllerALaPosition(void*, std::int32_t, std::uint32_t) { StatutTable = 0; }
void AllerAuPremier(void*, std::int32_t) { StatutTable = 0; }
void AllerAuSuivant(void*, std::int32_t) { StatutTable = 0; }
std::uint32_t PositionDansIndex(void*, std::int32_t) { return 0; }
std::uint32_t NumeroRecord(const void*) { return 0; }
std::uint32_t NombreRecords(const void*) { return 0; }
const TypeEnteteTable* EnteteTable(const void*) { return nullptr; }
std::filesystem::path RepertoireTemporaire() { return std::filesystem::temp_directory_path(); }
void DefinirRepertoireTemporaire(const std::filesystem::path&) {}

} // namespace orvane
