#pragma once

#include "components/VCLBtns.h"
#include "platform/Bitmap.h"
#include "platform/Formes.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace orvane {

enum TZokMsgType : std::uint8_t { tmAlerte, tmConfirmation, tmConseil, tmInformation };
enum TZokMsgButton : std::uint8_t { bmOui, bmNon, bmOK, bmAnnuler, bmRetenter, bmAide };

// A set of buttons held in one byte, bit n for button n.
class TZokMsgButtons {
public:
    constexpr TZokMsgButtons() = default;
    constexpr TZokMsgButtons(std::initializer_list<TZokMsgButton> boutons)
    {
        for (TZokMsgButton b : boutons)
            bits_ = static_cast<std::uint8_t>(bits_ | (1u << b));
    }
    static constexpr TZokMsgButtons DepuisOctet(std::uint8_t bits)
    {
        TZokMsgButtons r;
        r.bits_ = bits;
        return r;
    }
    constexpr bool Contient(TZokMsgButton b) const { return (bits_ >> b) & 1u; }
    constexpr std::uint8_t Octet() const { return bits_; }
    // Buttons among the six (bits 0 to 5).
    constexpr int Nombre() const
    {
        int n = 0;
        for (int b = 0; b < 6; ++b)
            n += (bits_ >> b) & 1;
        return n;
    }
    friend constexpr bool operator==(TZokMsgButtons, TZokMsgButtons) = default;

private:
    std::uint8_t bits_ = 0;
};

// The program's name at the head of every box: the executable's file name
// until the program body sets it.
extern QString NomApplication;

// Shows a message in the program's modal box and gives the button's modal
// result; a box closed by its close box gives Cancel's result through the
// rule: without a Cancel button it counts as No, else OK, else Yes. With
// Afficher false nothing is shown and the result is OK's when Boutons holds
// OK, else Yes's. Where nobody can answer a box (platform::OperateurPresent)
// the message also goes to standard error.
int AfficherMessage(bool Afficher, const QString& Message, const QString& Titre, TZokMsgType TypeMessage,
                    TZokMsgButtons Boutons, const platform::TNotifyEvent& AvantAffichage = {},
                    const platform::TNotifyEvent& ApresFermeture = {}, int AideContexte = 0);

// The result rule alone: r as the window returned it.
int RegleResultat(int r, TZokMsgButtons Boutons);

// Texts of the module.
QString MotDuType(TZokMsgType type);
QString LegendeBouton(TZokMsgButton bouton);
QString NomBouton(TZokMsgButton bouton);
platform::TModalResult ResultatBouton(TZokMsgButton bouton);

// Default and cancel buttons of a set; -1 when the chosen button is not in it.
int BoutonParDefaut(TZokMsgButtons Boutons);
int BoutonAnnulation(TZokMsgButtons Boutons);

// The message label's narrowing: from the widths of the text's lines, the
// label's left and width (height unchanged).
struct BornesMessage {
    int Left;
    int Width;
};
BornesMessage RetrecirMessage(const std::vector<int>& largeursLignes, int left = 96, int width = 377);

// The hidden form of the pictures, the glyphs and the font scale. Made once,
// on first use, and kept until the program ends.
class TZokMessageJPEG {
public:
    explicit TZokMessageJPEG(int pixelsParPouce);

    const QImage& Image(TZokMsgType type) const { return images_[type]; }
    const platform::Bitmap& ImageFeuVert() const { return feuVert_; }
    const platform::Bitmap& ImageFeuRouge() const { return feuRouge_; }
    const platform::Bitmap& ImageFeuOrange() const { return feuOrange_; }
    const platform::TFont& TestFont() const { return testFont_; }
    float EchelleMessage = 1.0f;

    // A 32-pixel font's size in points at that resolution, over 24.
    static float CalculerEchelle(int pixelsParPouce);

private:
    std::array<QImage, 4> images_;
    platform::Bitmap feuVert_;
    platform::Bitmap feuRouge_;
    platform::Bitmap feuOrange_;
    platform::TFont testFont_;
};

TZokMessageJPEG& FicheMessageJPEG();
// Makes the picture form again at another resolution (tests).
void RefaireFicheMessageJPEG(int pixelsParPouce);

// A label drawn as the class library draws one: DrawText on a clear
// background (the picture shows through), the text taken literally.
class EtiquetteMessage : public QWidget {
    Q_OBJECT
public:
    explicit EtiquetteMessage(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& texte);
    const platform::TFont& Font() const { return font_; }
    void SetFont(const platform::TFont& police);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool valeur);
    // Sizes the label to its text, as automatic sizing does.
    void AjusterTaille();
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    platform::TFont font_;
    bool wordWrap_ = false;
};

// The message window. Enter and Escape go to its default and cancel buttons
// and nowhere else; the close box gives Cancel; a modal result of 0 (Help)
// keeps it open.
class TZokMessageForm : public QDialog {
    Q_OBJECT
public:
    // The window asks for a client area of 494 x 231 while its border is
    // still sizeable, then takes a dialog border of the same outer size: the
    // client area gains the difference of the two borders, one pixel on each
    // side.
    static constexpr int ClientLargeur = 494 + 2;
    static constexpr int ClientHauteur = 231 + 2;

    explicit TZokMessageForm(QWidget* parent = nullptr);

    int HelpContext = 0;
    // The Help button's handler: the application's context help.
    void AideClick(QObject* Sender);

    // The parts of the window, for the notifications and the tests.
    QLabel* Image = nullptr;
    EtiquetteMessage* NomApp = nullptr;
    EtiquetteMessage* Message = nullptr;
    EtiquetteMessage* NomType = nullptr;
    TZokSpeedButton* Bouton(TZokMsgButton b) const { return boutons_[b]; }

    // Builds the window's contents, as AfficherMessage does before showing it.
    void Construire(const QString& texte, const QString& titre, TZokMsgType type, TZokMsgButtons boutons);

    void done(int r) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::array<TZokSpeedButton*, 6> boutons_{};
};

// What the Help button runs: the application's context help. Tests replace it.
using FonctionAide = std::function<void(int contexte)>;
FonctionAide RemplacerAide(FonctionAide fonction);

} // namespace orvane
