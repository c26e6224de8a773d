#include "base/Flux.h"

#include <algorithm>
#include <thread>

namespace orvane {

std::int32_t StatutFlux = 0;
int ErreurFlux = 0;

namespace {

using platform::FichierVerrouille;

// The first pause is short because a workstation's transaction is: it reads
// and rewrites a few kilobytes. Pauses then grow so that a long wait costs
// little, and stay short enough that we take the file soon after it is free.
constexpr std::chrono::milliseconds PremierePause{10};
constexpr std::chrono::milliseconds PauseMaximale{200};

FichierVerrouille::Acces AccesDuMode(std::int32_t Mode)
{
    switch (Mode & 0x0003) {
    case ModeEcriture: return FichierVerrouille::Acces::Ecriture;
    case ModeLectureEcriture: return FichierVerrouille::Acces::LectureEcriture;
    default: return FichierVerrouille::Acces::Lecture;
    }
}

// Only exclusive sharing keeps every other opener out; the other share modes
// are taken as "shared", which keeps exclusive openers out and lets the rest in.
FichierVerrouille::Partage PartageDuMode(std::int32_t Mode)
{
    return (Mode & 0x00F0) == PartageExclusif ? FichierVerrouille::Partage::Exclusif
                                              : FichierVerrouille::Partage::Partage;
}

bool ModeDeCreation(std::int32_t Mode) { return (Mode & ModeCreation) == ModeCreation; }

// Whether to create (or empty) the file, and how to hold it. The create mode
// writes, and keeps the file to itself as the class library's creation does.
struct Ouverture {
    FichierVerrouille::Acces acces;
    FichierVerrouille::Partage partage;
};

Ouverture OuvertureDuMode(std::int32_t Mode)
{
    if (ModeDeCreation(Mode))
        return {FichierVerrouille::Acces::LectureEcriture, FichierVerrouille::Partage::Exclusif};
    return {AccesDuMode(Mode), PartageDuMode(Mode)};
}

FichierVerrouille::Resultat Ranger(FichierVerrouille::Ouverture ouverture, std::int32_t Mode,
                                   std::int32_t TailleRecord, TypeFlux& Flux)
{
    ErreurFlux = ouverture.erreur;
    if (ouverture.resultat != FichierVerrouille::Resultat::Ouvert) {
        StatutFlux = 1;
        return ouverture.resultat;
    }
    Flux.Flux = std::move(ouverture.fichier);
    Flux.TailleRecord = TailleRecord;
    Flux.Mode = Mode;
    StatutFlux = 0;
    return FichierVerrouille::Resultat::Ouvert;
}

FichierVerrouille::Resultat Ouvrir(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord, TypeFlux& Flux)
{
    const Ouverture ouverture = OuvertureDuMode(Mode);
    if (ModeDeCreation(Mode))
        return Ranger(FichierVerrouille::Creer(Nom, ouverture.acces, ouverture.partage), Mode, TailleRecord, Flux);
    return Ranger(FichierVerrouille::Ouvrir(Nom, ouverture.acces, ouverture.partage), Mode, TailleRecord, Flux);
}

} // namespace

void OuvrirFlux(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord, TypeFlux& Flux)
{
    Ouvrir(Nom, Mode, TailleRecord, Flux);
}

void CreerFlux(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord, TypeFlux& Flux)
{
    // Creating, closing and opening again would empty the file before we know
    // whether another program holds it. One opening that empties the file only
    // once it is ours does both steps, and leaves no moment between them for
    // another program to take the file.
    const Ouverture ouverture = OuvertureDuMode(Mode);
    if (ouverture.acces != FichierVerrouille::Acces::Lecture) {
        Ranger(FichierVerrouille::Creer(Nom, ouverture.acces, ouverture.partage), Mode, TailleRecord, Flux);
        return;
    }
    // A read-only opening cannot empty the file: a writing one does it first.
    FichierVerrouille::Ouverture creation =
        FichierVerrouille::Creer(Nom, FichierVerrouille::Acces::LectureEcriture, FichierVerrouille::Partage::Exclusif);
    if (creation.resultat != FichierVerrouille::Resultat::Ouvert) {
        StatutFlux = 1;
        ErreurFlux = creation.erreur;
        return;
    }
    creation.fichier.reset();
    OuvrirFlux(Nom, Mode, TailleRecord, Flux);
}

void FermerFlux(TypeFlux& Flux)
{
    Flux.Flux.reset();
    StatutFlux = 0;
}

void PositionnerFlux(TypeFlux& Flux, std::int32_t Origine, std::int32_t Numero)
{
    if (!Flux.Flux)
        return;
    FichierVerrouille::Origine origine = FichierVerrouille::Origine::Debut;
    if (Origine == OrigineCourante)
        origine = FichierVerrouille::Origine::Courante;
    else if (Origine == OrigineFin)
        origine = FichierVerrouille::Origine::Fin;
    // In 64 bits: a record number times a record size must not wrap round to
    // some other place in the file.
    Flux.Flux->Positionner(static_cast<std::int64_t>(Numero) * Flux.TailleRecord, origine);
}

FichierVerrouille::Resultat OuvrirFluxAttente(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord,
                                              bool Attendre, TypeFlux& Flux)
{
    return OuvrirFluxAttente(Nom, Mode, TailleRecord, Attendre, Flux, AttenteMaximaleFlux);
}

FichierVerrouille::Resultat OuvrirFluxAttente(const QString& Nom, std::int32_t Mode, std::int32_t TailleRecord,
                                              bool Attendre, TypeFlux& Flux, std::chrono::milliseconds Limite)
{
    using Horloge = std::chrono::steady_clock;
    const Horloge::time_point fin = Horloge::now() + Limite;
    std::chrono::milliseconds pause = PremierePause;
    for (;;) {
        // Only a file held by another opener is worth waiting for; a missing
        // file or a refused access will not get better by trying again.
        const FichierVerrouille::Resultat resultat = Ouvrir(Nom, Mode, TailleRecord, Flux);
        if (resultat != FichierVerrouille::Resultat::Occupe || !Attendre)
            return resultat;
        const Horloge::time_point maintenant = Horloge::now();
        if (maintenant >= fin)
            return resultat;
        std::this_thread::sleep_for(
            std::min<Horloge::duration>(pause, fin - maintenant));
        pause = std::min(pause * 2, PauseMaximale);
    }
}

std::int32_t LireFlux(TypeFlux& Flux, void* Tampon, std::int32_t Nombre)
{
    if (!Flux.Flux || Nombre <= 0)
        return 0;
    return static_cast<std::int32_t>(Flux.Flux->Lire(Tampon, Nombre));
}

std::int32_t EcrireFlux(TypeFlux& Flux, const void* Tampon, std::int32_t Nombre)
{
    if (!Flux.Flux || Nombre <= 0)
        return 0;
    return static_cast<std::int32_t>(Flux.Flux->Ecrire(Tampon, Nombre));
}

bool SynchroniserFlux(TypeFlux& Flux)
{
    return Flux.Flux && Flux.Flux->Synchroniser();
}

} // namespace orvane
