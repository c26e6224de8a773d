#include <gtest/gtest.h>

#include "platform/BitBtn.h"
#include "platform/Button.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

using namespace orvane::platform;

namespace {

// Sends a key press and its release to W; gives whether the press was taken.
bool Touche(QWidget* W, int Cle, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QKeyEvent Appui(QEvent::KeyPress, Cle, Mods, Cle == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
    QCoreApplication::sendEvent(W, &Appui);
    QKeyEvent Relache(QEvent::KeyRelease, Cle, Mods, Appui.text());
    QCoreApplication::sendEvent(W, &Relache);
    return Appui.isAccepted();
}

// A form with an edit, a default button and a button that is neither
// default nor auto-default, as the administration's "Fermer" is.
struct Forme {
    Forme()
    {
        Edit = new QLineEdit(&Dialogue);
        ParDefaut = new TButton(QStringLiteral("OK"), &Dialogue);
        ParDefaut->setDefault(true);
        Autre = new TButton(QStringLiteral("Fermer"), &Dialogue);
        Autre->setAutoDefault(false);
        QObject::connect(ParDefaut, &QPushButton::clicked, [this] { ++ClicsParDefaut; });
        QObject::connect(Autre, &QPushButton::clicked, [this] { ++ClicsAutre; });
        Dialogue.show();
    }
    QDialog Dialogue;
    QLineEdit* Edit = nullptr;
    TButton* ParDefaut = nullptr;
    TButton* Autre = nullptr;
    int ClicsParDefaut = 0;
    int ClicsAutre = 0;
};

} // namespace

TEST(Button, EntreePresseLeBoutonQuiALeFocus)
{
    struct Cas {
        int Cle;
        Qt::KeyboardModifiers Mods;
        int Clics;
        const char* Pourquoi;
    };
    const Cas Table[] = {
        {Qt::Key_Return, Qt::NoModifier, 1, "Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, "the keypad's Enter"},
        {Qt::Key_Space, Qt::NoModifier, 1, "Space, as before"},
        {Qt::Key_Return, Qt::ShiftModifier, 0, "Shift+Enter"},
        {Qt::Key_Return, Qt::ControlModifier, 0, "Ctrl+Enter"},
        {Qt::Key_Return, Qt::AltModifier, 0, "Alt+Enter"},
    };
    // Whether or not the button stands as the default one while it has the
    // focus, as the login's "Annuler" does.
    for (const bool AutoDefaut : {false, true}) {
        SCOPED_TRACE(AutoDefaut ? "auto-default" : "not auto-default");
        for (const Cas& C : Table) {
            Forme F;
            F.Autre->setAutoDefault(AutoDefaut);
            F.Autre->setFocus();
            Touche(F.Autre, C.Cle, C.Mods);
            EXPECT_EQ(F.ClicsAutre, C.Clics) << C.Pourquoi;
            EXPECT_EQ(F.ClicsParDefaut, 0) << C.Pourquoi << ": never the default button instead";
        }
    }
}

TEST(Button, LeBoutonAGlyphePresseAussiSurEntree)
{
    TBitBtn Bouton(QStringLiteral("Annuler"));
    int Clics = 0;
    QObject::connect(&Bouton, &QPushButton::clicked, [&] { ++Clics; });
    EXPECT_TRUE(Touche(&Bouton, Qt::Key_Return));
    EXPECT_EQ(Clics, 1);
}

// Enter in another control still goes where the form sends it.
TEST(Button, EntreeAilleursResteALaForme)
{
    Forme F;
    F.Edit->setFocus();
    Touche(F.Edit, Qt::Key_Return);
    EXPECT_EQ(F.ClicsParDefaut, 1);
    EXPECT_EQ(F.ClicsAutre, 0);
}
