// The single-line entry field: what gets in (Windows-1252, the maximum
// length), caret and selection, the password character, and the keys and
// focus changes it takes first.

#include <gtest/gtest.h>

#include "platform/ChampSimple.h"
#include "support/Attente.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>
#include <vector>

// QtGui's entry for the shortcut map, which QtTest drives too: the focus
// object gets ShortcutOverride, then the shortcuts get the key unless it
// was accepted. True when a shortcut took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

using namespace orvane::platform;
using orvane::test::Attendre;

namespace {

// A field that notes what it reports.
class ChampEssai : public ChampSimple {
public:
    using ChampSimple::ChampSimple;
    // Labels of the hooks the field called, in call order. Tests compare the whole vector, so a
    // missing or extra report fails just as a wrong order does.
    std::vector<std::string> Rapports;

protected:
    // Each override only appends its label and does not call ChampSimple's own version. Return,
    // Enter and Escape in that order leave {"entrée", "entrée", "échap"}.
    void ToucheEntree() override { Rapports.push_back("entrée"); }
    void ToucheEchap() override { Rapports.push_back("échap"); }
    void PerteFocus() override { Rapports.push_back("focus perdu"); }
};

// Sends the press and then the release straight to w with sendEvent, so both are handled before it
// returns, without focus routing or the shortcut map. texte is the text the key produces, left
// empty for keys such as Backspace.
void Touche(QWidget* w, int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texte = {})
{
    QKeyEvent presse(QEvent::KeyPress, code, mods, texte);
    QCoreApplication::sendEvent(w, &presse);
    QKeyEvent relache(QEvent::KeyRelease, code, mods, texte);
    QCoreApplication::sendEvent(w, &relache);
}

// One key per character. The key code is the upper-cased character, which is how Qt numbers letter
// keys, and the event text is the character itself. A character with no upper case, such as ✓, is
// sent with its own code.
void Taper(QWidget* w, const QString& texte)
{
    for (QChar c : texte)
        Touche(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The text goes through the application clipboard and the field's own Ctrl+V handling, so it meets
// the same filter as typing. The clipboard keeps the text after the call.
void Coller(QWidget* w, const QString& texte)
{
    QGuiApplication::clipboard()->setText(texte);
    Touche(w, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
}

// A window with the field and a second control, shown and active.
struct Fenetre {
    // Declared before the two pointers so it is built first. Both children take it as parent and
    // are deleted with it when the Fenetre goes out of scope.
    QWidget Fond;
    ChampEssai* Champ = new ChampEssai(&Fond);
    QPushButton* Autre = new QPushButton(QStringLiteral("Autre"), &Fond);

    // Lays out, shows and activates the window, then waits until it is the active one. The focus
    // steps in the tests rely on an active window.
    Fenetre()
    {
        auto* disposition = new QVBoxLayout(&Fond);
        disposition->addWidget(Champ);
        disposition->addWidget(Autre);
        Fond.show();
        Fond.activateWindow();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a constructor. A
        // window that never becomes active is reported and the test goes on.
        EXPECT_TRUE(Attendre([this] { return QApplication::activeWindow() == &Fond; }));
    }
};

} // namespace

// ---------------------------------------------------------------------------
// What gets in

TEST(ChampSimpleFiltre, CaracteresSaisissables)
{
    struct Cas {
        char16_t c;
        bool attendu;
    };
    // Accepted: printable ASCII, Latin-1 letters, the non-breaking space, and characters beyond
    // Latin-1 that Windows-1252 holds, such as € and Œ. Refused: tab, newline, DEL, the C1 codes
    // U+0081 and U+008D, characters outside Windows-1252 such as ✓, 中 and Ā, and a lone high
    // surrogate.
    const Cas cas[] = {
        {u'a', true},       {u' ', true},       {u'~', true},      {u'\u00e9', true}, {u'\u00ff', true},
        {u'\u00a0', true},  {u'\u20ac', true},  {u'\u0178', true}, {u'\u2019', true}, {u'\u0152', true},
        {u'\t', false},     {u'\n', false},     {u'\x7f', false},  {u'\u0081', false}, {u'\u008d', false},
        {u'\u2713', false}, {u'\u4e2d', false}, {u'\u0100', false}, {u'\xd83d', false},
    };
    // std::hex makes a failure print the code unit in hexadecimal, for example 2713 for ✓.
    for (const Cas& c : cas)
        EXPECT_EQ(CaractereSaisissable(QChar(c.c)), c.attendu) << std::hex << int(c.c);
}

TEST(ChampSimpleFiltre, InsertionsCoupeesEtRefusees)
{
    struct Cas {
        const char* nom;
        QString avant, apres;
        int longueurMax;
        int curseur;
        QString attendu;
        int curseurAttendu;
    };
    // Each case gives the text before and after one edit, the maximum length and the caret after
    // the edit. In "a paste in the middle", "ab" becomes "aWXYZb" with room for 3 - 2 = 1
    // character, so only W is kept: "aWb", with the caret after W at 2. A refused edit gives back
    // avant with the caret at the start of the change, such as 1 in "nothing kept".
    const Cas cas[] = {
        {"a typed character", "ab", "abc", 5, 3, "abc", 3},
        {"typed into a full field", "abcde", "abcdeX", 5, 6, "abcde", 5},
        {"a paste cut to what fits", "ab", "abWXYZ", 4, 6, "abWX", 4},
        {"a paste in the middle", "ab", "aWXYZb", 3, 5, "aWb", 2},
        {"a paste replacing a selection", "abcd", "aWXYZd", 4, 5, "aWXd", 3},
        {"characters Windows-1252 lacks are dropped", "a", QString::fromUtf8("a\u2713b\u20acc"), 9, 5,
         QString::fromUtf8("ab\u20acc"), 4},
        {"control characters are dropped", "", "a\tb\nc", 9, 5, "abc", 3},
        {"an emoji (two UTF-16 units) is dropped", "", QString::fromUtf8("x\U0001F600y"), 9, 4, "xy", 2},
        {"nothing kept: the text stays, selection included", "abc", QString::fromUtf8("a\u2713c"), 9, 2, "abc", 1},
        {"removals always pass", "abcdefgh", "abcdefg", 5, 7, "abcdefg", 7},
        {"nothing grows a text already past the maximum", "abcdefg", "abcdefgX", 5, 8, "abcdefg", 7},
        {"a shorter paste over part of a long text still must fit", "abcdefgh", "aXYdefgh", 5, 3, "abcdefgh",
         1},
        {"no change", "abc", "abc", 1, 2, "abc", 2},
    };
    // curseur is a copy because FiltrerSaisie takes the caret by reference and writes the adjusted
    // position into it.
    for (const Cas& c : cas) {
        int curseur = c.curseur;
        EXPECT_EQ(FiltrerSaisie(c.avant, c.apres, c.longueurMax, curseur), c.attendu) << c.nom;
        EXPECT_EQ(curseur, c.curseurAttendu) << c.nom;
    }
}

TEST(ChampSimpleFiltre, SansBlancs)
{
    // Only blanks at the ends go; the space between a and b stays. A text of blanks only comes
    // back empty, just as the null string does.
    EXPECT_EQ(SansBlancs(QStringLiteral("  ab  ")), QStringLiteral("ab"));
    EXPECT_EQ(SansBlancs(QStringLiteral("\t a b \t")), QStringLiteral("a b"));
    EXPECT_EQ(SansBlancs(QStringLiteral("   ")), QString());
    EXPECT_EQ(SansBlancs(QString()), QString());
}

// The maximum limits typing and pasting only. DefinirTexte keeps a longer text whole, and that
// text then accepts deletions but no new character.
TEST(ChampSimple, LongueurMaxSurLaFrappeEtLeCollerJamaisSurLeTexteDonne)
{
    Fenetre f;
    ChampEssai& champ = *f.Champ;
    champ.SetLongueurMax(4);
    champ.DefinirTexte(QStringLiteral("abcdefgh"));
    EXPECT_EQ(champ.text(), QStringLiteral("abcdefgh"));

    champ.setFocus();
    champ.end(false);
    // Typing at the end of 8 characters with a maximum of 4 is refused. Backspace still shortens
    // the text, even though it stays over the maximum.
    Taper(&champ, QStringLiteral("x"));
    EXPECT_EQ(champ.text(), QStringLiteral("abcdefgh"));
    Touche(&champ, Qt::Key_Backspace);
    EXPECT_EQ(champ.text(), QStringLiteral("abcdefg"));

    champ.DefinirTexte(QStringLiteral("ab"));
    champ.end(false);
    // Each key is filtered on its own: c and d fit, then e finds "abcd" full.
    Taper(&champ, QStringLiteral("cde"));
    EXPECT_EQ(champ.text(), QStringLiteral("abcd"));

    champ.DefinirTexte(QStringLiteral("a"));
    champ.end(false);
    // Of the six pasted characters, 4 - 1 = 3 fit, and the caret ends after the last one kept, at
    // 4.
    Coller(&champ, QStringLiteral("123456"));
    EXPECT_EQ(champ.text(), QStringLiteral("a123"));
    EXPECT_EQ(champ.cursorPosition(), 4);

    // A selection replaced by a paste: what fits in its place.
    champ.DefinirTexte(QStringLiteral("abcd"));
    // Selects "bc". The paste replaces it, which leaves room for 4 - 2 = 2 characters, W and X.
    champ.setSelection(1, 2);
    Coller(&champ, QStringLiteral("WXYZ"));
    EXPECT_EQ(champ.text(), QStringLiteral("aWXd"));

    // The bounds of the setting itself.
    champ.SetLongueurMax(0);
    // The setting is clamped to 1..255: 0 reads back as 1 and 1000 as 255.
    EXPECT_EQ(champ.LongueurMax(), 1);
    champ.SetLongueurMax(1000);
    EXPECT_EQ(champ.LongueurMax(), 255);
}

TEST(ChampSimple, UnCaractereRefuseNeToucheNiTexteNiSelection)
{
    Fenetre f;
    ChampEssai& champ = *f.Champ;
    champ.DefinirTexte(QStringLiteral("abc"));
    champ.setFocus();
    champ.setSelection(1, 1);
    // ✓ is refused, so the selected b is neither replaced nor deselected.
    Taper(&champ, QString::fromUtf8("\u2713"));
    EXPECT_EQ(champ.text(), QStringLiteral("abc"));
    EXPECT_EQ(champ.selectedText(), QStringLiteral("b"));
    // A refused paste keeps the text (the selection goes with the paste).
    Coller(&champ, QString::fromUtf8("\u4e2d\u6587"));
    // Nothing of 中文 gets through, so the paste leaves "abc" as it was.
    EXPECT_EQ(champ.text(), QStringLiteral("abc"));

    champ.setSelection(1, 1);
    // The euro sign is allowed and replaces the selected b.
    Taper(&champ, QString::fromUtf8("\u20ac"));
    EXPECT_EQ(champ.text(), QString::fromUtf8("a\u20acc"));
    // Refused characters are dropped from a paste and the rest goes in at the caret, after the
    // euro sign. ✓ is dropped; é and è are inserted.
    Coller(&champ, QString::fromUtf8("\u00e9\u2713\u00e8"));
    EXPECT_EQ(champ.text(), QString::fromUtf8("a\u20ac\u00e9\u00e8c"));
}

// ---------------------------------------------------------------------------
// Caret, selection, text

TEST(ChampSimple, CurseurAuDebutRienDeSelectionneSaufSelectionAuto)
{
    // Each setting gets a fresh window and field, so the second run starts with no earlier focus
    // or selection.
    for (const bool automatique : {false, true}) {
        Fenetre f;
        ChampEssai& champ = *f.Champ;
        champ.SetSelectionAuto(automatique);
        // Setting the text leaves the caret at 0 with nothing selected, with or without automatic
        // selection.
        champ.DefinirTexte(QStringLiteral("bonjour"));
        EXPECT_EQ(champ.cursorPosition(), 0);
        EXPECT_FALSE(champ.hasSelectedText());

        // By Tab, where QLineEdit would select everything on its own.
        f.Autre->setFocus();
        ASSERT_TRUE(Attendre([&] { return f.Autre->hasFocus(); }));
        champ.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Attendre([&] { return champ.hasFocus(); }));
        // With automatic selection the whole text is selected on Tab; without it, nothing is.
        EXPECT_EQ(champ.selectedText(), automatique ? QStringLiteral("bonjour") : QString()) << automatique;
        if (!automatique) {
            EXPECT_EQ(champ.cursorPosition(), 0);
            // Typing at caret 0 puts x in front, which also shows that nothing was selected.
            Taper(&champ, QStringLiteral("x"));
            EXPECT_EQ(champ.text(), QStringLiteral("xbonjour"));
        }
    }
}

TEST(ChampSimple, TexteSansBlancsAuxExtremites)
{
    // No window is needed, since only the stored text is read.
    ChampEssai champ;
    champ.DefinirTexte(QStringLiteral("  a b  "));
    EXPECT_EQ(champ.text(), QStringLiteral("  a b  "));
    // text() keeps the blanks given to DefinirTexte, while Texte() returns the text trimmed as
    // SansBlancs does.
    EXPECT_EQ(champ.Texte(), QStringLiteral("a b"));
}

TEST(ChampSimple, MotDePasseMontreUneEtoileParCaractere)
{
    // Both fields get the same border setting, size and font, so their images can differ only in
    // what they draw.
    auto preparer = [](ChampEssai& champ) {
        champ.SetAvecBord(false);
        champ.resize(80, 20);
        champ.SetPolice(TFont(QStringLiteral("Arial"), 10));
    };
    ChampEssai secret;
    preparer(secret);
    secret.SetMotDePasse(true);
    secret.DefinirTexte(QStringLiteral("abc"));
    EXPECT_TRUE(secret.MotDePasse());
    // displayText shows one star per character, while text() keeps the real characters.
    EXPECT_EQ(secret.displayText(), QStringLiteral("***"));
    EXPECT_EQ(secret.text(), QStringLiteral("abc"));

    // Drawn as a plain field showing the stars would be.
    ChampEssai etoiles;
    preparer(etoiles);
    etoiles.DefinirTexte(QStringLiteral("***"));
    // grab renders each field to a pixmap. Equal images mean the secret field draws exactly as a
    // plain field holding three stars.
    EXPECT_EQ(secret.grab().toImage(), etoiles.grab().toImage());
}

TEST(ChampSimple, PoliceEtCouleurDuTexte)
{
    ChampEssai champ;
    champ.SetPolice(TFont(QStringLiteral("Arial"), 10, fsBold, clBlack));
    // A TFont size of 10 comes out as a pixel size of 13. fsBold and clBlack become a bold font
    // and a black Text colour in the palette.
    EXPECT_EQ(champ.font().pixelSize(), 13);
    EXPECT_TRUE(champ.font().bold());
    EXPECT_EQ(champ.palette().color(QPalette::Text), QColor(Qt::black));
}

// ---------------------------------------------------------------------------
// Keys and focus

TEST(ChampSimple, EntreeEtEchapPrisAvantLeBoutonParDefautEtLesRaccourcis)
{
    // The default button and the Return, Enter and Escape shortcuts would all act on these keys,
    // so the field must take them first.
    QDialog dialogue;
    auto* champ = new ChampEssai(&dialogue);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialogue);
    ok->setDefault(true);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(champ);
    disposition->addWidget(ok);
    int clics = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clics; });
    int raccourcis = 0;
    // F2 is the control: a key the field leaves to the shortcut map, counted on the same counter
    // as the other three.
    auto* raccourci = new QShortcut(QKeySequence(Qt::Key_F2), &dialogue);
    for (QKeySequence sequence : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                  QKeySequence(Qt::Key_Escape)}) {
        auto* s = new QShortcut(sequence, &dialogue);
        QObject::connect(s, &QShortcut::activated, [&] { ++raccourcis; });
    }
    QObject::connect(raccourci, &QShortcut::activated, [&] { ++raccourcis; });
    dialogue.show();
    dialogue.activateWindow();
    ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == &dialogue; }));
    champ->setFocus();
    ASSERT_TRUE(Attendre([&] { return champ->hasFocus(); }));

    // The shortcut map works: F2 reaches its shortcut.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(champ, 0, Qt::Key_F2, Qt::NoModifier, QString(), false, 1));
    EXPECT_EQ(raccourcis, 1);

    for (int code : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Return and Enter carry a carriage return and Escape carries the escape character, as
        // real key events do.
        const QString texte = code == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
        // false means the field accepted ShortcutOverride, so no shortcut got the key. Touche then
        // delivers the key to the field itself.
        EXPECT_FALSE(qt_sendShortcutOverrideEvent(champ, 0, code, Qt::NoModifier, texte, false, 1)) << code;
        Touche(champ, code, Qt::NoModifier, texte);
    }
    // Still only the F2 activation. None of the three shortcuts fired, the default button was not
    // clicked and Escape did not close the dialog.
    EXPECT_EQ(raccourcis, 1);
    EXPECT_EQ(clics, 0);
    EXPECT_TRUE(dialogue.isVisible());
    EXPECT_EQ(champ->Rapports, (std::vector<std::string>{"entrée", "entrée", "échap"}));
}

