#pragma once

#include <QDialog>
#include <QImage>
#include <QPushButton>

class QLabel;

namespace orvane {

class TPanel;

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

// A push button with a two-image glyph (normal, disabled) drawn at a margin
// from its left edge and its caption centred in the room left beside it.
class TBitBtn : public QPushButton {
public:
    TBitBtn(const QString& Caption, QWidget* Parent = nullptr);

    // Two images side by side, the normal one first.
    void SetGlyph(const QImage& DeuxImages);
    int Margin = 2;

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    QImage FGlyph;
};

// The pictures of the box, drawn by the program itself.
QImage DessinerIconeProgramme(); // 85 x 74
QImage DessinerGlyphOK();        // two images of 18 x 18

} // namespace orvane
