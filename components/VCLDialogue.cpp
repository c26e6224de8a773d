/*
 * Builds and runs the program's modal message box: a fixed-size window whose background is one of
 * four pictures chosen by message type, with the application name, the message text, the type word
 * and a row of picture buttons. AfficherMessage creates a TZokMessageForm and has Construire lay
 * it out from the shared TZokMessageJPEG, which holds the pictures, glyphs and font scale and is
 * made on first use. It then runs the window modally between the two notifications and passes the
 * window's result through RegleResultat. The Boutons table, indexed by TZokMsgButton, gives each
 * button's object name, caption and modal result.
 */
#include "components/VCLDialogue.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Jpeg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QtGlobal>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace orvane {

using platform::TFont;

namespace {

// Reads the /proc/self/exe link and keeps only its file name; gives an empty string when the link
// cannot be read.
QString nomExecutable()
{
    std::error_code erreur;
    const std::filesystem::path chemin = std::filesystem::read_symlink("/proc/self/exe", erreur);
    if (erreur)
        return QString();
    return QString::fromStdString(chemin.filename().string());
}

// One row of the Boutons table: the object name, the caption with its accelerator marker, and the
// modal result the button closes the window with.
struct DescriptionBouton {
    const char* nom;
    const char* legende;
    platform::TModalResult resultat;
};

// In bit order, which is also the order of the row, left to right.
constexpr DescriptionBouton Boutons[6] = {
    {"Yes", "&Oui", platform::mrYes},       {"No", "&Non", platform::mrNo},
    {"OK", "OK", platform::mrOk},           {"Cancel", "Annuler", platform::mrCancel},
    {"Retry", "&Retenter", platform::mrRetry}, {"Help", "&Aide", platform::mrNone},
};

// Every button takes this width, so the row's length is this width times the number of buttons.
constexpr int LargeurBouton = 82;
constexpr int HauteurBouton = 23;

// Rounds half away from zero: a scale of 1.25 turns the message's 12 points into 15.
int arrondi(float valeur)
{
    return static_cast<int>(std::lround(valeur));
}

// Holds the one picture form for the whole program; FicheMessageJPEG fills it lazily and
// RefaireFicheMessageJPEG replaces it.
std::unique_ptr<TZokMessageJPEG>& ficheUnique()
{
    static std::unique_ptr<TZokMessageJPEG> fiche;
    return fiche;
}

FonctionAide& aideCourante()
{
    // The program has no help file: context help shows nothing.
    static FonctionAide aide = [](int) {};
    return aide;
}

} // namespace

// Set during static initialisation from the executable's name; it is empty when the link could not
// be read.
QString NomApplication = nomExecutable();

// ---------------------------------------------------------------------------
// Texts and rules

QString MotDuType(TZokMsgType type)
{
    // Any value outside the four types gives an empty word.
    switch (type) {
    case tmAlerte:
        return QStringLiteral("Alerte");
    case tmConfirmation:
        return QStringLiteral("Confirmation");
    case tmConseil:
        return QStringLiteral("Conseil");
    case tmInformation:
        return QStringLiteral("Information");
    }
    return QString();
}

QString LegendeBouton(TZokMsgButton bouton)
{
    // The caller must pass one of the six buttons, because the table is indexed without a check;
    // the same holds for NomBouton and ResultatBouton.
    return QString::fromLatin1(Boutons[bouton].legende);
}

QString NomBouton(TZokMsgButton bouton)
{
    return QString::fromLatin1(Boutons[bouton].nom);
}

platform::TModalResult ResultatBouton(TZokMsgButton bouton)
{
    return Boutons[bouton].resultat;
}

int RegleResultat(int r, TZokMsgButtons boutons)
{
    // Only Cancel is rewritten, and only when no Cancel button was offered. For example, a Yes/No
    // box closed by its close box gives mrCancel, which becomes mrNo.
    if (r == platform::mrCancel && !boutons.Contient(bmAnnuler)) {
        if (boutons.Contient(bmNon))
            return platform::mrNo;
        if (boutons.Contient(bmOK))
            return platform::mrOk;
        if (boutons.Contient(bmOui))
            return platform::mrYes;
    }
    return r;
}

int BoutonParDefaut(TZokMsgButtons boutons)
{
    // Order of preference is OK, then Yes, then Cancel. A No-only or Retry/Help set gets -1, which
    // matches no button index in Construire, so no button is the default.
    if (boutons.Contient(bmOK))
        return bmOK;
    if (boutons.Contient(bmOui))
        return bmOui;
    return boutons.Contient(bmAnnuler) ? bmAnnuler : -1;
}

