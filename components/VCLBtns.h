#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Couleurs.h"
#include "platform/Formes.h"
#include "platform/Geometrie.h"
#include "platform/Polices.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvane {

using platform::TColor;
using platform::TFont;
using platform::TNotifyEvent;
using platform::TPoint;
using platform::TRect;

enum TZokButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom, blGlyphCenter };
enum TZokButtonAlign : std::uint8_t { baLeft, baRight, baTop, baBottom, baCenter };
enum TSpeedButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Modifier and button state of a mouse event, as a set of bits.
enum TShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = std::uint8_t;
using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

// The state of a Qt input event as the class library hands it to handlers.
TShiftState EtatShift(Qt::KeyboardModifiers m, Qt::MouseButtons boutons);
TMouseButton BoutonSouris(Qt::MouseButton b);

// An image list of one image size: the state images of every button whose
// glyph images have that size. Slots are never removed; a freed slot is
// taken again by the next image.
class TGlyphList {
public:
    TGlyphList(int largeur, int hauteur);

    int Width() const { return largeur_; }
    int Height() const { return hauteur_; }
    int ImageCount() const { return imageCount_; }
    int Count() const { return static_cast<int>(images_.size()); }
    bool SlotInUse(int index) const;

    int TakeSlot();
    // The image masked by couleurMasque: pixels of that colour become
    // transparent. Gives the slot's index.
    int AddImage(const platform::Bitmap& image, TColor couleurMasque);
    void FreeSlot(int index);
    const QImage& Image(int index) const;
    void Draw(platform::Canvas& canvas, int index, int x, int y) const;

private:
    int largeur_;
    int hauteur_;
    std::vector<QImage> images_;
    std::vector<bool> slotsInUse_;
    int imageCount_ = 0;
};

// At most one image list per image size, shared by all buttons.
class TGlyphCache {
public:
    TGlyphList* ListFor(int largeur, int hauteur);
    // Frees the list when it holds no image any more.
    void GiveBack(TGlyphList* liste);
    bool IsEmpty() const { return lists_.empty(); }
    int ListCount() const { return static_cast<int>(lists_.size()); }

private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The cache of every glyph; made by the first glyph object, freed when a
// glyph object is destroyed while it holds no list.
extern TGlyphCache* SharedGlyphCache;

// Measure of a caption as DrawText with DT_CALCRECT: the rectangle given has
// its left and top at 0 and the room for a line as its right edge; the
// answer is the text's extent.
using MesureLegende = std::function<TRect(const QString& texte, const TRect& r, unsigned format)>;

// What places glyph and caption on a button face.
struct ParametresDisposition {
    TRect Client;            // the paint rectangle
    int PressOffset = 0;
    QString Caption;
    TZokButtonLayout Layout = blGlyphLeft;
    bool WordWrap = false;
    TZokButtonAlign GlyphAlign = baCenter;
    TZokButtonAlign CaptionAlign = baCenter;
    TAlignment CaptionAlignment = taLeftJustify;
    int GlyphHorizMargin = -1;
    int GlyphVertMargin = -1;
    int CaptionHorizMargin = -1;
    int CaptionVertMargin = -1;
    int Spacing = 4;
    unsigned BiDiFlags = 0;  // DrawText direction flags; DT_RIGHT for right-to-left
    int GlyphWidth = 0;      // one image: bitmap width div NumGlyphs
    int GlyphHeight = 0;
};

struct Disposition {
    TPoint Glyph;   // top-left of the glyph image
    TRect Caption;  // caption bounds
};

// DrawText flags of a caption: for measuring (DT_CALCRECT) and for drawing.
unsigned FormatMesureLegende(bool wordWrap, TAlignment alignement, unsigned biDiFlags);
unsigned FormatDessinLegende(bool wordWrap, TAlignment alignement, unsigned biDiFlags);

// The glyph of one button: its source bitmap (one to four images side by
// side) and the state images built from it in the shared image lists.
class TButtonGlyph {
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    // Changing it in place (assigning a picture) releases the images and
    // fires OnGlyphChange; NumGlyphs is not derived again then.
    platform::Bitmap& SourceBitmap() { return *source_; }
    const platform::Bitmap& SourceBitmap() const { return *source_; }
    void SetSourceBitmap(const platform::Bitmap* valeur);
    int NumGlyphs() const { return numGlyphs_; }
    void SetImageCount(int valeur);
    TColor MaskColor() const { return maskColor_; }
    void SetMaskColor(TColor couleur) { maskColor_ = couleur; }