TEST(ChampSimple, PerteDuFocusSignaleeSaufPourUnMenu)
{
    Fenetre f;
    ChampEssai& champ = *f.Champ;
    champ.setFocus();
    ASSERT_TRUE(Attendre([&] { return champ.hasFocus(); }));
    ASSERT_TRUE(champ.Rapports.empty());

    // A FocusOut with the popup reason, as when a menu opens, is sent directly to the field, which
    // must not report it.
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(&champ, &menu);
    EXPECT_TRUE(champ.Rapports.empty());

    // A real focus move goes through Qt's focus handling, so the test waits for the report and
    // then checks that exactly one was made.
    f.Autre->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(Attendre([&] { return !champ.Rapports.empty(); }));
    EXPECT_EQ(champ.Rapports, (std::vector<std::string>{"focus perdu"}));
}

TEST(ChampSimple, LeControleurNestPasPossede)
{
    // The controller outlives the field, which is created inside the block.
    ControleurChamp controleur;
    {
        ChampEssai champ;
        EXPECT_EQ(champ.Controleur(), nullptr);
        champ.SetControleur(&controleur);
        EXPECT_EQ(champ.Controleur(), &controleur);
    }
    // Reading the controller after the field is gone relies on the field neither owning nor
    // deleting it.
    EXPECT_TRUE(controleur.Tables.empty());
}
