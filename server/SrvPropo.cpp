/*
 * Builds the about dialog: a panel holding a framed icon that the program draws itself, the
 * server's name and version, fixed contact lines, and one OK button below. The constructor places
 * every widget at fixed pixel positions and then calls FormCreate. FormCreate fixes the window
 * size, fills the name and version through the SurVersionServeur callback, and centres the dialog
 * on the primary screen. Every way of closing passes through done(mrCancel).
 * DessinerIconeProgramme paints the icon: a timetable sheet with a grid of coloured cells, beside
 * a hub linked to three workstations.
 */
#include "server/SrvPropo.h"

#include "connections/NetCtrls.h"
#include "server/Controles.h"
#include "platform/Formes.h"
#include "server/Identites.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace orvane {

using namespace platform;

namespace {

TFont PoliceLabels()
{
    // Every label shares this one bold black font, 11 in height.
    return PoliceEnPixels("MS Sans Serif", 11, fsBold, clBlack);
}

// The vendor's details are the product's to fill in; these neutral lines
// hold their places in the layout.
const char* const TexteAvis = "Logiciel de gestion des emplois du temps";
const char* const TexteSociete = "Kestrova";
const char* const TexteBoitePostale = "Adresse : à compléter";
const char* const TexteVille = "Ville : à compléter";
const char* const TexteTelephone = "Téléphone : à compléter";
const char* const TexteFax = "Télécopie : à compléter";

} // namespace

TAboutBox::TAboutBox(QWidget* AOwner)
    : QDialog(AOwner)
{
    setWindowTitle(QStringLiteral("A propos"));
    setFont(PoliceEnPixels("System", 13, 0, clWindowText).VersQFont());
    PeindreFondDeForme(this);

    Panel1 = new TPanel(this);
    // The panel ends at y 281, which leaves room for the OK button at y 289 (27 high, down to 316)
    // inside the fixed 323-pixel height.
    Panel1->setGeometry(8, 7, 281, 274);
    Panel1->SetBevelInner(TPanelBevel::bvRaised);
    Panel1->SetBevelOuter(TPanelBevel::bvLowered);

    Panel2 = new TPanel(Panel1);
    Panel2->setGeometry(8, 8, 89, 77);
    Panel2->SetBevelOuter(TPanelBevel::bvLowered);

    const QImage Icone = DessinerIconeProgramme();
    ProgramIcon = new QLabel(Panel2);
    ProgramIcon->setPixmap(QPixmap::fromImage(Icone));
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // The label takes the image's own 85×74 size, placed 1 px in, so it fits inside Panel2's 89×77
    // frame.
    ProgramIcon->setGeometry(1, 1, Icone.width(), Icone.height());

    const TFont Police = PoliceLabels();
    // Name and version start empty; FormCreate fills them once the callback has run.
    ProductName = CreerLabel(Panel1, QRect(104, 10, 168, 13), QString(), Police, Qt::AlignHCenter);
    Version = CreerLabel(Panel1, QRect(104, 30, 168, 15), QString(), Police, Qt::AlignHCenter, true);
    Avis = CreerLabel(Panel1, QRect(8, 120, 265, 16), QString::fromUtf8(TexteAvis), Police, Qt::AlignHCenter);
    Commentaires = CreerLabel(Panel1, QRect(8, 143, 265, 33),
                              QStringLiteral("Pour toute information, veuillez contacter :"), Police,
                              Qt::AlignHCenter, true);
    Societe = CreerLabel(Panel1, QRect(8, 178, 265, 17), QString::fromUtf8(TexteSociete), Police,
                         Qt::AlignHCenter, true);
    BoitePostale = CreerLabel(Panel1, QRect(8, 194, 265, 17), QString::fromUtf8(TexteBoitePostale), Police,
                              Qt::AlignHCenter, true);
    Ville = CreerLabel(Panel1, QRect(8, 210, 265, 17), QString::fromUtf8(TexteVille), Police,
                       Qt::AlignHCenter, true);
    Telephone = CreerLabel(Panel1, QRect(8, 232, 265, 17), QString::fromUtf8(TexteTelephone), Police,
                           Qt::AlignHCenter, true);
    Fax = CreerLabel(Panel1, QRect(8, 248, 265, 17), QString::fromUtf8(TexteFax), Police, Qt::AlignHCenter,
                     true);

    auto* Bouton = new TBitBtn(QStringLiteral("OK"), this);
    Bouton->SetGlyph(DessinerGlyphOK());
    Bouton->setGeometry(110, 289, 77, 27);
    // The default and the cancel button at once: Enter reaches it as the
    // default button, Escape through the dialog's reject.
    Bouton->setDefault(true);
    Bouton->setAutoDefault(true);
    // done(mrCancel) ends exec with the same result that reject gives.
    connect(Bouton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    OKButton = Bouton;
    OKButton->setFocus();

    // Runs last, because it writes into ProductName and Version and sizes and centres the finished
    // window.
    FormCreate();
}

void TAboutBox::FormCreate()
{
    BordureMenuSysteme(this);
    // The fixed-size layout above fits inside 298×323; the user cannot resize the window.
    setFixedSize(298, 323);

    // Filled here rather than trusted: the box must show the server's
    // identity even when nothing filled it before.
    if (SurVersionServeur)
        SurVersionServeur(VersionAffichee);
    // Without a callback, the labels show VersionAffichee as it already stood.
    ProductName->setText(VersionAffichee.Nom);
    // For example, 2, 2 and 5 give "Version 2.2.5".
    Version->setText(QStringLiteral("Version ") + NumerosVersion(VersionAffichee));

    // With no primary screen, the dialog keeps its default position.
    if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
        const QRect Zone = Ecran->geometry();
        // Centred on the full screen geometry, not on the available area: a 1920×1080 screen at
        // the origin gives (811, 378), with integer division dropping the half pixel.
        move(Zone.x() + (Zone.width() - width()) / 2, Zone.y() + (Zone.height() - height()) / 2);
    }
}

