/*
 * Shows a frameless 218 x 49 wait window: a blue bevelled panel holding a picture slot on the left
 * and a bold white, word-wrapped text beside it, centred on the primary screen. Showing it
 * disables every other top-level window that is still enabled and records each one in
 * FFenetresDesactivees. Hiding or destroying it re-enables those that still exist and empties the
 * list, so the rest of the program is usable again only after a hide or the destruction.
 */
#include "connections/Patienc2.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace orvane {

namespace {

// The panel fills exactly this size, and the screen centring uses these constants rather than the
// widget's measured size.
constexpr int LargeurClient = 218;
constexpr int HauteurClient = 49;

// The blue panel with the class library's default raised outer bevel and a
// lowered inner one.
class PanneauBleu : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Two one-pixel frames go over the blue fill: at margin 0, light on top and left and grey on
    // right and bottom; at margin 1, the colours swapped. On a 218 x 49 panel the outer frame runs
    // from (0,0) to (217,48) and the inner one from (1,1) to (216,47).
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        const QColor Clair(255, 255, 255);
        const QColor Sombre(128, 128, 128);
        const int L = width();
        const int H = height();
        P.fillRect(rect(), QColor(0, 0, 255));
        auto Cadre = [&](int Marge, const QColor& HautGauche, const QColor& BasDroite) {
            P.setPen(HautGauche);
            P.drawLine(Marge, Marge, L - 1 - Marge, Marge);
            P.drawLine(Marge, Marge, Marge, H - 1 - Marge);
            P.setPen(BasDroite);
            P.drawLine(L - 1 - Marge, Marge, L - 1 - Marge, H - 1 - Marge);
            P.drawLine(Marge, H - 1 - Marge, L - 1 - Marge, H - 1 - Marge);
        };
        Cadre(0, Clair, Sombre);
        Cadre(1, Sombre, Clair);
    }
};

// Looked up by name like the other bitmaps; the program's resources hold no
// picture of that name, so the picture area normally stays empty.
const QPixmap& ImagePartagee()
{
    // Loaded on the first construction and shared by every later instance; a failed load leaves a
    // null pixmap, which the constructor checks before using it.
    static const QPixmap Image(QStringLiteral(":/PATIENCE2.bmp"));
    return Image;
}

} // namespace

TPatience2::TPatience2(QWidget* AOwner, const QString& Texte)
    : QWidget(AOwner, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Patientez 2"));
    setFixedSize(LargeurClient, HauteurClient);

    // Panel and labels are Qt children of the window, so they are deleted with it.
    FPanneau = new PanneauBleu(this);
    FPanneau->setGeometry(0, 0, LargeurClient, HauteurClient);

    FImage = new QLabel(FPanneau);
    // A 38 x 32 slot at x 3 ends at x 40, which leaves a gap before the text column that starts at
    // x 48.
    FImage->setGeometry(3, 8, 38, 32);
    if (!ImagePartagee().isNull())
        FImage->setPixmap(ImagePartagee());

    FTexte = new QLabel(FPanneau);
    QFont Police(QStringLiteral("Arial"));
    Police.setPixelSize(13);
    Police.setBold(true);
    FTexte->setFont(Police);
    QPalette Palette = FTexte->palette();
    Palette.setColor(QPalette::WindowText, Qt::white);
    FTexte->setPalette(Palette);
    // The label paints no background of its own, so the blue panel shows behind the white text.
    FTexte->setAttribute(Qt::WA_TranslucentBackground);
    FTexte->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FTexte->setWordWrap(true);
    FTexte->setText(Texte);

    // The label sizes itself to its text at a width of 160, then sits in the
    // middle of the panel's height.
    const int Largeur = 160;
    // heightForWidth gives the wrapped height only because word wrap was switched on above. For
    // example, a height of 33 in the 49-pixel panel gives Haut = (49 - 33) / 2 = 8.
    const int Hauteur = FTexte->heightForWidth(Largeur);
    const int HauteurPanneau = FPanneau->height();
    // A text taller than the panel starts at the top and runs past the panel's bottom edge.
    const int Haut = Hauteur < HauteurPanneau ? (HauteurPanneau - Hauteur) / 2 : 0;
    FTexte->setGeometry(48, Haut, Largeur, Hauteur);

    // Without a primary screen the window keeps its default position. On a 1920 x 1080 screen at
    // the origin it goes to (851, 515).
    if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
        const QRect Zone = Ecran->geometry();
        move(Zone.left() + (Zone.width() - LargeurClient) / 2,
             Zone.top() + (Zone.height() - HauteurClient) / 2);
    }
}

TPatience2::~TPatience2()
{
    // Re-enables the other windows even when the pop-up is destroyed while still visible; after a
    // hide the list is already empty and nothing happens.
    FormHide();
}

std::unique_ptr<TPatience2> TPatience2::CreerAvecTexte(QWidget* AOwner, const QString& Texte)
{
    return std::make_unique<TPatience2>(AOwner, Texte);
}

void TPatience2::showEvent(QShowEvent* Evenement)
{
    // The base handler runs first, then the other windows are disabled.
    QWidget::showEvent(Evenement);
    FormShow();
}

void TPatience2::hideEvent(QHideEvent* Evenement)
{
    // The other windows are re-enabled before the base handler runs.
    FormHide();
    QWidget::hideEvent(Evenement);
}

void TPatience2::FormShow()
{
    // Windows that are already disabled are skipped, so FormHide re-enables only the windows this
    // pop-up disabled, and a window disabled elsewhere keeps its state.
    for (QWidget* Fenetre : QApplication::topLevelWidgets()) {
        if (Fenetre == this || !Fenetre->isEnabled())
            continue;
        Fenetre->setEnabled(false);
        FFenetresDesactivees.emplace_back(Fenetre);
    }
}

void TPatience2::FormHide()
{
    // A QPointer reads as null once its window has been deleted, so windows deleted in the
    // meantime are skipped.
    for (const QPointer<QWidget>& Fenetre : FFenetresDesactivees)
        if (Fenetre)
            Fenetre->setEnabled(true);
    FFenetresDesactivees.clear();
}

} // namespace orvane
