#pragma once

// The ghost: the small borderless window that follows the mouse during a
// row list's deletion or move drag (the dragged row's text, coloured by what
// a release would do), or that shows a header cell's hint after a right
// press. The program has at most one, in Fantome: each drag or hint makes a
// new window and FreeGhost frees it when done.
//
// The ghost never takes the focus when shown: the list frees it when it
// loses the focus, so a ghost that took it would close at once.
//
// Where PlaceGhost puts the ghost is PositionFantome, a pure function of the
// point, the ghost's size, its text's width and the screen that holds the
// point; the screen comes from a hook that tests replace.

#include "platform/Canvas.h"
#include "platform/Couleurs.h"
#include "platform/Geometrie.h"
#include "platform/Polices.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

class TZokCustomList;

// The ghost window: a tool tip window, frameless and on top, shown without
// activation and transparent to the mouse. Its text is its caption; its
// colour is the background, its canvas font's colour the text's.
class TFantome : public QWidget {
public:
    // Owned by no widget: FreeGhost (or whoever holds it) deletes it.
    explicit TFantome(QWidget* AOwner = nullptr);
    ~TFantome() override;
    TFantome(const TFantome&) = delete;
    TFantome& operator=(const TFantome&) = delete;

    // True for a header hint, false for a drag ghost.
    bool Bulle = false;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& valeur);
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor valeur);
    // The form's own font; nothing draws with it.
    const platform::TFont& Font() const { return font_; }
    void SetFont(const platform::TFont& valeur) { font_ = valeur; }
    // The text's colour: the canvas font's, set on the form's font too.
    platform::TColor FontColor() const { return Canvas().Font.Color(); }
    void SetFontColor(platform::TColor valeur);

    // While the ghost paints, the canvas on the window; otherwise one that
    // only measures and keeps the font, pen and brush from one paint to the
    // next.
    platform::Canvas& Canvas() const { return *canvas_; }
    // The caption's width in the canvas font.
    int LargeurLegende() const;

    // Paints the window on Canvas(): a hint sizes itself to its text and is
    // framed; a drag ghost writes its text on one line.
    void FormPaint();

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    void PeindreBulle();
    void PeindreGlissement();

    QString caption_;
    platform::TColor color_ = platform::clBtnFace;
    platform::TFont font_;
    std::unique_ptr<platform::Canvas> canvasRepos_;
    platform::Canvas* canvas_ = nullptr;
};

// The one ghost, nullptr when there is none.
extern TFantome* Fantome;

// Creates the ghost of a drag of List, caption "Selection", left hidden at
// (0, 0) with List's default cell size: red for a deletion drag, green
// otherwise, white text in List's canvas font. Frees the ghost there was.
void CreateDragGhost(TZokCustomList* List);
// Creates the ghost as a header hint of List: pale yellow, black Arial text
// of List's canvas font size, no style. Frees the ghost there was.
void CreateHintGhost(TZokCustomList* List);
// Moves the ghost next to Point (screen pixels) and sets its width to its
// caption's; with Clamp it stays wholly inside the screen. Nothing without a
// ghost.
void PlaceGhost(platform::TPoint Point, bool Clamp);
// PlaceGhost without clamp, then yellow with black text while ClientPoint
// lies inside the list's client rectangle (0, 0, Width, Height), red with
// white text outside it.
void PlaceLineGhost(platform::TPoint ScreenPoint, platform::TPoint ClientPoint, std::int32_t Width,
                    std::int32_t Height);
// Hides and frees the ghost, if there is one.
void FreeGhost();

// Where the ghost goes for a point (screen pixels), given its current width
// and height, the width of its caption and the screen rectangle that holds
// the point:
// - left: 3 in from the screen's left edge when the point lies left of it;
//   the screen's right edge less the current width less 3 when the point
//   lies past that; else 3 right of the point. The same for the top with the
//   height;
// - width: the caption's width plus 10; the height stays;
// - with Clamp, the new width and the height are then kept 3 pixels inside
//   the screen's right and bottom edges, then inside its left and top ones.
platform::TRect PositionFantome(platform::TPoint Point, std::int32_t Largeur, std::int32_t Hauteur,
                                std::int32_t LargeurLegende, bool Clamp, const platform::TRect& Ecran);

// The screen rectangle that holds a point: by default the screen under it,
// the primary screen when none is. Tests put a function in its place; an
// empty function puts the default back. Gives the previous one.
using FonctionEcranFantome = std::function<platform::TRect(platform::TPoint Point)>;
FonctionEcranFantome RemplacerEcranFantome(FonctionEcranFantome fonction);
platform::TRect EcranFantome(platform::TPoint Point);

} // namespace orvane