int BoutonAnnulation(TZokMsgButtons boutons)
{
    // Order of preference is Cancel, then No, then OK; -1 leaves Escape with no button.
    if (boutons.Contient(bmAnnuler))
        return bmAnnuler;
    if (boutons.Contient(bmNon))
        return bmNon;
    return boutons.Contient(bmOK) ? bmOK : -1;
}

BornesMessage RetrecirMessage(const std::vector<int>& largeursLignes, int left, int width)
{
    // A single-line text or a non-positive width is never narrowed; neither is a text whose widest
    // line is narrower than the label.
    if (largeursLignes.size() < 2 || width <= 0)
        return BornesMessage{left, width};
    int w = 0;
    for (int l : largeursLignes)
        w = std::max(w, l);
    if (w < width)
        return BornesMessage{left, width};
    // Narrow by fifths while the last line would be left with less than a
    // fifth of the width. W stays at least 4, so w mod W is defined.
    int nouvelle = width;
    // Example with width 377 and a widest line of 400: 400 mod 377 is 23, less than 75, so the
    // width becomes 302. Then 400 mod 302 is 98, which is not below 60, so the loop stops and the
    // left edge moves to 96 + 75/2 = 133.
    while (nouvelle / 5 > w % nouvelle)
        nouvelle -= nouvelle / 5;
    // The narrowed label stays centred on the span the full width covered.
    return BornesMessage{left + (width - nouvelle) / 2, nouvelle};
}

// ---------------------------------------------------------------------------
// The picture form

TZokMessageJPEG::TZokMessageJPEG(int pixelsParPouce)
    : testFont_(QStringLiteral("MS Sans Serif"), 8)
{
    testFont_.SetHeight(-32);
    EchelleMessage = CalculerEchelle(pixelsParPouce);

    static const char* const fichiers[4] = {":/MessageAlerte.jpg", ":/MessageConfirmation.jpg",
                                            ":/MessageConseil.jpg", ":/MessageInformation.jpg"};
    // A missing picture only logs a warning and leaves an empty image, so the box still opens.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        QString erreur;
        if (!platform::ChargerJpeg(QString::fromLatin1(fichiers[i]), images_[i], &erreur))
            qWarning("%s", qPrintable(erreur));
    }
    const std::pair<platform::Bitmap*, const char*> glyphes[3] = {
        {&feuVert_, ":/FeuVert.bmp"}, {&feuRouge_, ":/FeuRouge.bmp"}, {&feuOrange_, ":/FeuOrange.bmp"}};
    for (const auto& [bitmap, chemin] : glyphes) {
        if (!bitmap->LoadFromFile(QString::fromLatin1(chemin)))
            qWarning("%s: unreadable glyph", chemin);
    }
}

float TZokMessageJPEG::CalculerEchelle(int pixelsParPouce)
{
    // The result is the point size platform::PixelsEnPoints gives for 32 pixels at this
    // resolution, divided by 24; it scales the message and type fonts in Construire.
    return static_cast<float>(platform::PixelsEnPoints(32, pixelsParPouce)) / 24.0f;
}

TZokMessageJPEG& FicheMessageJPEG()
{
    auto& fiche = ficheUnique();
    // Built at the screen's resolution the first time any box is made.
    if (fiche == nullptr)
        fiche = std::make_unique<TZokMessageJPEG>(platform::PixelsParPouce());
    return *fiche;
}

void RefaireFicheMessageJPEG(int pixelsParPouce)
{
    // The previous form is destroyed here, so a reference earlier returned by FicheMessageJPEG no
    // longer refers to a live object.
    ficheUnique() = std::make_unique<TZokMessageJPEG>(pixelsParPouce);
}

FonctionAide RemplacerAide(FonctionAide fonction)
{
    FonctionAide precedente = std::move(aideCourante());
    // A null function is replaced by one that does nothing, so AideClick can always call the
    // current help.
    aideCourante() = fonction ? std::move(fonction) : FonctionAide([](int) {});
    return precedente;
}

// ---------------------------------------------------------------------------
// Label

EtiquetteMessage::EtiquetteMessage(QWidget* parent)
    : QWidget(parent)
{
}

void EtiquetteMessage::SetCaption(const QString& texte)
{
    // An unchanged value causes no repaint; SetFont and SetWordWrap follow the same rule.
    if (texte == caption_)
        return;
    caption_ = texte;
    update();
}

void EtiquetteMessage::SetFont(const TFont& police)
{
    if (police == font_)
        return;
    font_ = police;
    update();
}

void EtiquetteMessage::SetWordWrap(bool valeur)
{
    if (valeur == wordWrap_)
        return;
    wordWrap_ = valeur;
    update();
}

