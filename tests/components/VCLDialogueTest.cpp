/*
 * Tests the message box end to end: how the result follows from the chosen buttons, which buttons
 * are default and cancel, where the window puts its labels and buttons, and how the labels paint
 * over the picture. Further tests cover font scaling, the picture resources, how a wide message is
 * narrowed, and keys and closing inside the modal loop, along with help, the before and after
 * notifications and the copy on standard error. Tests that open the box go through afficher or a
 * test::Scenario, whose steps run against whatever box is open at that moment. Global settings
 * (NomApplication, the help and operator hooks, the picture sheet's DPI) are changed and then put
 * back, so later tests see the defaults.
 */
#include <gtest/gtest.h>

#include "components/VCLDialogue.h"
#include "platform/Application.h"
#include "platform/Jpeg.h"
#include "support/Modale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace orvane;
using namespace orvane::platform;

namespace {

// Returns the open modal window as a message box, or null when none is open or the modal window is
// of another type.
TZokMessageForm* Boite()
{
    return qobject_cast<TZokMessageForm*>(test::ModaleOuverte());
}

// Steps on the box, each from a fresh turn of its modal loop, under a
// watchdog that closes the box when the loop outlives its time.
std::vector<test::Scenario::Etape> SurLaBoite(std::vector<std::function<void(TZokMessageForm*)>> etapes)
{
    // Each step looks the box up only when it runs, because the box exists only once
    // AfficherMessage has entered its modal loop.
    std::vector<std::function<void()>> actions;
    for (auto& etape : etapes)
        actions.push_back([etape = std::move(etape)] { etape(Boite()); });
    // A step is ready to run once a message box is open.
    return test::Scenario::Suite("the message box", [] { return Boite() != nullptr; }, std::move(actions));
}

// Sent synchronously, so the box has handled the key before this returns; texte carries the typed
// character, left empty where only the key code and modifiers matter.
void touche(QWidget* w, int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texte = {})
{
    QKeyEvent e(QEvent::KeyPress, code, mods, texte);
    QCoreApplication::sendEvent(w, &e);
}

// Press then release at (10, 10), which lies inside an 82 x 23 button, so the button sees a
// complete click.
void clic(TZokSpeedButton* b)
{
    const QPoint p(10, 10);
    QMouseEvent presse(QEvent::MouseButtonPress, QPointF(p), QPointF(b->mapToGlobal(p)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &presse);
    // On release no button is still held, hence NoButton as the button state.
    QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(p), QPointF(b->mapToGlobal(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &relache);
}

// The scenario is built before the call so its steps can run inside the modal loop; Termine is
// checked after the call returns to make sure every step actually ran. The text "Message" is what
// the standard-error test expects to find.
int afficher(TZokMsgButtons boutons, std::vector<std::function<void(TZokMessageForm*)>> etapes)
{
    const test::Scenario pilote(SurLaBoite(std::move(etapes)));
    const int r = AfficherMessage(true, QStringLiteral("Message"), QString(), tmConfirmation, boutons);
    EXPECT_TRUE(pilote.Termine());
    return r;
}

} // namespace

// Every combination of the six button bits: Cancel keeps mrCancel when the Cancel button exists,
// otherwise it becomes No, then OK, then Yes, in that order of preference. With no such button it
// stays mrCancel. Example: {Yes, OK} maps mrCancel to mrOk.
TEST(BoiteMessage, RegleDuResultatPourChaqueJeuDeBoutons)
{
    for (int bits = 0; bits < 64; ++bits) {
        const auto boutons = TZokMsgButtons::DepuisOctet(static_cast<std::uint8_t>(bits));
        int attendu = mrCancel;
        if (!boutons.Contient(bmAnnuler)) {
            if (boutons.Contient(bmNon))
                attendu = mrNo;
            else if (boutons.Contient(bmOK))
                attendu = mrOk;
            else if (boutons.Contient(bmOui))
                attendu = mrYes;
        }
        EXPECT_EQ(RegleResultat(mrCancel, boutons), attendu) << bits;
        // Every result other than mrCancel passes through unchanged.
        for (int r : {mrOk, mrYes, mrNo, mrRetry})
            EXPECT_EQ(RegleResultat(r, boutons), r) << bits;
        // Not shown: OK's result when OK is there, else Yes's.
        EXPECT_EQ(AfficherMessage(false, QStringLiteral("x"), QString(), tmAlerte, boutons),
                  boutons.Contient(bmOK) ? mrOk : mrYes);
    }
}

// Without display, neither notification is called and the result is the default one: Yes for {Yes,
// No}, OK for {OK}.
TEST(BoiteMessage, SansAffichageAucuneNotification)
{
    int appels = 0;
    const TNotifyEvent compter = [&appels](QObject*) { ++appels; };
    EXPECT_EQ(AfficherMessage(false, QStringLiteral("?"), QString(), tmConfirmation, {bmOui, bmNon}, compter, compter),
              mrYes);
    EXPECT_EQ(AfficherMessage(false, QStringLiteral("!"), QString(), tmAlerte, {bmOK}, compter, compter), mrOk);
    EXPECT_EQ(appels, 0);
}

TEST(BoiteMessage, BoutonsParDefautEtAnnulation)
{
    struct Cas {
        TZokMsgButtons boutons;
        int parDefaut, annulation;
    };
    // -1 means no such button. A lone No has no default; with {Retry, Cancel} and with {Yes, OK},
    // one button is both default and cancel.
    const Cas cas[] = {
        {{bmOK}, bmOK, bmOK},
        {{bmOui, bmNon}, bmOui, bmNon},
        {{bmOui, bmNon, bmAnnuler}, bmOui, bmAnnuler},
        {{bmNon}, -1, bmNon},
        {{}, -1, -1},
        {{bmRetenter, bmAnnuler}, bmAnnuler, bmAnnuler},
        {{bmOui, bmOK}, bmOK, bmOK},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(BoutonParDefaut(c.boutons), c.parDefaut) << int(c.boutons.Octet());
        EXPECT_EQ(BoutonAnnulation(c.boutons), c.annulation) << int(c.boutons.Octet());
        TZokMessageForm forme;
        forme.Construire(QStringLiteral("m"), QString(), tmConseil, c.boutons);
        // Bouton returns null exactly for the bits that are absent from the set.
        for (int b = 0; b < 6; ++b) {
            TZokSpeedButton* bouton = forme.Bouton(static_cast<TZokMsgButton>(b));
            // ASSERT stops the test here, so a missing button is never dereferenced below.
            ASSERT_EQ(bouton != nullptr, c.boutons.Contient(static_cast<TZokMsgButton>(b)));
            if (bouton == nullptr)
                continue;
            EXPECT_EQ(bouton->Default(), b == c.parDefaut);
            EXPECT_EQ(bouton->Cancel(), b == c.annulation);
        }
    }
}

TEST(BoiteMessage, FenetreLibellesEtBoutons)
{
    // NomApplication is global and shows up as the NomApp caption.
    NomApplication = QStringLiteral("ServeurOrvane");
    TZokMessageForm forme;
    forme.Construire(QStringLiteral("Texte"), QStringLiteral("Titre"), tmAlerte, {bmOui, bmNon});
    const int cw = TZokMessageForm::ClientLargeur;
    const int ch = TZokMessageForm::ClientHauteur;
    EXPECT_EQ(forme.size(), QSize(cw, ch));
    EXPECT_EQ(forme.windowTitle(), QStringLiteral("Titre"));
    EXPECT_EQ(forme.Image->geometry(), QRect(0, 0, cw, ch));

    EXPECT_EQ(forme.NomApp->Caption(), QStringLiteral("ServeurOrvane"));
    EXPECT_EQ(forme.NomApp->pos(), QPoint(10, 2));
    EXPECT_LT(forme.NomApp->width(), 377) << "sized to its text";
    EXPECT_EQ(forme.NomApp->Font(), TFont(QStringLiteral("Arial"), 9, fsBold, 0x808080));
    EXPECT_EQ(forme.Message->geometry(), QRect(96, 40, 377, 113));
    EXPECT_EQ(forme.Message->Font(), TFont(QStringLiteral("Arial"), 12, fsBold, 0x804000));
    EXPECT_TRUE(forme.Message->WordWrap());
    EXPECT_EQ(forme.NomType->Caption(), QStringLiteral("Alerte"));
    EXPECT_EQ(forme.NomType->geometry(), QRect(15, 188, 272, 33));
    EXPECT_EQ(forme.NomType->Font(), TFont(QStringLiteral("Arial"), 24, fsBold, clWhite));

    TZokSpeedButton* oui = forme.Bouton(bmOui);
    TZokSpeedButton* non = forme.Bouton(bmNon);
    // Buttons are 82 x 23, 36 pixels above the bottom, and the row ends 15 pixels from the right:
    // two buttons start at cw - 15 - 2 x 82 = cw - 179.
    EXPECT_EQ(oui->geometry(), QRect(cw - 179, ch - 36, 82, 23));
    EXPECT_EQ(non->geometry(), QRect(cw - 97, ch - 36, 82, 23));
    EXPECT_EQ(oui->objectName(), QStringLiteral("Yes"));
    EXPECT_EQ(oui->Caption(), QStringLiteral("&Oui"));
    EXPECT_EQ(non->Caption(), QStringLiteral("&Non"));
    EXPECT_EQ(oui->ModalResult(), mrYes);
    EXPECT_EQ(non->ModalResult(), mrNo);
    EXPECT_EQ(oui->Font(), TFont(QStringLiteral("Arial"), 10, fsBold, clWhite));
    EXPECT_TRUE(oui->Transparent());
    EXPECT_EQ(oui->NumGlyphs(), 2);
    // The glyph's transparent colour is the same one found in the glyph corners in
    // ImagesEtGlyphes.
    EXPECT_EQ(oui->GlyphTransparentColor(), 0xC3C3C3u);
    EXPECT_EQ(oui->GlyphAlign(), baLeft);
    EXPECT_EQ(oui->GlyphHorizMargin(), 6);
    EXPECT_EQ(oui->CaptionAlign(), baRight);
    EXPECT_EQ(oui->CaptionAlignment(), taCenter);
    EXPECT_EQ(oui->Glyph().Width(), 18);
    EXPECT_EQ(oui->Glyph().Height(), 19);

    // Light pictures keep the window font's colour; Retry and Help have no
    // glyph and a centred caption.
    TZokMessageForm conseil;
    conseil.Construire(QStringLiteral("Texte"), QString(), tmConseil, {bmOK, bmRetenter, bmAide});
    // Three buttons: the row starts at cw - 15 - 246.
    EXPECT_EQ(conseil.Bouton(bmOK)->geometry().topLeft(), QPoint(cw - 15 - 3 * 82, ch - 36));
    EXPECT_EQ(conseil.Bouton(bmOK)->Font().Color(), clWindowText);
    EXPECT_EQ(conseil.Bouton(bmRetenter)->Caption(), QStringLiteral("&Retenter"));
    EXPECT_TRUE(conseil.Bouton(bmRetenter)->Glyph().Empty());
    EXPECT_EQ(conseil.Bouton(bmRetenter)->CaptionAlign(), baCenter);
    // Help has no modal result, so clicking it does not end the loop (see
    // AideNeFermePasEtMontreLeContexte).
    EXPECT_EQ(conseil.Bouton(bmAide)->ModalResult(), mrNone);
    EXPECT_EQ(conseil.NomType->Caption(), QStringLiteral("Conseil"));

    // Six buttons are wider than the row: they start at the left edge.
    TZokMessageForm toutes;
    toutes.Construire(QStringLiteral("Texte"), QString(), tmInformation,
                      {bmOui, bmNon, bmOK, bmAnnuler, bmRetenter, bmAide});
    // 6 x 82 = 492 does not fit in cw - 15 = 481, so the row starts at 0 and Help sits at 5 x 82 =
    // 410.
    EXPECT_EQ(toutes.Bouton(bmOui)->x(), 0);
    EXPECT_EQ(toutes.Bouton(bmAide)->x(), 5 * 82);

    TZokMessageForm aucun;
    aucun.Construire(QStringLiteral("Texte"), QString(), tmInformation, {});
    // An empty set creates no button at all.
    EXPECT_TRUE(aucun.findChildren<TZokSpeedButton*>().isEmpty());
}

// Each label writes its text in its own colour straight over the picture:
// its strokes show the colour, and around them the picture shows through.
TEST(BoiteMessage, LesLibellesSePeignentSurLImage)
{
    NomApplication = QStringLiteral("ServeurOrvane");
    for (TZokMsgType type : {tmAlerte, tmInformation}) {
        TZokMessageForm forme;
        forme.Construire(QStringLiteral("Un message assez long pour tenir sur deux lignes de ce libellé"), QString(),
                         type, {bmOK});
        // Both grabs are converted to the same format so pixels can be compared one to one.
        const QImage fenetre = forme.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage image = forme.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(fenetre.size(), image.size());
        struct Cas {
            const EtiquetteMessage* libelle;
            TColor encre;
        };
        for (const Cas& c : {Cas{forme.NomApp, 0x808080}, Cas{forme.NomType, clWhite}, Cas{forme.Message, 0x804000}}) {
            const QRect zone = c.libelle->geometry();
            const QRgb encre = VersQColor(c.encre).rgb();
            // A channel counts as between ink and picture with two units of slack, so antialiased
            // edges count as blends rather than opaque pixels.
            const auto entre = [](int v, int a, int b) { return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2; };
            int traits = 0;
            int transparents = 0;
            int opaques = 0; // neither the ink, nor the picture, nor a blend of the two
            for (int y = zone.top(); y <= zone.bottom(); ++y) {
                for (int x = zone.left(); x <= zone.right(); ++x) {
                    const QRgb p = fenetre.pixel(x, y);
                    const QRgb dessous = image.pixel(x, y);
                    if (p == encre)
                        ++traits;
                    else if (p == dessous)
                        ++transparents;
                    // A pixel is opaque when any one channel falls outside that range.
                    if (!entre(qRed(p), qRed(encre), qRed(dessous)) || !entre(qGreen(p), qGreen(encre), qGreen(dessous))
                        || !entre(qBlue(p), qBlue(encre), qBlue(dessous)))
                        ++opaques;
                }
            }
            const std::string nom = c.libelle->objectName().toStdString() + " " + std::to_string(int(type));
            const int surface = zone.width() * zone.height();
            EXPECT_GT(traits, 20) << nom << ": strokes in the label's colour";
            // More than a third of the label's area must show the picture unchanged.
            EXPECT_GT(transparents, surface / 3) << nom << ": the picture around them";
            EXPECT_EQ(opaques, 0) << nom << ": pixels that hide the picture";
            // Outside the labels and buttons, nothing but the picture.
            EXPECT_EQ(fenetre.pixel(zone.right() + 2, zone.top()), image.pixel(zone.right() + 2, zone.top())) << nom;
        }
    }
}

TEST(BoiteMessage, RangeeDesBoutons)
{
    // Left to right in bit order, touching each other, the row ending 15
    // pixels from the right edge and 13 above the bottom edge; a row wider
    // than the window starts at its left edge.
    const int cw = TZokMessageForm::ClientLargeur;
    const int ch = TZokMessageForm::ClientHauteur;
    struct Cas {
        TZokMsgButtons boutons;
        int premier; // left of the first button
    };
    // Only buttons that are present take a slot, with no gap for missing bits, so {No, Help}
    // starts where {Yes, No} does. Five buttons start at cw - 15 - 410.
    const Cas cas[] = {
        {{bmOK}, cw - 97},
        {{bmOui, bmNon}, cw - 179},
        {{bmNon, bmAide}, cw - 179},
        {{bmOui, bmNon, bmAnnuler}, cw - 261},
        {{bmOui, bmNon, bmAnnuler, bmRetenter, bmAide}, cw - 15 - 5 * 82},
        {{bmOui, bmNon, bmOK, bmAnnuler, bmRetenter, bmAide}, 0},
    };
    for (const Cas& c : cas) {
        TZokMessageForm forme;
        forme.Construire(QStringLiteral("m"), QString(), tmInformation, c.boutons);
        int x = c.premier;
        // Walks the bits in order, advancing x by one button width for each button found.
        for (int b = 0; b < 6; ++b) {
            const TZokSpeedButton* bouton = forme.Bouton(static_cast<TZokMsgButton>(b));
            if (bouton == nullptr)
                continue;
            EXPECT_EQ(bouton->geometry(), QRect(x, ch - 36, 82, 23)) << int(c.boutons.Octet()) << " " << b;
            x += 82;
        }
        // The right end is checked only when the row fits; the six-button row starts at 0 and
        // overflows.
        if (c.premier > 0) {
            EXPECT_EQ(x, cw - 15) << int(c.boutons.Octet());
        }
    }
    // 494 x 231 asked with a sizeable border, kept as outer size under a
    // dialog border one pixel thinner on each side.
    EXPECT_EQ(QSize(cw, ch), QSize(496, 233));
}

TEST(BoiteMessage, EchelleDesPolices)
{
    // At 96 DPI the scale is 1; at 120 it is 19/24, not 96/120.
    EXPECT_EQ(TZokMessageJPEG::CalculerEchelle(96), 1.0f);
    EXPECT_EQ(TZokMessageJPEG::CalculerEchelle(120), 19.0f / 24.0f);
    // The test font at 96 DPI has a height of -32.
    EXPECT_EQ(FicheMessageJPEG().TestFont().Height(), -32);

    // Rebuilds the shared picture sheet at 120 DPI for the forms built next; it is put back to 96
    // at the end, so later tests see the normal sizes.
    RefaireFicheMessageJPEG(120);
    TZokMessageForm forme;
    forme.Construire(QStringLiteral("Texte"), QString(), tmAlerte, {bmOK});
    EXPECT_EQ(forme.Message->Font().Size(), 10);   // 12 x 19/24 = 9.5
    EXPECT_EQ(forme.NomType->Font().Size(), 19);
    // The button font goes from 10 to 9.
    EXPECT_EQ(forme.Bouton(bmOK)->Font().Size(), 9);
    RefaireFicheMessageJPEG(96);
}

TEST(BoiteMessage, ImagesEtGlyphes)
{
    // All four message types share one picture size, 494 x 232.
    const TZokMessageJPEG& fiche = FicheMessageJPEG();
    for (TZokMsgType type : {tmAlerte, tmConfirmation, tmConseil, tmInformation})
        EXPECT_EQ(fiche.Image(type).size(), QSize(494, 232)) << int(type);
    for (const Bitmap* b : {&fiche.ImageFeuVert(), &fiche.ImageFeuRouge(), &fiche.ImageFeuOrange()}) {
        EXPECT_EQ(b->Width(), 18);
        EXPECT_EQ(b->Height(), 19);
        // Pixel (0, 18) is the bottom-left corner and holds the colour that buttons treat as
        // transparent.
        EXPECT_EQ(b->Pixel(0, 18), 0xC3C3C3u) << "the corners are transparent";
    }
    // Decoded by our libjpeg reader straight from the resources.
    for (const char* nom : {":/MessageAlerte.jpg", ":/MessageConfirmation.jpg", ":/MessageConseil.jpg",
                            ":/MessageInformation.jpg"}) {
        QImage image;
        QString erreur;
        // On failure, the error text is shown with the assertion.
        EXPECT_TRUE(ChargerJpeg(QString::fromLatin1(nom), image, &erreur)) << erreur.toStdString();
        EXPECT_EQ(image.size(), QSize(494, 232)) << nom;
    }
}

TEST(BoiteMessage, RetrecissementDuMessage)
{
    struct Cas {
        std::vector<int> largeurs;
        int left, width;
    };
    // A single line, or lines all narrower than 377, keep Left 96 and Width 377. A width of
    // exactly 377 already counts as too wide. One narrowing step gives 133 / 302; {1510, 3} needs
    // two steps and ends at 163 / 242.
    const Cas cas[] = {
        {{400, 20}, 133, 302},
        {{20, 400}, 133, 302},
        {{400}, 96, 377},      // one line
        {{376, 376}, 96, 377}, // every line narrower
        {{377, 0}, 133, 302},
        {{700, 10}, 96, 377},  // 700 mod 377 = 323: the last line is long enough
        {{1510, 3}, 163, 242}, // narrowed twice
    };
    for (const Cas& c : cas) {
        const BornesMessage b = RetrecirMessage(c.largeurs);
        EXPECT_EQ(b.Left, c.left) << c.largeurs[0];
        EXPECT_EQ(b.Width, c.width) << c.largeurs[0];
    }
    // Any width ends: W never falls below 4.
    for (int w = 377; w < 5000; w += 7)
        EXPECT_GE(RetrecirMessage({w, 0}).Width, 4);

    // In the window: a two-line text whose first line is too wide.
    TZokMessageForm forme;
    QString longue;
    Canvas mesure;
    mesure.Font = TFont(QStringLiteral("Arial"), 12, fsBold);
    // Grows a run of "m" until it measures at least 400 in Arial 12 bold, wider than the 377-pixel
    // message, so the first line must narrow.
    while (mesure.TextWidth(longue) < 400)
        longue += QStringLiteral("m");
    // "\r\n" splits the text into the two lines measured below.
    forme.Construire(longue + QStringLiteral("\r\nfin"), QString(), tmConseil, {bmOK});
    // The expected bounds come from the same measurements, so the check does not depend on the
    // exact font metrics.
    const BornesMessage attendu = RetrecirMessage({mesure.TextWidth(longue), mesure.TextWidth(QStringLiteral("fin"))});
    EXPECT_EQ(forme.Message->geometry(), QRect(attendu.Left, 40, attendu.Width, 113));
    EXPECT_LT(attendu.Width, 377);
}

TEST(BoiteMessage, ClavierEtCaseDeFermetureDansLaBoucleModale)
{
    struct Cas {
        const char* nom;
        TZokMsgButtons boutons;
        std::function<void(TZokMessageForm*)> action;
        int resultat;
    };
    const auto entree = [](TZokMessageForm* f) { touche(f, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); };
    const auto echap = [](TZokMessageForm* f) { touche(f, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); };
    const auto fermer = [](TZokMessageForm* f) { f->close(); };
    // Escape and the close box give the cancel result: OK with {OK} alone, No with {Yes, No},
    // Cancel once Cancel exists, and mrCancel with no buttons. A letter (plain or with Alt) picks
    // the button whose caption has that letter after the &.
    const Cas cas[] = {
        {"OK, Entrée", {bmOK}, entree, mrOk},
        {"OK, Échap", {bmOK}, echap, mrOk},
        {"OK, clic", {bmOK}, [](TZokMessageForm* f) { clic(f->Bouton(bmOK)); }, mrOk},
        {"OK, fermeture", {bmOK}, fermer, mrOk},
        {"Oui Non, Entrée", {bmOui, bmNon}, entree, mrYes},
        {"Oui Non, Échap", {bmOui, bmNon}, echap, mrNo},
        {"Oui Non, fermeture", {bmOui, bmNon}, fermer, mrNo},
        {"Oui Non, o", {bmOui, bmNon}, [](TZokMessageForm* f) { touche(f, Qt::Key_O, {}, QStringLiteral("o")); }, mrYes},
        {"Oui Non, Alt+N", {bmOui, bmNon}, [](TZokMessageForm* f) { touche(f, Qt::Key_N, Qt::AltModifier, QStringLiteral("n")); }, mrNo},
        {"Oui Non Annuler, Entrée", {bmOui, bmNon, bmAnnuler}, entree, mrYes},
        {"Oui Non Annuler, Échap", {bmOui, bmNon, bmAnnuler}, echap, mrCancel},
        {"Oui Non Annuler, fermeture", {bmOui, bmNon, bmAnnuler}, fermer, mrCancel},
        {"Retenter Annuler, r", {bmRetenter, bmAnnuler}, [](TZokMessageForm* f) { touche(f, Qt::Key_R, {}, QStringLiteral("r")); }, mrRetry},
        {"aucun bouton, fermeture", {}, fermer, mrCancel},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(afficher(c.boutons, {c.action}), c.resultat) << c.nom;
}

TEST(BoiteMessage, ToucheSansEffetLaisseLaBoiteOuverte)
{
    struct Cas {
        const char* nom;
        TZokMsgButtons boutons;
        std::function<void(TZokMessageForm*)> sansEffet;
    };
    // Return with no default button, a Return or Escape carrying extra modifiers, Ctrl plus a
    // button letter, and Escape with no buttons all leave the box open.
    const Cas cas[] = {
        {"Non seul, Entrée", {bmNon}, [](TZokMessageForm* f) { touche(f, Qt::Key_Return, {}, QStringLiteral("\r")); }},
        {"OK, Ctrl+Entrée", {bmOK}, [](TZokMessageForm* f) { touche(f, Qt::Key_Return, Qt::ControlModifier); }},
        {"OK, Maj+Échap", {bmOK}, [](TZokMessageForm* f) { touche(f, Qt::Key_Escape, Qt::ShiftModifier); }},
        {"Oui Non, Ctrl+O", {bmOui, bmNon}, [](TZokMessageForm* f) { touche(f, Qt::Key_O, Qt::ControlModifier, QStringLiteral("o")); }},
        {"aucun bouton, Échap", {}, [](TZokMessageForm* f) { touche(f, Qt::Key_Escape); }},
    };
    for (const Cas& c : cas) {
        bool ouverte = false;
        // The second step runs on a later turn of the loop: it records that the box is still
        // visible, then closes it. The result is therefore the close result,
        // RegleResultat(mrCancel, buttons).
        const int r = afficher(c.boutons, {c.sansEffet, [&ouverte](TZokMessageForm* f) {
                                               ouverte = f->isVisible();
                                               f->close();
                                           }});
        EXPECT_TRUE(ouverte) << c.nom;
        EXPECT_EQ(r, RegleResultat(mrCancel, c.boutons)) << c.nom;
    }
}

TEST(BoiteMessage, LesMinuteriesContinuentPendantLaBoite)
{
    // The owner's timer keeps ticking inside the modal loop; its third tick
    // answers the box.
    int tics = 0;
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&tics] {
        if (++tics == 3) {
            // The timer is not part of a scenario, so it finds the box through the active modal
            // widget.
            if (auto* f = qobject_cast<TZokMessageForm*>(QApplication::activeModalWidget()))
                clic(f->Bouton(bmNon));
        }
    });
    minuterie.start(1);
    const test::Garde garde("a tick to reach the open box");
    EXPECT_EQ(AfficherMessage(true, QStringLiteral("?"), QString(), tmConfirmation, {bmOui, bmNon}), mrNo);
    // At least three ticks, since the click happens on the third one.
    EXPECT_GE(tics, 3);
}

TEST(BoiteMessage, AideNeFermePasEtMontreLeContexte)
{
    std::vector<int> contextes;
    // RemplacerAide returns the previous hook, which is put back before the expectations are
    // checked.
    const FonctionAide precedente = RemplacerAide([&contextes](int c) { contextes.push_back(c); });
    const test::Scenario pilote(SurLaBoite({
        [](TZokMessageForm* f) { clic(f->Bouton(bmAide)); },
        [](TZokMessageForm* f) { touche(f, Qt::Key_A, {}, QStringLiteral("a")); },
        [](TZokMessageForm* f) {
            EXPECT_TRUE(f->isVisible());
            clic(f->Bouton(bmOK));
        },
    }));
    // The last argument, 42, is the help context passed to the hook.
    const int r = AfficherMessage(true, QStringLiteral("?"), QString(), tmInformation, {bmOK, bmAide}, {}, {}, 42);
    RemplacerAide(precedente);
    EXPECT_TRUE(pilote.Termine());
    EXPECT_EQ(r, mrOk);
    // The Help button and the plain "a" key each called help once, and neither closed the box.
    EXPECT_EQ(contextes, (std::vector<int>{42, 42}));
}

TEST(BoiteMessage, NotificationsAvantEtApres)
{
    std::vector<std::string> journal;
    QPointer<QObject> vue;
    const TNotifyEvent avant = [&](QObject* s) {
        auto* f = qobject_cast<TZokMessageForm*>(s);
        // ASSERT in a void lambda only leaves the lambda; it does not stop the test.
        ASSERT_NE(f, nullptr);
        journal.push_back(f->isVisible() ? "avant, visible" : "avant, cachée");
        // QPointer turns null once the window is deleted, which shows when the window is freed.
        vue = s;
    };
    const TNotifyEvent apres = [&](QObject* s) {
        journal.push_back(static_cast<QWidget*>(s)->isVisible() ? "après, visible" : "après, fermée");
    };
    const test::Scenario pilote(SurLaBoite({[](TZokMessageForm* f) { clic(f->Bouton(bmNon)); }}));
    EXPECT_EQ(AfficherMessage(true, QStringLiteral("?"), QString(), tmConfirmation, {bmOui, bmNon}, avant, apres),
              mrNo);
    // AvantAffichage runs before the box is shown; ApresFermeture runs after it has closed.
    EXPECT_EQ(journal, (std::vector<std::string>{"avant, cachée", "après, fermée"}));
    EXPECT_TRUE(vue.isNull()) << "the window is freed before the call returns";

    // An exception from AvantAffichage still reaches ApresFermeture and the
    // window is freed.
    journal.clear();
    // Stores the window before throwing so its destruction can still be checked.
    const TNotifyEvent echec = [&](QObject* s) {
        vue = s;
        throw std::runtime_error("avant");
    };
    EXPECT_THROW(AfficherMessage(true, QStringLiteral("?"), QString(), tmAlerte, {bmOK}, echec, apres),
                 std::runtime_error);
    // Only the after-notification is logged, because the exception replaced the
    // before-notification's logging.
    EXPECT_EQ(journal, (std::vector<std::string>{"après, fermée"}));
    EXPECT_TRUE(vue.isNull());
}

// Where nobody can answer it, the message also goes to standard error,
// under the program's name; the box is still shown and answered.
TEST(BoiteMessage, SansOperateurLeMessageVaAussiSurLErreurStandard)
{
    // Saved and restored at the end because NomApplication is global.
    const QString nomAvant = NomApplication;
    NomApplication = QStringLiteral("ServeurOrvane");
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        // The operator-presence hook is swapped for each case, and the previous one is restored
        // right after the capture.
        const FonctionOperateurPresent suites = RemplacerOperateurPresent([present] { return present; });
        testing::internal::CaptureStderr();
        const int r = afficher({bmOK}, {[](TZokMessageForm* f) { clic(f->Bouton(bmOK)); }});
        const std::string sortie = testing::internal::GetCapturedStderr();
        RemplacerOperateurPresent(suites);
        EXPECT_EQ(r, mrOk);
        // Qt's own warnings may follow.
        EXPECT_EQ(sortie.find("ServeurOrvane: Message\n"), present ? std::string::npos : 0) << sortie;
    }
    NomApplication = nomAvant;
}
