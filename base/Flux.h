#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <QString>

#include "platform/FichierVerrouille.h"

namespace orvane {

// File modes: an access part combined with a share part, as the workstations
// open the control file (read-write, exclusive = 18); and the create mode.
inline constexpr std::int32_t ModeLecture = 0x0000;
inline constexpr std::int32_t ModeEcriture = 0x0001;
inline constexpr std::int32_t ModeLectureEcriture = 0x0002;
inline constexpr std::int32_t PartageCompatible = 0x0000;
inline constexpr std::int32_t PartageExclusif = 0x0010;
inline constexpr std::int32_t PartageRefusEcriture = 0x0020;
inline constexpr std::int32_t PartageRefusLecture = 0x0030;
inline constexpr std::int32_t PartageLibre = 0x0040;
inline constexpr std::int32_t ModeCreation = 0xFF00;

// Seek origins of PositionnerFlux.
inline constexpr std::int32_t OrigineDebut = 0;
inline constexpr std::int32_t OrigineCourante = 1;
inline constexpr std::int32_t OrigineFin = 2;

// How long OuvrirFluxAttente keeps trying while another program holds the
// file: long enough to outlast any transaction of a workstation.
inline constexpr std::chrono::milliseconds AttenteMaximaleFlux{10000};

struct TypeFlux {
    std::unique_ptr<platform::FichierVerrouille> Flux; // none when closed
    std::int32_t TailleRecord = 0;
    std::int32_t Mode = 0;
};

// 0: the last open or create succeeded, or the last close ran; 1: it failed.
extern std::int32_t StatutFlux;
// The system's error number of the last open or create that failed (what
// the operator must be told: read-only file system, permission denied, ...);
// 0 after one that succeeded.
extern int ErreurFlux;

// Opens the existing file Nom; never creates it. Flux must hold no stream.
void OuvrirFlux(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord, TypeFlux& Flux);

// Creates Nom empty (or empties it) and leaves it open with Mode. A file that
// another program holds is neither emptied nor opened.
void CreerFlux(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord, TypeFlux& Flux);

void FermerFlux(TypeFlux& Flux);

// Moves to Numero x TailleRecord bytes from Origine (0 start, 1 current, 2 end).
void PositionnerFlux(TypeFlux& Flux, std::int32_t Origine, std::int32_t Numero);

// OuvrirFlux; when Attendre is True, tried again while the file is held by
// another opener, pausing between tries, for at most AttenteMaximaleFlux (or
// Limite). A missing file or a refused access fails at once. Gives how the
// last try ended (Occupe: still held when the wait ended).
platform::FichierVerrouille::Resultat OuvrirFluxAttente(const QString& Nom, std::int32_t Mode,
                                                        std::int32_t TailleRecord, bool Attendre, TypeFlux& Flux);
platform::FichierVerrouille::Resultat OuvrirFluxAttente(const QString& Nom, std::int32_t Mode,
                                                        std::int32_t TailleRecord, bool Attendre, TypeFlux& Flux,
                                                        std::chrono::milliseconds Limite);

// Bytes moved at the current position; a short count means the end of the file
// or an error. Without an open stream nothing moves.
std::int32_t LireFlux(TypeFlux& Flux, void* Tampon, std::int32_t Nombre);
std::int32_t EcrireFlux(TypeFlux& Flux, const void* Tampon, std::int32_t Nombre);

// Waits until what was written is on stable storage; the stream stays open and
// held. False without a stream, or when the system could not promise it.
bool SynchroniserFlux(TypeFlux& Flux);

} // namespace orvane