    void ReleaseImages();
    // Index of the state's image in SharedList, built on first use; -1 when
    // the bitmap is empty (no pixels, or narrower than its image count).
    int StateImage(TSpeedButtonState etat);
    TGlyphList* SharedList() const { return sharedList_; }
    int StateIndex(TSpeedButtonState etat) const { return stateIndexes_[etat]; }
    bool EstVide() const;
    int LargeurImage() const;  // one image's width; 0 when empty
    int HauteurImage() const;  // 0 when empty

    // The pure layout: glyph size and text measure come in the parameters.
    static Disposition ComputeLayout(const ParametresDisposition& p, const MesureLegende& mesure);
    // The layout for this glyph, measuring with the canvas's font.
    Disposition ComputeLayout(platform::Canvas& canvas, ParametresDisposition p) const;
    // Lays out, draws the state's image, then the caption; gives the caption
    // bounds.
    TRect DrawFace(platform::Canvas& canvas, const ParametresDisposition& p, TSpeedButtonState etat,
                   bool withFontDisabled, bool defaut);

    std::function<void()> OnGlyphChange;

private:
    void sourceChangee();
    void drawGlyphImage(platform::Canvas& canvas, TPoint position, TSpeedButtonState etat, bool focus);
    void drawCaptionText(platform::Canvas& canvas, const QString& legende, TRect bornes,
                         const ParametresDisposition& p, TSpeedButtonState etat, bool withFontDisabled,
                         bool defaut);

