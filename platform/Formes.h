#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace orvane::platform {

class TFont;

// A notification: the control or form it comes from.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Modal results of a form. mrNone keeps a modal form open.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// The form a control lies on: its top-level window.
QWidget* FormeDe(QWidget* controle);

// Sets a form's modal result as the class library does: a form shown
// modally (a QDialog in exec) closes with any result but mrNone; mrNone
// keeps it open. False when the control lies on no dialog.
bool DefinirResultatModal(QWidget* controle, TModalResult resultat);

// Gives a form the class library's form colour, the button face.
void PeindreFondDeForme(QWidget* Forme);

// Gives a form the system menu as its only border icon: a caption and a
// close box, no minimise and no maximise box (Type: Qt::Dialog or Qt::Window,
// with any further hint such as Qt::WindowStaysOnTopHint), and keeps it in
// its normal state (GarderEtatNormal). A form of fixed size must also say so
// (setFixedSize): that alone keeps a window manager from maximising it.
void BordureMenuSysteme(QWidget* Forme, Qt::WindowFlags Type = Qt::Dialog);

// No hint keeps every window manager from minimising a window (openbox offers
// it on all of them) nor from maximising one it may resize: a form minimised
// or maximised all the same is put back at once, in its place and size, shown
// and active again, so that a modal form never stays out of sight with the
// program blocked behind it. A form that was hidden meanwhile stays hidden and
// only loses the state, so that it shows in its normal state next time.
void GarderEtatNormal(QWidget* Forme);

// A transparent label at a fixed place, drawing its text from the top of
// its box as the class library's labels do.
QLabel* CreerLabel(QWidget* Parent, const QRect& Place, const QString& Texte, const TFont& Police,
                   Qt::Alignment Alignement = Qt::AlignLeft, bool RetourLigne = false);

} // namespace orvane::platform