void EtiquetteMessage::AjusterTaille()
{
    const unsigned format = platform::DT_NOPREFIX | (wordWrap_ ? platform::DT_WORDBREAK : 0u);
    // Measured at the label's current width with no height, so with word wrap the text breaks at
    // that width and the height grows to fit it.
    const TRect r = platform::MesurerTexte(font_, caption_, TRect{0, 0, width(), 0}, format);
    resize(r.Width(), r.Height());
}

void EtiquetteMessage::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    platform::Canvas canvas(&peintre);
    canvas.Font = font_;
    // A clear brush leaves the background unpainted, so the window's picture shows behind the
    // text.
    canvas.Brush.Style = platform::TBrushStyle::bsClear;
    TRect r{0, 0, width(), height()};
    canvas.DrawText(caption_, r, platform::DT_NOPREFIX | (wordWrap_ ? platform::DT_WORDBREAK : 0u));
}

// ---------------------------------------------------------------------------
// The message window

TZokMessageForm::TZokMessageForm(QWidget* parent)
    : QDialog(parent)
{
    platform::BordureMenuSysteme(this);
    // The system's message font, when the platform names one.
    setFont(QApplication::font("QMessageBox"));
}

void TZokMessageForm::AideClick(QObject*)
{
    // Runs the shared help function with the context AfficherMessage set before showing the
    // window.
    aideCourante()(HelpContext);
}

void TZokMessageForm::Construire(const QString& texte, const QString& titre, TZokMsgType type,
                                 TZokMsgButtons boutons)
{
    TZokMessageJPEG& fiche = FicheMessageJPEG();
    const float echelle = fiche.EchelleMessage;

    // The size is fixed, then centred on the primary screen; with no primary screen the window
    // keeps the position Qt gives it.
    setFixedSize(ClientLargeur, ClientHauteur);
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        const QRect zone = ecran->geometry();
        move(zone.x() + zone.width() / 2 - width() / 2, zone.y() + zone.height() / 2 - height() / 2);
    }
    setWindowTitle(titre);
    setLayoutDirection(QGuiApplication::layoutDirection());

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, 0, ClientLargeur, ClientHauteur);
    Image->setScaledContents(true);
    Image->setAlignment(Qt::AlignCenter);
    // Scaled to the whole client area, behind the labels created after it.
    Image->setPixmap(QPixmap::fromImage(fiche.Image(type)));

    const int nombre = boutons.Nombre();

    NomApp = new EtiquetteMessage(this);
    NomApp->setObjectName(QStringLiteral("NomApp"));
    NomApp->SetBounds(10, 2, 377, 20);
    NomApp->SetCaption(NomApplication);
    NomApp->SetFont(TFont(QStringLiteral("Arial"), 9, platform::fsBold, platform::clGray));
    // Measured at the 377-pixel width set just before, so only the height and the text's own width
    // decide the final size.
    NomApp->AjusterTaille();

    Message = new EtiquetteMessage(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->SetWordWrap(true);
    Message->SetCaption(texte);
    Message->SetFont(TFont(QStringLiteral("Arial"), arrondi(12 * echelle), platform::fsBold, 0x804000));
    Message->SetBounds(96, 40, 377, 113);
    {
        // Measured as the label draws: each line break is a CR LF pair whose
        // CR has no width.
        platform::Canvas mesure;
        mesure.Font = Message->Font();
        std::vector<int> largeurs;
        const QStringList lignes = texte.split(QLatin1Char('\n'));
        for (QString ligne : lignes) {
            ligne.remove(QLatin1Char('\r'));
            largeurs.push_back(mesure.TextWidth(ligne));
        }
        // Only the left edge and width change; the top stays at 40 and the height at 113.
        const BornesMessage bornes = RetrecirMessage(largeurs, 96, 377);
        Message->SetBounds(bornes.Left, 40, bornes.Width, 113);
    }

    NomType = new EtiquetteMessage(this);
    NomType->setObjectName(QStringLiteral("NomType"));
    NomType->SetCaption(MotDuType(type));
    NomType->SetFont(TFont(QStringLiteral("Arial"), arrondi(24 * echelle), platform::fsBold, platform::clWhite));
    NomType->SetBounds(15, 188, 272, 33);

    const int parDefaut = BoutonParDefaut(boutons);
    const int annulation = BoutonAnnulation(boutons);
    // More buttons than the row holds start at the left edge rather than
    // outside the window.
    int x = std::max(0, ClientLargeur - LargeurBouton * nombre - 15);
    // The Alert and Confirmation pictures take white captions, the other two the window text
    // colour.
    const int y = ClientHauteur - 36;
    const bool texteBlanc = type == tmAlerte || type == tmConfirmation;
    const platform::TColor couleurTexte = texteBlanc ? platform::clWhite : platform::clWindowText;
    // 10-point captions only when the scale is exactly 1, otherwise 9.
    const int points = echelle == 1.0f ? 10 : 9;

    // Buttons are laid out left to right in bit order. With two buttons the first starts at 496 -
    // 164 - 15 = 317, on the row at y = 233 - 36 = 197. Absent buttons leave their slot in
    // boutons_ null.
    for (int numero = 0; numero < 6; ++numero) {
        const auto b = static_cast<TZokMsgButton>(numero);
        if (!boutons.Contient(b))
            continue;
        auto* bouton = new TZokSpeedButton(this);
        bouton->setObjectName(NomBouton(b));
        bouton->SetTransparent(true);
        bouton->SetFont(TFont(QStringLiteral("Arial"), points, platform::fsBold, couleurTexte));
        bouton->SetModalResult(ResultatBouton(b));
        bouton->SetNumGlyphs(2);
        bouton->SetGlyphTransparentColor(0xC3C3C3);
        bouton->SetGlyphAlign(baLeft);
        bouton->SetGlyphHorizMargin(6);
        bouton->SetCaptionAlign(baRight);
        bouton->SetCaptionAlignment(taCenter);
        // Yes and OK share the green glyph; Retry and Help get no glyph and a centred caption.
        switch (b) {
        case bmOui:
        case bmOK:
            bouton->SetGlyph(&fiche.ImageFeuVert());
            break;
        case bmNon:
            bouton->SetGlyph(&fiche.ImageFeuRouge());
            break;
        case bmAnnuler:
            bouton->SetGlyph(&fiche.ImageFeuOrange());
            break;
        case bmRetenter:
        case bmAide:
            bouton->SetCaptionAlign(baCenter);
            break;
        }
        bouton->SetCaption(LegendeBouton(b));
        // A -1 from BoutonParDefaut or BoutonAnnulation equals no button number, so neither flag
        // is set on any button.
        bouton->SetDefault(numero == parDefaut);
        bouton->SetCancel(numero == annulation);
        bouton->SetBounds(x, y, LargeurBouton, HauteurBouton);
        // Help's modal result is mrNone, which done() ignores, so this handler runs while the
        // window stays open.
        if (b == bmAide)
            bouton->OnClick = [this](QObject* sender) { AideClick(sender); };
        boutons_[static_cast<std::size_t>(numero)] = bouton;
        x += LargeurBouton;
    }
}

