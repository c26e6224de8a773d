/*
 * Checks the colour values. RGB packs red in the low byte and blue in the high one, and the QColor
 * conversions agree with that packing. System colours such as clBtnFace resolve through a table to
 * plain RGB. Changing or restoring that table must send an event that every widget receives.
 */
#include <gtest/gtest.h>

#include "platform/Couleurs.h"

#include <QWidget>

using namespace orvane::platform;

TEST(Couleurs, ValeursSimplesEtSysteme)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(VersQColor(0x804000), QColor(0, 0x40, 0x80));
    EXPECT_EQ(DepuisQColor(QColor(0, 0x40, 0x80)), 0x804000u);
    EXPECT_EQ(clBtnFace, 0x8000000Fu);

    struct Cas {
        TColor couleur;
        TColor resolue;
    };
    // A value without the system marker keeps its low 24 bits. A system index past the end of the
    // table resolves to black.
    const Cas cas[] = {
        {clBtnFace, clSilver},      {clBtnShadow, clGray},   {clBtnHighlight, clWhite},
        {clWindow, clWhite},        {clWindowText, clBlack}, {clHighlight, clNavy},
        {clHighlightText, clWhite}, {clFuchsia, clFuchsia},  {0x12C3C3C3, 0xC3C3C3},
        {MarqueCouleurSysteme + 200, clBlack},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ColorToRGB(c.couleur), c.resolue) << std::hex << c.couleur;
}

namespace {
class Ecouteur : public QWidget {
public:
    int changements = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == EvenementCouleursSysteme())
            ++changements;
        return QWidget::event(e);
    }
};
} // namespace

TEST(Couleurs, UnChangementDeLaTableEstAnnonceAuxWidgets)
{
    Ecouteur ecouteur;
    // Entry 15 is the one clBtnFace (0x8000000F) resolves through, so the change shows in both
    // ColorToRGB and VersQColor.
    DefinirCouleurSysteme(15, clYellow);
    EXPECT_EQ(ColorToRGB(clBtnFace), clYellow);
    EXPECT_EQ(VersQColor(clBtnFace), QColor(255, 255, 0));
    DefinirCouleurSysteme(99, clRed); // outside the table: nothing
    RetablirCouleursSysteme();
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
    // Two events arrive, one for the change and one for the restore. The out-of-range index sends
    // none.
    EXPECT_EQ(ecouteur.changements, 2);
}
