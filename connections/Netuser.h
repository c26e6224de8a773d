#pragma once

// The user table and the connection table: the control file's content in
// memory. Every transaction makes both anew from the file and writes them
// back at its end; between transactions the windows read them through their
// handles (the address of the current-record buffer, see base/TableInd.h).
//
// User table: index 1 unique on Code, letter case ignored; index 2 on Statut
// then Code. The user at record number 1 is the built-in administrator.
// Connection table: index 1 unique on Ident; index 2 on Code.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "connections/NetCtrls.h"

namespace orvane {

// None before the start-up makes it; never none afterwards.
extern void* TableUtilisateurs;
// None until the control file is first read.
extern void* TableConnexions;

// The password the administrator account receives when it is made; only its
// first 12 characters count.
extern QString MotDePasseDefaut;

// Workstation side: the user connected here, whether this workstation holds
// a connection, and the state requested then granted (3 at the start).
extern ChaineCourte<3> CodeUtilisateur;
extern bool Connecte;
extern TypeEtat ModeConnexion;

inline TypeUtilisateur& UtilisateurCourant()
{
    return *static_cast<TypeUtilisateur*>(TableUtilisateurs);
}
inline TypeConnexion& ConnexionCourante()
{
    return *static_cast<TypeConnexion*>(TableConnexions);
}

// The records of the control file being read: a view of the bytes read and
// how far the reading has gone.
struct LectureReseau {
    std::span<const std::uint8_t> Octets;
    std::size_t Position = 0;

    std::size_t Restant() const { return Octets.size() - Position; }
};

void CreerTableUtilisateurs();
void CreerTableConnexions();
void LibererUtilisateurs();
void LibererConnexions();

// Makes the user table anew from the next N records (only the whole ones
// there are), dropping records with an empty code or a code already read,
// then the administrator when no user is left. Returns false, touching
// nothing, when N > 0 and not one whole record is there: an unreadable file
// must not have its users replaced by the administrator.
bool LireUtilisateurs(LectureReseau& Lecture, std::uint32_t N);

// Makes the connection table anew from the next M records (only the whole
// ones there are), dropping those whose Ident is not a finite number or is
// already read.
void LireConnexions(LectureReseau& Lecture, std::uint32_t M);

// Append every record, in record-number order; the current record stays.
void EcrireUtilisateurs(std::vector<std::uint8_t>& Image);
void EcrireConnexions(std::vector<std::uint8_t>& Image);

// Stores the administrator's default password and leaves the user table
// holding the administrator alone.
void InitUtilisateurs(const QString& MotDePasse);

// The setting of the administrator's default password: the string value
// "MotDePasseDefaut" under the product's key, read under the machine root
// then the user's; "mulag" when neither holds a value.
QString LireMotDePasseDefaut();

// Back to the state at program start (tests).
void ReinitialiserUtilisateurs();

} // namespace orvane
