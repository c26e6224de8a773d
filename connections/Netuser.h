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
#include <optional>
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
inline constexpr qsizetype LongueurMotDePasseDefaut = 12;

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

// The text in the control file's character set (Windows-1252), one byte for
// each character; nothing when one of its characters has no place there.
std::optional<QByteArray> AnsiExact(const QString& Texte);

// Why MotDePasse cannot be the administrator's first password, in the
// operator's words: empty, or a control character or a character that
// Windows-1252 has no place for among the 12 that count (nobody could type
// it at a login); empty when it can.
QString RaisonMotDePasseInutilisable(const QString& MotDePasse);

// Stores the administrator's default password and leaves the user table
// holding the administrator alone. A password that cannot be the
// administrator's is told on standard error and "mulag" is stored instead.
void InitUtilisateurs(const QString& MotDePasse);

// The setting of the administrator's default password: the string value
// "MotDePasseDefaut" under the product's key, read under the machine root
// then the user's; "mulag" when neither holds a value. A value that cannot
// be used (see RaisonMotDePasseInutilisable; 255 characters or more; not a
// text) is told on standard error, naming the key and why, and gives
// "mulag"; so is a settings file that cannot be read, and the user's is then
// read instead.
QString LireMotDePasseDefaut();

// Back to the state at program start (tests).
void ReinitialiserUtilisateurs();

// ---------------------------------------------------------------------------
// Login. The dialog and its loop live in connections/DialogueConnexion.cpp;
// the rules it applies are here, so that they run without a window.

class TPasswordDlg;

// Runs the login dialog with Code prefilled, wide (the mode buttons shown)
// when Large is true. True when a user was accepted (and, on a workstation,
// admitted); the user table's current record is then that user. The user has
// three tries; Cancel or the close box ends at once.
bool SaisirConnexion(const QString& Code, bool Large);

// Sets the dialog's mode buttons and ModeConnexion for the code typed.
void MajModeConnexion(TPasswordDlg* Dialogue);

// What one try of the login gives.
enum class TypeVerificationConnexion {
    CodeVide,            // no code typed: the try does not count
    UtilisateurInconnu,  // no user has that code
    MotDePasseIncorrect, // the password differs from the stored one
    Acceptee,            // the user table's current record is the user
};

// Looks the first 3 characters of Code up in the user table as the last
// transaction loaded it (letter case ignored), then compares MotDePasse with
// the user's stored password, both upper-cased for a to z and cut to 12
// characters. A user without a stored password is accepted whatever was
// typed. Text that the control file's character set cannot hold names no
// user and matches no password.
TypeVerificationConnexion VerifierConnexion(const QString& Code, const QString& MotDePasse);

// The state of the two mode buttons of the login.
struct TypeModesConnexion {
    bool ModificationActive = false;
    bool ConsultationActive = false;
    bool ConsultationCochee = false;

    friend bool operator==(const TypeModesConnexion&, const TypeModesConnexion&) = default;
};

// The mode buttons for the typed code, ConsultationCochee being the state
// the user left: a known user other than the administrator may always
// consult and may modify only with status 0; for the administrator or a code
// that names nobody both buttons are disabled on Modification. Consultation
// is checked whenever it is the only mode left. The user table's current
// record follows the code.
TypeModesConnexion ModesConnexion(const QString& Code, bool ConsultationCochee);

} // namespace orvane
