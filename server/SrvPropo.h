#pragma once

#include <QDialog>
#include <QImage>
#include <QPushButton>

#include "platform/BitBtn.h"

class QLabel;

namespace orvane {

class TPanel;
using platform::TBitBtn;

// The about box: the server's name and version beside its picture, above
// the vendor's details. Made, shown modally and freed at each choice of the
// main window's "A Propos ..."; OK, Enter, Escape and the close box close it.
class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* AOwner = nullptr);

    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Avis = nullptr;
    QLabel* Commentaires = nullptr;
    QLabel* Societe = nullptr;
    QLabel* BoitePostale = nullptr;
    QLabel* Ville = nullptr;
    QLabel* Telephone = nullptr;
    QLabel* Fax = nullptr;
    QPushButton* OKButton = nullptr;

    void FormCreate();

    // Every way of closing (OK, Enter, Escape, the close box) ends with
    // the OK button's modal result, Cancel.
    void reject() override;
};

// The pictures of the box, drawn by the program itself.
QImage DessinerIconeProgramme(); // 85 x 74

} // namespace orvane