void TZokMessageForm::done(int r)
{
    // A result of 0 keeps the window open.
    if (r == platform::mrNone)
        return;
    QDialog::done(r);
}

void TZokMessageForm::reject()
{
    // The close box, Alt+F4: Cancel's result, which the caller's rule turns
    // into No, OK or Yes when the box has no Cancel button.
    done(platform::mrCancel);
}

void TZokMessageForm::keyPressEvent(QKeyEvent* e)
{
    // A key that DistribuerToucheDialogue reports as handled goes no further.
    if (DistribuerToucheDialogue(this, e)) {
        e->accept();
        return;
    }
    const int touche = e->key();
    if (touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Escape) {
        // Never QDialog's own default button or reject().
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

int AfficherMessage(bool Afficher, const QString& Message, const QString& Titre, TZokMsgType TypeMessage,
                    TZokMsgButtons Boutons, const platform::TNotifyEvent& AvantAffichage,
                    const platform::TNotifyEvent& ApresFermeture, int AideContexte)
{
    // Nothing is shown; this result bypasses RegleResultat.
    if (!Afficher)
        return Boutons.Contient(bmOK) ? platform::mrOk : platform::mrYes;
    // Shown where nobody can read it, the message must still reach someone.
    if (!platform::OperateurPresent())
        platform::MessageSurErreurStandard(NomApplication, Message);

    // Owned here, so the window is destroyed when the function returns or an exception leaves it.
    auto forme = std::make_unique<TZokMessageForm>();
    forme->Construire(Message, Titre, TypeMessage, Boutons);

    int r;
    try {
        if (AvantAffichage)
            AvantAffichage(forme.get());
        // Set after AvantAffichage, so any HelpContext that notification assigns is overwritten by
        // AideContexte.
        forme->HelpContext = AideContexte;
        r = forme->exec();
    } catch (...) {
        // ApresFermeture runs on both paths, then the exception goes on to the caller.
        if (ApresFermeture)
            ApresFermeture(forme.get());
        throw;
    }
    if (ApresFermeture)
        ApresFermeture(forme.get());
    return RegleResultat(r, Boutons);
}

} // namespace orvane