void TAboutBox::reject()
{
    // QDialog::reject would end with Rejected; done(mrCancel) gives mrCancel instead.
    done(mrCancel);
}

QImage DessinerIconeProgramme()
{
    // RGB32 has no alpha channel, so the button-face fill is the background the icon shows on its
    // panel.
    QImage Image(85, 74, QImage::Format_RGB32);
    Image.fill(VersQColor(clBtnFace));
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);

    // A timetable: a sheet with a grid of lessons.
    const QRectF Feuille(8.5, 6.5, 56, 50);
    P.setPen(QPen(QColor(0, 64, 128), 1.5));
    P.setBrush(Qt::white);
    P.drawRoundedRect(Feuille, 3, 3);
    // The dark band covers the top of the sheet as a header row, above the grid that starts at y
    // 19.5.
    P.fillRect(QRectF(9, 7, 55, 9), QColor(0, 64, 128));
    const QColor Cours[] = {QColor(255, 210, 90), QColor(140, 200, 255), QColor(160, 220, 150)};
    for (int Ligne = 0; Ligne < 4; ++Ligne)
        for (int Colonne = 0; Colonne < 5; ++Colonne) {
            // Five columns step 10.5 px across and four rows step 9 px down. The last column spans
            // 53.5 to 62, inside the sheet's right edge at 64.5.
            const QRectF Case(11.5 + Colonne * 10.5, 19.5 + Ligne * 9, 8.5, 7);
            P.setPen(QPen(QColor(170, 170, 170), 0.8));
            // Only cells whose index Ligne*5+Colonne is a multiple of 3 are coloured, and
            // (Ligne+Colonne)%3 picks the colour. For example, row 1, column 1 (index 6) takes
            // Cours[2], the green one.
            P.setBrush((Ligne * 5 + Colonne) % 3 == 0 ? Cours[(Ligne + Colonne) % 3] : QColor(Qt::white));
            P.drawRect(Case);
        }

    // Workstations linked to it.
    const QPointF Centre(66, 58);
    const QPointF Postes[] = {QPointF(79, 46), QPointF(79, 68), QPointF(53, 68)};
    P.setPen(QPen(QColor(0, 64, 128), 2));
    for (const QPointF& Poste : Postes)
        P.drawLine(Centre, Poste);
    P.setBrush(QColor(0, 64, 128));
    P.drawEllipse(Centre, 6, 6);
    P.setBrush(QColor(255, 180, 0));
    for (const QPointF& Poste : Postes)
        P.drawEllipse(Poste, 4, 4);
    return Image;
}

} // namespace orvane