    std::unique_ptr<platform::Bitmap> source_;
    TGlyphList* sharedList_ = nullptr;
    std::array<int, 4> stateIndexes_{-1, -1, -1, -1};
    TColor maskColor_ = platform::clOlive;
    int numGlyphs_ = 1;
};

// The component library's push button: a glyph and a caption with their
// own alignments and margins, state colours, bevels, grouping, and the
// Enter/Escape keys of a dialog's default and cancel buttons. A plain
// QWidget that never takes the focus: the form hands it its dialog keys
// through DistribuerToucheDialogue.
class TZokSpeedButton : public QWidget {
    Q_OBJECT
public:
    explicit TZokSpeedButton(QWidget* parent = nullptr);
    ~TZokSpeedButton() override;

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool valeur);
    TColor BevelInnerLightColor() const { return bevelInnerLight_; }
    void SetBevelInnerLightColor(TColor c);
    TColor BevelInnerShadowColor() const { return bevelInnerShadow_; }
    void SetBevelInnerShadowColor(TColor c);
    TColor BevelOuterLightColor() const { return bevelOuterLight_; }
    void SetBevelOuterLightColor(TColor c);
    TColor BevelOuterShadowColor() const { return bevelOuterShadow_; }
    void SetBevelOuterShadowColor(TColor c);
    int BevelInnerWidth() const { return bevelInnerWidth_; }
    void SetBevelInnerWidth(int v);
    int BevelOuterWidth() const { return bevelOuterWidth_; }
    void SetBevelOuterWidth(int v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    TColor ColorBtn(TSpeedButtonState etat) const { return couleurs_[etat]; }
    void SetColorBtn(TSpeedButtonState etat, TColor c);
    TColor ColorBtnUp() const { return couleurs_[bsUp]; }
    void SetColorBtnUp(TColor c) { SetColorBtn(bsUp, c); }
    TColor ColorBtnDisabled() const { return couleurs_[bsDisabled]; }
    void SetColorBtnDisabled(TColor c) { SetColorBtn(bsDisabled, c); }
    TColor ColorBtnDown() const { return couleurs_[bsDown]; }
    void SetColorBtnDown(TColor c) { SetColorBtn(bsDown, c); }
    TColor ColorBtnExclusive() const { return couleurs_[bsExclusive]; }
    void SetColorBtnExclusive(TColor c) { SetColorBtn(bsExclusive, c); }
    bool Default() const { return default_; }
    void SetDefault(bool v);
    TColor GlyphTransparentColor() const { return glyph_.MaskColor(); }
    void SetGlyphTransparentColor(TColor c);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    bool Down() const { return down_; }
    void SetDown(bool v);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& v);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v) { setEnabled(v); }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& v);
    bool ParentFont() const { return parentFont_; }
    platform::Bitmap& Glyph() { return glyph_.SourceBitmap(); }
    void SetGlyph(const platform::Bitmap* v);
    TZokButtonLayout Layout() const { return layout_; }
    void SetLayout(TZokButtonLayout v);
    TZokButtonAlign GlyphAlign() const { return glyphAlign_; }
    void SetGlyphAlign(TZokButtonAlign v);
    TZokButtonAlign CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(TZokButtonAlign v);
    TAlignment CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(TAlignment v);
    int CaptionHorizMargin() const { return captionHorizMargin_; }
    void SetCaptionHorizMargin(int v);
    int CaptionVertMargin() const { return captionVertMargin_; }
    void SetCaptionVertMargin(int v);
    int GlyphHorizMargin() const { return glyphHorizMargin_; }
    void SetGlyphHorizMargin(int v);
    int GlyphVertMargin() const { return glyphVertMargin_; }
    void SetGlyphVertMargin(int v);
    platform::TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(platform::TModalResult v) { modalResult_ = v; }
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool WithFontDisabled() const { return withFontDisabled_; }
    void SetWithFontDisabled(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // Bounds in the parent's client coordinates, as the forms give them.
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    TSpeedButtonState State() const { return state_; }
    bool Pressing() const { return pressing_; }
    bool MouseInside() const { return mouseInside_; }
    TButtonGlyph& ButtonGlyph() { return glyph_; }

    // What a click does: the form's modal result, then OnClick.
    virtual void Click();
    // The form hands its Enter and Escape (CM_DIALOGKEY) and its characters
    // (CM_DIALOGCHAR) to its buttons; true when this button took it.
    bool DialogKey(int touche, Qt::KeyboardModifiers modificateurs);
    bool DialogChar(QChar caractere);
    // The character after the caption's first "&", or a null character.
    static QChar Accelerateur(const QString& legende);

    // Draws the whole button face on a canvas at the canvas's origin.
    void Paint(platform::Canvas& canvas);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void mouseDown(TMouseButton bouton, TShiftState shift, int x, int y);
    void mouseMove(TShiftState shift, int x, int y);
    void mouseUp(TMouseButton bouton, TShiftState shift, int x, int y);
    bool inside(int x, int y) const;
    void broadcastPressed();
    void buttonPressed(int groupe, TZokSpeedButton* emetteur);
    void updateHover();
    void mouseEnter();
    void mouseLeave();
    void enabledChanged();
    void sysColorChanged();
    void repeindreMaintenant();
    template <typename T>
    void repeindreSiChange(T& membre, const T& valeur);
    void drawFrame(platform::Canvas& canvas, TRect r, bool enfonce);
    ParametresDisposition parametres(TRect client) const;

    TButtonGlyph glyph_;
    bool allowAllUp_ = false;
    TColor bevelInnerLight_ = platform::clBtnHighlight;
    TColor bevelInnerShadow_ = platform::clBtnShadow;
    TColor bevelOuterLight_ = platform::clBtnHighlight;
    TColor bevelOuterShadow_ = platform::clBtnShadow;
    int bevelInnerWidth_ = 0;
    int bevelOuterWidth_ = 1;
    TBorderStyle borderStyle_ = bsSingle;
    bool cancel_ = false;
    std::array<TColor, 4> couleurs_{platform::clBtnFace, platform::clBtnFace, platform::clBtnFace,
                                    platform::clBtnFace};
    bool default_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    QString caption_;
    bool flat_ = false;
    TFont font_;
    bool parentFont_ = true;
    TZokButtonLayout layout_ = blGlyphLeft;
    TZokButtonAlign glyphAlign_ = baCenter;
    TZokButtonAlign captionAlign_ = baCenter;
    TAlignment captionAlignment_ = taLeftJustify;
    int captionHorizMargin_ = -1;
    int captionVertMargin_ = -1;
    int glyphHorizMargin_ = -1;
    int glyphVertMargin_ = -1;
    platform::TModalResult modalResult_ = platform::mrNone;
    int spacing_ = 4;
    bool transparent_ = true;
    bool withFontDisabled_ = true;
    bool wordWrap_ = false;

    TSpeedButtonState state_ = bsUp;
    bool pressing_ = false;
    bool mouseInside_ = false;
    QPoint dernierePosition_; // global; synthetic events do not move the cursor
};

// Offers a key press of a form to its speed buttons as the class library
// does: Enter and Escape to the default and cancel buttons (CM_DIALOGKEY),
// then the typed character to the button whose accelerator it is
// (CM_DIALOGCHAR). True when a button took the key.
bool DistribuerToucheDialogue(QWidget* forme, QKeyEvent* evenement);

} // namespace orvane
