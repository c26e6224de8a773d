#include "platform/Formes.h"

#include "platform/Couleurs.h"
#include "platform/Polices.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace orvane::platform {

namespace {

constexpr Qt::WindowStates EtatsHorsNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr Qt::WindowStates EtatsAgrandis = Qt::WindowMaximized | Qt::WindowFullScreen;

// Lives as a child of its form and watches it alone.
class GardeEtatNormal : public QObject {
public:
    explicit GardeEtatNormal(QWidget* Forme)
        : QObject(Forme), FForme(Forme), FTailleNormale(Forme->size())
    {
        Forme->installEventFilter(this);
    }

    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Objet != FForme)
            return false;
        switch (Evenement->type()) {
        case QEvent::WindowStateChange:
            if (FForme->windowState() & EtatsAgrandis)
                FResizesRetenus = true;
            // Once the change has been handled: the window manager's own
            // handling of it must be over before it is undone.
            if (FForme->windowState() & EtatsHorsNormal)
                QMetaObject::invokeMethod(this, [this] { Retablir(); }, Qt::QueuedConnection);
            return false;
        case QEvent::Resize:
            return RetenirResize(static_cast<QResizeEvent*>(Evenement)->size());
        case QEvent::Hide:
            if (!Evenement->spontaneous())
                FResizesRetenus = false;
            return false;
        default:
            return false;
        }
    }

private:
    // A form that lays itself out anew on a resize would ask for a size of
    // its own from where the maximised window stands, and that request would
    // outlive the maximised state. openbox gives the state before the size,
    // so the maximised size may come once the form is back in its normal
    // state: every resize is withheld from the form until the window manager
    // gives its normal size back, or the form is hidden.
    bool RetenirResize(const QSize& Taille)
    {
        const bool Agrandie = (FForme->windowState() & EtatsAgrandis) != 0;
        if (FResizesRetenus && !Agrandie && Taille == FTailleNormale)
            FResizesRetenus = false;
        if (FResizesRetenus || Agrandie)
            return true;
        FTailleNormale = Taille;
        return false;
    }

    void Retablir()
    {
        const Qt::WindowStates Etat = FForme->windowState();
        if (!(Etat & EtatsHorsNormal))
            return;
        if (!FForme->isVisible()) {
            RetablirCachee(Etat);
            return;
        }
        FForme->showNormal();
        if (Etat & Qt::WindowMinimized) {
            FForme->raise();
            FForme->activateWindow();
        }
    }

    // Under X, Qt maps a window that leaves the minimised state, whether it
    // is shown or not, and the window manager's withdrawal of a hidden window
    // does not tell Qt that it is minimised no more: a form minimised, then
    // hidden, put back in its normal state would come up as an empty frame
    // that no one shows, taking the activation. That form gives up its native
    // window instead, so that no state change reaches the window system while
    // it is hidden: its state is put back before a new one is made, which is
    // made in that state and stays unmapped until the form shows. A form
    // maximised or full screen, not minimised, keeps its window: the window
    // manager gives such a window its normal place and size back as it
    // withdraws it, news that would be lost with the window.
    void RetablirCachee(Qt::WindowStates Etat)
    {
        const Qt::WindowStates Normal = Etat & ~EtatsHorsNormal;
        if (Etat & Qt::WindowMinimized) {
            if (QWindow* Fenetre = FForme->windowHandle()) {
                Fenetre->destroy();
                Fenetre->setWindowStates(Normal);
            }
        }
        FForme->setWindowState(Normal);
    }

    QPointer<QWidget> FForme;
    QSize FTailleNormale;
    bool FResizesRetenus = false;
};

} // namespace

QWidget* FormeDe(QWidget* controle)
{
    return controle != nullptr ? controle->window() : nullptr;
}

bool DefinirResultatModal(QWidget* controle, TModalResult resultat)
{
    auto* dialogue = qobject_cast<QDialog*>(FormeDe(controle));
    if (dialogue == nullptr)
        return false;
    if (resultat == mrNone)
        dialogue->setResult(mrNone);
    else if (dialogue->isVisible())
        dialogue->done(resultat);
    else
        dialogue->setResult(resultat);
    return true;
}

void PeindreFondDeForme(QWidget* Forme)
{
    QPalette Palette = Forme->palette();
    Palette.setColor(QPalette::Window, VersQColor(clBtnFace));
    Forme->setPalette(Palette);
    Forme->setAutoFillBackground(true);
}

void BordureMenuSysteme(QWidget* Forme, Qt::WindowFlags Type)
{
    Forme->setWindowFlags(Type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint);
    GarderEtatNormal(Forme);
}

void GarderEtatNormal(QWidget* Forme)
{
    for (QObject* Enfant : Forme->children())
        if (dynamic_cast<GardeEtatNormal*>(Enfant) != nullptr)
            return;
    new GardeEtatNormal(Forme);
}

QLabel* CreerLabel(QWidget* Parent, const QRect& Place, const QString& Texte, const TFont& Police,
                   Qt::Alignment Alignement, bool RetourLigne)
{
    auto* Label = new QLabel(Texte, Parent);
    Label->setGeometry(Place);
    Label->setFont(Police.VersQFont());
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, VersQColor(Police.Color()));
    Label->setPalette(Palette);
    Label->setAlignment(Alignement | Qt::AlignTop);
    Label->setWordWrap(RetourLigne);
    Label->setTextFormat(Qt::PlainText);
    Label->setContentsMargins(0, 0, 0, 0);
    return Label;
}

} // namespace orvane::platform
