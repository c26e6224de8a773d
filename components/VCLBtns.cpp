/*
 * Draws and drives image buttons with bevelled frames, group toggling and dialog keys.
 * TButtonGlyph cuts a source strip into up to four state images, builds each on first use and
 * keeps it in a TGlyphList that SharedGlyphCache shares among glyphs of the same image size. To
 * paint, TZokSpeedButton gathers its settings, ComputeLayout places glyph and caption in the
 * client rectangle, and DrawFace draws them before the frame. Mouse events move the button between
 * up, down, exclusive and disabled, and buttons with one group index under one parent release each
 * other. DistribuerToucheDialogue hands a form's Enter, Escape and accelerator keys to its
 * buttons.
 */
#include "components/VCLBtns.h"

#include "base/Memoire.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace orvane {

using platform::Bitmap;
using platform::Canvas;
using platform::InflateRect;
using platform::OffsetRect;

// One cache for every glyph in the program. The first glyph that needs it makes it, and a glyph's
// destructor deletes it once it holds no lists. StateImage makes it again on demand.
TGlyphCache* SharedGlyphCache = nullptr;

namespace {

// Indexed by a TAlignment value, so its order (left, right, centre) must follow that enum's order.
constexpr unsigned AlignementTexte[3] = {platform::DT_LEFT, platform::DT_RIGHT, platform::DT_CENTER};

} // namespace

// Ctrl pressed with the left button held, for example, gives ssCtrl | ssLeft; modifiers and
// buttons not tested here add nothing.
TShiftState EtatShift(Qt::KeyboardModifiers m, Qt::MouseButtons boutons)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (boutons & Qt::LeftButton)
        s |= ssLeft;
    if (boutons & Qt::RightButton)
        s |= ssRight;
    if (boutons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

TMouseButton BoutonSouris(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// ---------------------------------------------------------------------------
// Image list and cache

TGlyphList::TGlyphList(int largeur, int hauteur)
    : largeur_(largeur)
    , hauteur_(hauteur)
{
}

// Negative and past-the-end indexes count as not in use, so -1, the glyph's mark for "no image",
// is never freed.
bool TGlyphList::SlotInUse(int index) const
{
    return index >= 0 && index < static_cast<int>(slotsInUse_.size()) && slotsInUse_[static_cast<std::size_t>(index)];
}

// Reuses the first free slot, else grows the list by one transparent image. With slots {used,
// free, used} it returns 1; with {used, used} it appends and returns 2.
int TGlyphList::TakeSlot()
{
    auto libre = std::find(slotsInUse_.begin(), slotsInUse_.end(), false);
    int index = static_cast<int>(libre - slotsInUse_.begin());
    if (libre == slotsInUse_.end()) {
        QImage vide(largeur_, hauteur_, QImage::Format_ARGB32_Premultiplied);
        vide.fill(Qt::transparent);
        images_.push_back(vide);
        index = static_cast<int>(images_.size()) - 1;
        // Keeps slotsInUse_ exactly as long as images_, which SlotInUse and FreeSlot rely on.
        slotsInUse_.resize(images_.size(), false);
    }
    slotsInUse_[static_cast<std::size_t>(index)] = true;
    return index;
}

// Stores the copy of image that Bitmap::Masquee makes with couleurMasque in a slot and counts it.
// The returned index stays valid until FreeSlot.
int TGlyphList::AddImage(const Bitmap& image, TColor couleurMasque)
{
    const int index = TakeSlot();
    QImage masquee = image.Masquee(couleurMasque);
    // In a 16 by 16 list, a 20 by 16 image loses its 4 rightmost columns, and a 10 by 16 one gets
    // 6 transparent columns on the right.
    if (masquee.width() != largeur_ || masquee.height() != hauteur_) {
        // An image of another size takes the slot's size, cut or padded with
        // transparent pixels, as an image list does.
        QImage ajustee(largeur_, hauteur_, QImage::Format_ARGB32);
        ajustee.fill(Qt::transparent);
        QPainter p(&ajustee);
        // Source mode copies pixels with their alpha instead of blending them, so the image's
        // transparent pixels stay transparent.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, masquee);
        p.end();
        masquee = ajustee;
    }
    // Every slot holds premultiplied ARGB, the format TakeSlot gives new slots.
    images_[static_cast<std::size_t>(index)] = masquee.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ++imageCount_;
    return index;
}

// Only the flag and the count change; the old image stays until TakeSlot hands the slot out again
// and AddImage overwrites it. A slot freed twice is ignored, so imageCount_ cannot drop twice for
// it.
void TGlyphList::FreeSlot(int index)
{
    if (!SlotInUse(index))
        return;
    slotsInUse_[static_cast<std::size_t>(index)] = false;
    --imageCount_;
}

// An index outside Count() gets a static empty image, so the returned reference is always valid.
const QImage& TGlyphList::Image(int index) const
{
    static const QImage aucune;
    if (index < 0 || index >= Count())
        return aucune;
    return images_[static_cast<std::size_t>(index)];
}

void TGlyphList::Draw(Canvas& canvas, int index, int x, int y) const
{
    canvas.DrawImage(x, y, Image(index));
}

// Searches from the most recent list back and returns the first of the exact size, else makes one.
// The pointer stays valid until GiveBack erases that list.
TGlyphList* TGlyphCache::ListFor(int largeur, int hauteur)
{
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
        if ((*it)->Width() == largeur && (*it)->Height() == hauteur)
            return it->get();
    }
    lists_.push_back(std::make_unique<TGlyphList>(largeur, hauteur));
    return lists_.back().get();
}

// Erases the list only once it holds no image, so a list still used by another glyph stays and
// glyphs of one size keep sharing it.
void TGlyphCache::GiveBack(TGlyphList* liste)
{
    if (liste == nullptr || liste->ImageCount() != 0)
        return;
    auto it = std::find_if(lists_.begin(), lists_.end(), [liste](const auto& l) { return l.get() == liste; });
    if (it != lists_.end())
        lists_.erase(it);
}

// ---------------------------------------------------------------------------
// Glyph

TButtonGlyph::TButtonGlyph()
    : source_(std::make_unique<Bitmap>())
{
    // Any change to the source bitmap drops the built state images and tells the owner through
    // OnGlyphChange.
    source_->OnChange = [this] { sourceChangee(); };
    if (SharedGlyphCache == nullptr)
        SharedGlyphCache = new TGlyphCache;
}

TButtonGlyph::~TButtonGlyph()
{
    source_.reset();
    // Frees this glyph's slots and hands its list back, which erases the list if no other glyph
    // uses it.
    ReleaseImages();
    // Another glyph may already have freed the cache (two buttons freed
    // before either was painted).
    if (SharedGlyphCache != nullptr && SharedGlyphCache->IsEmpty()) {
        delete SharedGlyphCache;
        SharedGlyphCache = nullptr;
    }
}

void TButtonGlyph::SetSourceBitmap(const Bitmap* valeur)
{
    ReleaseImages();
    // Reads the shape first: valeur may be the source bitmap itself.
    const int largeur = valeur != nullptr ? valeur->Width() : 0;
    const int hauteur = valeur != nullptr ? valeur->Height() : 0;
    source_->Assign(valeur);
    // The strip holds width / height square images. A 64 by 16 strip gives 4, and 80 by 16 gives
    // 5, which falls back to 1. A 50 by 16 strip is not a multiple and leaves the count as it was.
    if (valeur != nullptr && hauteur > 0 && largeur % hauteur == 0) {
        int nombre = largeur / hauteur;
        if (nombre > 4)
            nombre = 1;
        SetImageCount(nombre);
    }
}

void TButtonGlyph::SetImageCount(int valeur)
{
    // Zero, negative and unchanged counts are ignored, and counts above 4 are cut to 4. Images cut
    // for the old count are dropped and rebuilt on demand.
    if (valeur <= 0 || valeur == numGlyphs_)
        return;
    ReleaseImages();
    numGlyphs_ = std::min(valeur, 4);
    sourceChangee();
}

void TButtonGlyph::sourceChangee()
{
    ReleaseImages();
    if (OnGlyphChange)
        OnGlyphChange();
}

// Afterwards every state index is -1 and the glyph holds no list, so the next StateImage rebuilds
// from the source with the current system and mask colours.
void TButtonGlyph::ReleaseImages()
{
    for (int& index : stateIndexes_) {
        if (index != -1 && sharedList_ != nullptr)
            sharedList_->FreeSlot(index);
        index = -1;
    }
    if (sharedList_ != nullptr && SharedGlyphCache != nullptr)
        SharedGlyphCache->GiveBack(sharedList_);
    sharedList_ = nullptr;
}

bool TButtonGlyph::EstVide() const
{
    // Also empty when the strip is narrower than its count, where each image would be 0 pixels
    // wide.
    return source_->Width() <= 0 || source_->Height() <= 0 || source_->Width() < numGlyphs_;
}

int TButtonGlyph::LargeurImage() const
{
    // A 64-pixel strip of 4 glyphs gives images 16 pixels wide.
    return EstVide() ? 0 : source_->Width() / numGlyphs_;
}

int TButtonGlyph::HauteurImage() const
{
    return EstVide() ? 0 : source_->Height();
}

// Returns the list index of a state's image, building it the first time and keeping it until
// ReleaseImages; returns -1 when the glyph is empty.
int TButtonGlyph::StateImage(TSpeedButtonState etat)
{
    // With one or two images, a pressed button shows its up image.
    if (etat == bsDown && numGlyphs_ < 3)
        etat = bsUp;
    if (stateIndexes_[etat] != -1)
        return stateIndexes_[etat];
    if (EstVide())
        return -1;

    const int iw = LargeurImage();
    const int ih = HauteurImage();
    // The list is chosen by image size at the first build, so all states of one glyph share it.
    if (sharedList_ == nullptr) {
        if (SharedGlyphCache == nullptr)
            SharedGlyphCache = new TGlyphCache;
        sharedList_ = SharedGlyphCache->ListFor(iw, ih);
    }

    Bitmap travail(iw, ih);
    const QImage& source = source_->Image();
    // Image number numero of the strip spans columns numero*iw to numero*iw + iw - 1.
    auto copierImage = [&](int numero) {
        QImage extrait = source.copy(numero * iw, 0, iw, ih);
        travail.Assign(extrait);
    };

    int index;
    if (etat != bsDisabled) {
        // A state whose value is past the strip's count uses the first image.
        copierImage(etat < numGlyphs_ ? etat : 0);
        index = sharedList_->AddImage(travail, maskColor_);
    } else {
        const TColor face = platform::ColorToRGB(platform::clBtnFace);
        const TColor lumiere = platform::ColorToRGB(platform::clBtnHighlight);
        const TColor ombre = platform::ColorToRGB(platform::clBtnShadow);
        QImage resultat(iw, ih, QImage::Format_RGB32);
        // With one image, each black pixel is drawn in the shadow colour. It also leaves a
        // highlight copy one pixel right and one pixel down, wherever no black pixel covers that
        // spot. For example, a black dot at (2, 2) gives shadow at (2, 2) and highlight at (3, 3).
        if (numGlyphs_ == 1) {
            // The glyph's black parts embossed on the button face.
            resultat.fill(platform::VersQColor(face));
            const QImage premiere = source.copy(0, 0, iw, ih).convertToFormat(QImage::Format_RGB32);
            auto noir = [&](int x, int y) {
                return premiere.valid(x, y) && (premiere.pixel(x, y) & 0xFFFFFF) == 0;
            };
            for (int y = 0; y < ih; ++y)
                for (int x = 0; x < iw; ++x)
                    if (noir(x - 1, y - 1))
                        resultat.setPixel(x, y, platform::VersQColor(lumiere).rgb());
            for (int y = 0; y < ih; ++y)
                for (int x = 0; x < iw; ++x)
                    if (noir(x, y))
                        resultat.setPixel(x, y, platform::VersQColor(ombre).rgb());
        } else {
            // The glyph's own disabled face, its white, grey and transparent
            // colours taken to the current system colours.
            const QImage seconde = source.copy(iw, 0, iw, ih).convertToFormat(QImage::Format_RGB32);
            resultat = seconde;
            const QRgb masque = platform::VersQColor(maskColor_).rgb() & 0xFFFFFF;
            for (int y = 0; y < ih; ++y) {
                for (int x = 0; x < iw; ++x) {
                    const QRgb c = seconde.pixel(x, y) & 0xFFFFFF;
                    // The tests run in turn, so a pixel that matches the mask colour ends as the
                    // face colour, even when the mask is white or grey.
                    if (c == 0xFFFFFF)
                        resultat.setPixel(x, y, platform::VersQColor(lumiere).rgb());
                    if (c == 0x808080)
                        resultat.setPixel(x, y, platform::VersQColor(ombre).rgb());
                    if (c == masque)
                        resultat.setPixel(x, y, platform::VersQColor(face).rgb());
                }
            }
        }
        travail.Assign(resultat);
        // The mask colour handed to AddImage is whatever the result's bottom-left pixel holds.
        index = sharedList_->AddImage(travail, travail.Pixel(0, ih - 1));
    }
    stateIndexes_[etat] = index;
    return index;
}

// The flags that measure a caption: DT_CALCRECT asks DrawText for the rectangle the text needs,
// wrapped to the given width when wordWrap is set.
unsigned FormatMesureLegende(bool wordWrap, TAlignment alignement, unsigned biDiFlags)
{
    return (wordWrap ? platform::DT_WORDBREAK : 0u) | platform::DT_CALCRECT | AlignementTexte[alignement] | biDiFlags;
}

// The flags that draw it: the same alignment and wrapping, centred vertically in its rectangle.
unsigned FormatDessinLegende(bool wordWrap, TAlignment alignement, unsigned biDiFlags)
{
    return (wordWrap ? platform::DT_WORDBREAK : 0u) | platform::DT_VCENTER | AlignementTexte[alignement] | biDiFlags;
}

// Places glyph and caption in p.Client without drawing; mesure returns the rectangle a text needs
// for a given width and format. Glyph is the glyph's top-left corner and Caption the caption's
// rectangle, both in the canvas's coordinates.
Disposition TButtonGlyph::ComputeLayout(const ParametresDisposition& p, const MesureLegende& mesure)
{
    TZokButtonLayout layout = p.Layout;
    // Right-to-left text swaps a glyph on the left for one on the right, and the reverse.
    if (p.BiDiFlags & platform::DT_RIGHT) {
        if (layout == blGlyphLeft)
            layout = blGlyphRight;
        else if (layout == blGlyphRight)
            layout = blGlyphLeft;
    }
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const bool vertical = layout == blGlyphTop || layout == blGlyphBottom;

    const int cw = p.Client.Width();
    const int chh = p.Client.Height();
    // A glyph with no area takes no room: both its sizes count as 0.
    const int gw = p.GlyphWidth > 0 && p.GlyphHeight > 0 ? p.GlyphWidth : 0;
    const int ghh = gw > 0 ? p.GlyphHeight : 0;
    const int gh = p.GlyphHorizMargin;
    const int gv = p.GlyphVertMargin;
    const int ch = p.CaptionHorizMargin;
    const int cv = p.CaptionVertMargin;
    int s = p.Spacing;
    const bool memeAlignement = p.GlyphAlign == p.CaptionAlign;
    const unsigned format = FormatMesureLegende(p.WordWrap, p.CaptionAlignment, p.BiDiFlags);

    // Caption extent and the room it may take.
    TRect t{};
    TRect a{};
    TPoint room{};
    if (!p.Caption.isEmpty()) {
        // The caption may use the client area less its margins on each side.
        a = TRect{ch, cv, cw - ch, chh - cv};
        room = TPoint{a.Width(), a.Height()};
        auto mesurer = [&] {
            // Measured at width room.X with no height, so the height comes from the wrapped text.
            const TRect m = mesure(p.Caption, TRect{0, 0, room.X, 0}, format);
            t = TRect{0, 0, m.Width(), m.Height()};
        };
        mesurer();
        if (gw > 0) {
            // A spacing of -1 uses the caption margin as the gap between glyph and caption.
            const int hs = s == -1 ? ch : s;
            const int vs = s == -1 ? cv : s;
            if (memeAlignement) {
                // With both aligned together, the glyph takes room along the layout axis. For
                // example, cw 100, margins 4, gap 4 and a 16-pixel glyph leave room.X = 100 - 4 -
                // 4 - 4 - 16 = 72.
                if (horizontal)
                    room.X = cw - ch - gh - hs - gw;
                else if (vertical)
                    room.Y = chh - cv - gv - vs - ghh;
            } else {
                // Aligned apart, the caption area loses only the glyph's side.
                switch (p.GlyphAlign) {
                case baLeft:
                    a.Left = gh + hs + gw;
                    room.X = a.Width();
                    break;
                case baRight:
                    a.Right = cw - gh - hs - gw;
                    room.X = a.Width();
                    break;
                case baTop:
                    a.Top = gv + vs + ghh;
                    room.Y = a.Height();
                    break;
                case baBottom:
                    a.Bottom = chh - gv - vs - ghh;
                    room.Y = a.Height();
                    break;
                case baCenter:
                    break;
                }
                // Measured again only when the first extent does not fit the smaller room.
                if (t.Right > room.X || t.Bottom > room.Y)
                    mesurer();
            }
        }
        // Never larger than the room, even when the text needs more.
        t.Right = std::min(t.Right, room.X);
        t.Bottom = std::min(t.Bottom, room.Y);
    }
    const int tw = t.Width();
    const int th = t.Height();

    TPoint g{};
    TPoint pos{};
    if (memeAlignement) {
        if (horizontal || layout == blGlyphCenter) {
            // Both are centred across the layout axis: a 16-pixel glyph in 22 pixels gets (22 - 16
            // + 1) / 2 = 3.
            g.Y = (chh - ghh + 1) / 2;
            pos.Y = (chh - th + 1) / 2;
        }
        if (vertical || layout == blGlyphCenter) {
            g.X = (cw - gw + 1) / 2;
            pos.X = (cw - tw + 1) / 2;
        }
        // With no caption or no glyph there is no gap to keep.
        if (tw == 0 || gw == 0)
            s = 0;
        TPoint taille{};
        int m;
        // Spacing -1 spreads the free space in thirds: cw 100, glyph 16 and text 40 leave 44, so m
        // = 14, and the gap becomes the caption margin. Otherwise the pair is centred: with
        // spacing 4, m = (100 - 60 + 1) / 2 = 20.
        if (s == -1) {
            taille = TPoint{gw + tw, ghh + th};
            m = horizontal ? (cw - taille.X) / 3 : (chh - taille.Y) / 3;
            s = ch;
        } else {
            taille = TPoint{gw + s + tw, ghh + s + th};
            m = horizontal ? (cw - taille.X + 1) / 2 : (chh - taille.Y + 1) / 2;
        }
        // The glyph sits at m from its side, and the caption follows after the gap. For
        // blGlyphLeft with m 20, a 16-pixel glyph and gap 4, the caption starts at 40.
        switch (layout) {
        case blGlyphLeft:
            g.X = m;
            pos.X = m + gw + s;
            taille.Y = Maximum(th, ghh);
            break;
        case blGlyphRight:
            g.X = cw - m - gw;
            pos.X = g.X - s - tw;
            taille.Y = Maximum(th, ghh);
            break;
        case blGlyphTop:
            g.Y = m;
            pos.Y = m + ghh + s;
            taille.X = Maximum(tw, gw);
            break;
        case blGlyphBottom:
            g.Y = chh - m - ghh;
            pos.Y = g.Y - s - th;
            taille.X = Maximum(tw, gw);
            break;
        case blGlyphCenter:
            taille = TPoint{Maximum(tw, gw), Maximum(th, ghh)};
            break;
        }

        int dx = 0;
        int dy = 0;
        // GlyphAlign then shifts the pair together. baLeft and baTop put the first item at its own
        // margin, the larger of the two on a tie. baRight and baBottom put the pair's far end at
        // the margin of the item that ends last. The cross axis is pulled back inside the margins.
        switch (p.GlyphAlign) {
        case baLeft:
            // With the glyph at 20, the text at 40 and a glyph margin of 4, dx = -16: the glyph
            // moves to 4 and the text to 24.
            if (g.X < pos.X)
                dx = gh - g.X;
            else if (pos.X < g.X)
                dx = ch - pos.X;
            else
                dx = Maximum(gh, ch) - pos.X;
            if (g.Y < pos.Y) {
                if (g.Y + ghh > chh - gv)
                    dy = chh - gv - taille.Y - g.Y;
                if (g.Y < gv)
                    dy = gv - g.Y;
            } else {
                if (pos.Y + th > chh - cv)
                    dy = chh - cv - taille.Y - pos.Y;
                if (pos.Y < cv)
                    dy = cv - pos.Y;
            }
            break;
        case baRight: {
            const int finGlyphe = g.X + gw;
            const int finTexte = pos.X + tw;
            const int r = finGlyphe > finTexte ? gh : (finTexte > finGlyphe ? ch : Maximum(gh, ch));
            // Moves the pair's left end to cw - r - taille.X, so the pair ends r pixels from the
            // right.
            dx = cw - r - taille.X - std::min(g.X, pos.X);
            break;
        }
        case baTop:
            if (g.Y < pos.Y)
                dy = gv - g.Y;
            else if (pos.Y < g.Y)
                dy = cv - pos.Y;
            else
                dy = Maximum(gv, cv) - pos.Y;
            if (g.X < pos.X) {
                if (g.X + gw > cw - gh)
                    dx = cw - gh - taille.X - g.X;
                if (g.X < gh)
                    dx = gh - g.X;
            } else {
                if (pos.X + tw > cw - ch)
                    dx = cw - ch - taille.X - pos.X;
                if (pos.X < ch)
                    dx = ch - pos.X;
            }
            break;
        case baBottom: {
            const int finGlyphe = g.Y + ghh;
            const int finTexte = pos.Y + th;
            const int b = finGlyphe > finTexte ? gv : (finTexte > finGlyphe ? cv : Maximum(gv, cv));
            dy = chh - b - taille.Y - std::min(g.Y, pos.Y);
            break;
        }
        case baCenter:
            break;
        }
        g = TPoint{g.X + dx, g.Y + dy};
        pos = TPoint{pos.X + dx, pos.Y + dy};
    } else {
        // Aligned apart, each item is centred, then pushed to its own side by its own margin,
        // independently of the other.
        g = TPoint{(cw - gw + 1) / 2, (chh - ghh + 1) / 2};
        pos = TPoint{(cw - tw + 1) / 2, (chh - th + 1) / 2};
        switch (p.CaptionAlign) {
        case baLeft:
            pos.X = ch;
            break;
        case baRight:
            pos.X = cw - ch - tw;
            break;
        case baTop:
            pos.Y = cv;
            break;
        case baBottom:
            pos.Y = chh - cv - th;
            break;
        case baCenter:
            break;
        }
        switch (p.GlyphAlign) {
        case baLeft:
            g.X = gh;
            break;
        case baRight:
            g.X = cw - gh - gw;
            break;
        case baTop:
            g.Y = gv;
            break;
        case baBottom:
            g.Y = chh - gv - ghh;
            break;
        case baCenter:
            break;
        }
    }

    // The press offset moves glyph and caption together down and right. Adding the client's corner
    // takes both from client to canvas coordinates.
    const int d = p.PressOffset;
    Disposition resultat;
    resultat.Glyph = TPoint{g.X + p.Client.Left + d, g.Y + p.Client.Top + d};
    resultat.Caption = OffsetRect(t, p.Client.Left + pos.X + d, p.Client.Top + pos.Y + d);
    if (!memeAlignement) {
        // The caption spans its text area; only its vertical place moves.
        resultat.Caption.Left = a.Left;
        resultat.Caption.Right = a.Right;
    }
    return resultat;
}

// Uses this glyph's image size and measures with canvas.DrawText under DT_CALCRECT, taking the
// rectangle it leaves in mesure.
Disposition TButtonGlyph::ComputeLayout(Canvas& canvas, ParametresDisposition p) const
{
    p.GlyphWidth = LargeurImage();
    p.GlyphHeight = HauteurImage();
    return ComputeLayout(p, [&canvas](const QString& texte, const TRect& r, unsigned format) {
        TRect mesure = r;
        canvas.DrawText(texte, mesure, format | platform::DT_CALCRECT);
        return mesure;
    });
}

// Lays out, draws the glyph and then the caption, and returns the caption's rectangle.
TRect TButtonGlyph::DrawFace(Canvas& canvas, const ParametresDisposition& p, TSpeedButtonState etat,
                             bool withFontDisabled, bool defaut)
{
    const Disposition d = ComputeLayout(canvas, p);
    // A default button with no caption shows its focus rectangle around the glyph.
    drawGlyphImage(canvas, d.Glyph, etat, p.Caption.isEmpty() && defaut);
    drawCaptionText(canvas, p.Caption, d.Caption, p, etat, withFontDisabled, defaut);
    return d.Caption;
}

void TButtonGlyph::drawGlyphImage(Canvas& canvas, TPoint position, TSpeedButtonState etat, bool focus)
{
    if (EstVide())
        return;
    const int index = StateImage(etat);
    if (index < 0 || sharedList_ == nullptr)
        return;
    sharedList_->Draw(canvas, index, position.X, position.Y);
    if (focus)
        canvas.DrawFocusRect(platform::Bounds(position.X, position.Y, LargeurImage(), HauteurImage()));
}

void TButtonGlyph::drawCaptionText(Canvas& canvas, const QString& legende, TRect bornes,
                                   const ParametresDisposition& p, TSpeedButtonState etat, bool withFontDisabled,
                                   bool defaut)
{
    // A clear brush leaves the face behind the text as already painted.
    canvas.Brush.Style = platform::TBrushStyle::bsClear;
    const unsigned format = FormatDessinLegende(p.WordWrap, p.CaptionAlignment, p.BiDiFlags);
    // Disabled text is embossed: once in the highlight colour one pixel down and right, then in
    // the shadow colour in place. The font colour is put back afterwards.
    if (etat == bsDisabled && withFontDisabled) {
        const TColor couleur = canvas.Font.Color();
        TRect decale = OffsetRect(bornes, 1, 1);
        canvas.Font.SetColor(platform::clBtnHighlight);
        canvas.DrawText(legende, decale, format);
        TRect r = bornes;
        canvas.Font.SetColor(platform::clBtnShadow);
        canvas.DrawText(legende, r, format);
        canvas.Font.SetColor(couleur);
        return;
    }
    TRect r = bornes;
    canvas.DrawText(legende, r, format);
    // A default button with a caption gets a focus rectangle 1 pixel inside the caption's left and
    // right edges.
    if (!legende.isEmpty() && defaut)
        canvas.DrawFocusRect(TRect{bornes.Left + 1, bornes.Top, bornes.Right - 1, bornes.Bottom});
}

// ---------------------------------------------------------------------------
// Speed button

TZokSpeedButton::TZokSpeedButton(QWidget* parent)
    : QWidget(parent)
{
    // A glyph change only needs a repaint. Mouse tracking makes moves without a button held reach
    // mouseMove, which the flat look's hover needs.
    glyph_.OnGlyphChange = [this] { update(); };
    setGeometry(0, 0, 23, 22);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Starts with the parent's font in the window text colour; without a parent, font_ keeps its
    // default.
    if (parent != nullptr)
        font_ = TFont::DepuisQFont(parent->font(), platform::clWindowText);
}

TZokSpeedButton::~TZokSpeedButton() = default;

// The setters that only repaint: an equal value does nothing.
template <typename T>
void TZokSpeedButton::repeindreSiChange(T& membre, const T& valeur)
{
    if (membre == valeur)
        return;
    membre = valeur;
    update();
}

// Broadcast so that the group's other buttons take the new value, which buttonPressed copies.
void TZokSpeedButton::SetAllowAllUp(bool valeur)
{
    if (valeur == allowAllUp_)
        return;
    allowAllUp_ = valeur;
    broadcastPressed();
}

void TZokSpeedButton::SetBevelInnerLightColor(TColor c) { repeindreSiChange(bevelInnerLight_, c); }
void TZokSpeedButton::SetBevelInnerShadowColor(TColor c) { repeindreSiChange(bevelInnerShadow_, c); }
void TZokSpeedButton::SetBevelOuterLightColor(TColor c) { repeindreSiChange(bevelOuterLight_, c); }
void TZokSpeedButton::SetBevelOuterShadowColor(TColor c) { repeindreSiChange(bevelOuterShadow_, c); }
void TZokSpeedButton::SetBevelInnerWidth(int v) { repeindreSiChange(bevelInnerWidth_, v); }
void TZokSpeedButton::SetBevelOuterWidth(int v) { repeindreSiChange(bevelOuterWidth_, v); }
void TZokSpeedButton::SetBorderStyle(TBorderStyle v) { repeindreSiChange(borderStyle_, v); }
void TZokSpeedButton::SetColorBtn(TSpeedButtonState etat, TColor c) { repeindreSiChange(couleurs_[etat], c); }
void TZokSpeedButton::SetFlat(bool v) { repeindreSiChange(flat_, v); }
void TZokSpeedButton::SetLayout(TZokButtonLayout v) { repeindreSiChange(layout_, v); }
void TZokSpeedButton::SetGlyphAlign(TZokButtonAlign v) { repeindreSiChange(glyphAlign_, v); }
void TZokSpeedButton::SetCaptionAlign(TZokButtonAlign v) { repeindreSiChange(captionAlign_, v); }
void TZokSpeedButton::SetCaptionAlignment(TAlignment v) { repeindreSiChange(captionAlignment_, v); }
void TZokSpeedButton::SetSpacing(int v) { repeindreSiChange(spacing_, v); }
void TZokSpeedButton::SetWithFontDisabled(bool v) { repeindreSiChange(withFontDisabled_, v); }
void TZokSpeedButton::SetWordWrap(bool v) { repeindreSiChange(wordWrap_, v); }
void TZokSpeedButton::SetCaption(const QString& v) { repeindreSiChange(caption_, v); }

// Margins: -1 is the smallest value taken.
void TZokSpeedButton::SetCaptionHorizMargin(int v)
{
    // Values below -1 are ignored, and the margin keeps its value.
    if (v >= -1)
        repeindreSiChange(captionHorizMargin_, v);
}
void TZokSpeedButton::SetCaptionVertMargin(int v)
{
    if (v >= -1)
        repeindreSiChange(captionVertMargin_, v);
}
void TZokSpeedButton::SetGlyphHorizMargin(int v)
{
    if (v >= -1)
        repeindreSiChange(glyphHorizMargin_, v);
}
void TZokSpeedButton::SetGlyphVertMargin(int v)
{
    if (v >= -1)
        repeindreSiChange(glyphVertMargin_, v);
}

void TZokSpeedButton::SetFont(const TFont& v)
{
    // parentFont_ is cleared even when the font is equal.
    parentFont_ = false;
    if (font_ == v)
        return;
    font_ = v;
    update();
}

void TZokSpeedButton::SetDefault(bool v)
{
    // The default look is drawn at the next paint; the form needs no word of it.
    default_ = v;
}

void TZokSpeedButton::SetGlyphTransparentColor(TColor c)
{
    if (c == glyph_.MaskColor())
        return;
    glyph_.SetMaskColor(c);
    // Setting the source to itself drops the built images and recounts the strip, so they are
    // rebuilt with the new mask colour. SetSourceBitmap reads the shape before Assign for this
    // call.
    glyph_.SetSourceBitmap(&glyph_.SourceBitmap());
    update();
}

void TZokSpeedButton::SetGroupIndex(int v)
{
    if (v == groupIndex_)
        return;
    groupIndex_ = v;
    // Broadcast so that the group settles: a held button releases the other held buttons of the
    // group, and they take its allowAllUp_.
    broadcastPressed();
}

void TZokSpeedButton::SetDown(bool v)
{
    // A button outside any group (index 0) cannot stay down.
    if (groupIndex_ == 0)
        v = false;
    if (v == down_)
        return;
    // A held button of a group that cannot be all up is released only by
    // another button of the group.
    if (down_ && !allowAllUp_)
        return;
    down_ = v;
    // Going down shows the exclusive look, and the broadcast releases the group's other held
    // buttons.
    if (v) {
        if (state_ == bsUp)
            update();
        state_ = bsExclusive;
        broadcastPressed();
    } else {
        state_ = bsUp;
        // Painted at once, so the raised look shows without waiting for the event loop.
        repeindreMaintenant();
    }
}

void TZokSpeedButton::SetGlyph(const Bitmap* v)
{
    glyph_.SetSourceBitmap(v);
    update();
}

void TZokSpeedButton::SetNumGlyphs(int v)
{
    // More than 4 is cut to 4; 0 or less reaches SetImageCount, which ignores it.
    if (v > 4)
        v = 4;
    if (v == glyph_.NumGlyphs())
        return;
    glyph_.SetImageCount(v);
    update();
}

void TZokSpeedButton::SetTransparent(bool v)
{
    if (v == transparent_)
        return;
    transparent_ = v;
    // When not transparent, Paint fills the whole widget, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent, !v);
    update();
}

void TZokSpeedButton::repeindreMaintenant()
{
    repaint();
}

void TZokSpeedButton::Click()
{
    // The modal result goes to platform::DefinirResultatModal before OnClick runs.
    platform::DefinirResultatModal(this, modalResult_);
    if (OnClick)
        OnClick(this);
}

// Enter acts on a default button and Escape on a cancel button, only when the button is enabled
// and none of Shift, Ctrl or Alt is held. True tells the caller the key was used.
bool TZokSpeedButton::DialogKey(int touche, Qt::KeyboardModifiers modificateurs)
{
    const bool entree = touche == Qt::Key_Return || touche == Qt::Key_Enter;
    const bool echap = touche == Qt::Key_Escape;
    if (!((entree && default_) || (echap && cancel_)))
        return false;
    if (modificateurs & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (!isEnabled())
        return false;
    Click();
    return true;
}

// The character after the first '&': "&Ok" gives 'O'. No '&', or a '&' as the last character,
// gives a null QChar.
QChar TZokSpeedButton::Accelerateur(const QString& legende)
{
    const qsizetype i = legende.indexOf(QLatin1Char('&'));
    if (i < 0 || i + 1 >= legende.size())
        return QChar();
    return legende.at(i + 1);
}

bool TZokSpeedButton::DialogChar(QChar caractere)
{
    const QChar accelerateur = Accelerateur(caption_);
    // Compared without case, so 'o' and 'O' both match "&Ok".
    if (accelerateur.isNull() || caractere.toUpper() != accelerateur.toUpper() || !isEnabled())
        return false;
    Click();
    return true;
}

ParametresDisposition TZokSpeedButton::parametres(TRect client) const
{
    ParametresDisposition p;
    p.Client = client;
    // A pressed face moves by the two bevel widths: inner 1 and outer 2 shift glyph and caption 3
    // pixels right and down.
    p.PressOffset = (state_ == bsDown || state_ == bsExclusive) ? bevelInnerWidth_ + bevelOuterWidth_ : 0;
    p.Caption = caption_;
    p.Layout = layout_;
    p.WordWrap = wordWrap_;
    p.GlyphAlign = glyphAlign_;
    p.CaptionAlign = captionAlign_;
    p.CaptionAlignment = captionAlignment_;
    p.GlyphHorizMargin = glyphHorizMargin_;
    p.GlyphVertMargin = glyphVertMargin_;
    p.CaptionHorizMargin = captionHorizMargin_;
    p.CaptionVertMargin = captionVertMargin_;
    p.Spacing = spacing_;
    // Right-to-left widgets draw their caption right-aligned in right-to-left reading order.
    p.BiDiFlags = layoutDirection() == Qt::RightToLeft ? (platform::DT_RIGHT | platform::DT_RTLREADING) : 0u;
    return p;
}

void TZokSpeedButton::Paint(Canvas& canvas)
{
    // The state follows the widget's enabled flag at each paint. Disabling drops any press under
    // way; re-enabling returns a held group button to exclusive and any other button to up.
    if (!isEnabled()) {
        state_ = bsDisabled;
        pressing_ = false;
    } else if (state_ == bsDisabled) {
        state_ = (down_ && groupIndex_ != 0) ? bsExclusive : bsUp;
    }
    canvas.Font = font_;
    TRect r{0, 0, width(), height()};
    if (!transparent_) {
        canvas.Brush.Style = platform::TBrushStyle::bsSolid;
        canvas.Brush.Color = couleurs_[state_];
        canvas.FillRect(r);
    }
    // A flat face is laid out one pixel in from each edge.
    if (flat_)
        r = InflateRect(r, -1, -1);
    glyph_.DrawFace(canvas, parametres(r), state_, withFontDisabled_, default_);

    r = TRect{0, 0, width(), height()};
    const bool enfonce = state_ == bsDown || state_ == bsExclusive;
    // A flat button shows its frame only when pressed, or while the pointer is over it and it is
    // enabled.
    if (!flat_ || enfonce || (mouseInside_ && state_ != bsDisabled))
        drawFrame(canvas, r, enfonce);
}

// Draws up to three groups of rings from the outside in: the single border (white and black), the
// outer bevel, then the inner bevel. Each ring lies one pixel inside the last, and pressing swaps
// each group's light and shadow colours.
void TZokSpeedButton::drawFrame(Canvas& canvas, TRect r, bool enfonce)
{
    struct Groupe {
        int anneaux;
        TColor hautGauche;
        TColor basDroite;
    };
    Groupe groupes[3];
    int nombre = 0;
    if (borderStyle_ == bsSingle)
        groupes[nombre++] = Groupe{1, platform::clWhite, platform::clBlack};
    if (bevelOuterWidth_ > 0)
        groupes[nombre++] = Groupe{bevelOuterWidth_, bevelOuterLight_, bevelOuterShadow_};
    if (bevelInnerWidth_ > 0)
        groupes[nombre++] = Groupe{bevelInnerWidth_, bevelInnerLight_, bevelInnerShadow_};

    canvas.Pen = platform::TPen{};
    for (int i = 0; i < nombre; ++i) {
        Groupe g = groupes[i];
        if (enfonce)
            std::swap(g.hautGauche, g.basDroite);
        // Right and Bottom are exclusive, so the rings are drawn on the last column and row inside
        // them.
        r.Right -= 1;
        r.Bottom -= 1;
        for (int anneau = 0; anneau < g.anneaux; ++anneau) {
            canvas.Pen.Color = g.hautGauche;
            canvas.MoveTo(r.Left, r.Bottom);
            canvas.LineTo(r.Left, r.Top);
            canvas.LineTo(r.Right, r.Top);
            canvas.Pen.Color = g.basDroite;
            canvas.LineTo(r.Right, r.Bottom);
            // LineTo stops before its end point, so ending at Left - 1 draws the bottom-left
            // corner pixel too.
            canvas.LineTo(r.Left - 1, r.Bottom);
            r = InflateRect(r, -1, -1);
        }
        // Undoes the exclusive-edge step, so the next group begins just inside this one's last
        // ring.
        r.Right += 1;
        r.Bottom += 1;
    }
}

void TZokSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    // The canvas wraps this paint event's painter and lives only for this paint.
    Canvas canvas(&peintre);
    Paint(canvas);
}

bool TZokSpeedButton::inside(int x, int y) const
{
    // The bottom bound is inclusive, as the class library tests it.
    return x >= 0 && x < width() && y >= 0 && y <= height();
}

void TZokSpeedButton::mousePressEvent(QMouseEvent* e)
{
    // The global position is kept for updateHover.
    dernierePosition_ = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    mouseDown(BoutonSouris(e->button()), EtatShift(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TZokSpeedButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    dernierePosition_ = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    // A double click acts as a press marked ssDouble.
    mouseDown(BoutonSouris(e->button()), EtatShift(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
    // OnDblClick fires only on a held (down) button.
    if (e->button() == Qt::LeftButton && down_ && OnDblClick)
        OnDblClick(this);
}

void TZokSpeedButton::mouseMoveEvent(QMouseEvent* e)
{
    dernierePosition_ = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    mouseMove(EtatShift(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TZokSpeedButton::mouseReleaseEvent(QMouseEvent* e)
{
    dernierePosition_ = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    mouseUp(BoutonSouris(e->button()), EtatShift(e->modifiers(), e->buttons()), p.x(), p.y());
}

// OnMouseDown sees every button, even on a disabled button; only the left button of an enabled
// button presses it.
void TZokSpeedButton::mouseDown(TMouseButton bouton, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, bouton, shift, x, y);
    if (bouton != mbLeft || !isEnabled())
        return;
    // A held button keeps its exclusive look while pressed.
    if (!down_) {
        state_ = bsDown;
        update();
    }
    // pressing_ lasts until the release, and mouseMove and mouseUp read it.
    pressing_ = true;
}

void TZokSpeedButton::mouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
    // While pressed, the look follows the pointer: inside shows down (exclusive when held),
    // outside shows up (exclusive when held).
    if (pressing_) {
        TSpeedButtonState nouvel = down_ ? bsExclusive : bsUp;
        if (inside(x, y))
            nouvel = down_ ? bsExclusive : bsDown;
        if (nouvel != state_) {
            state_ = nouvel;
            update();
        }
    } else if (!mouseInside_) {
        // Not pressed: a pointer not yet marked inside is checked against the widget under it.
        updateHover();
    }
}

void TZokSpeedButton::mouseUp(TMouseButton bouton, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, bouton, shift, x, y);
    if (!pressing_)
        return;
    pressing_ = false;
    const bool dedans = inside(x, y);
    // Outside a group, the button springs back up; the hover flag is cleared, and updateHover
    // below recomputes it.
    if (groupIndex_ == 0) {
        state_ = bsUp;
        mouseInside_ = false;
        if (dedans)
            update();
    } else if (dedans) {
        // A release inside toggles a group button; SetDown refuses to raise it when the group
        // cannot be all up.
        SetDown(!down_);
        if (down_)
            repeindreMaintenant();
    } else {
        // Released outside: the pressed look goes, and a held button stays exclusive.
        if (down_)
            state_ = bsExclusive;
        repeindreMaintenant();
    }
    // A click needs the release inside, whatever the group.
    if (dedans)
        Click();
    updateHover();
}

void TZokSpeedButton::broadcastPressed()
{
    if (groupIndex_ == 0 || parentWidget() == nullptr)
        return;
    // Only siblings are reached, since a group's buttons share a parent. Each one, this one too,
    // is told, and buttonPressed skips the sender.
    const auto enfants = parentWidget()->children();
    for (QObject* enfant : enfants) {
        if (auto* bouton = qobject_cast<TZokSpeedButton*>(enfant))
            bouton->buttonPressed(groupIndex_, this);
    }
}

void TZokSpeedButton::buttonPressed(int groupe, TZokSpeedButton* emetteur)
{
    if (groupe != groupIndex_ || emetteur == this)
        return;
    // When the sender is down, every other held button of its group under the parent comes up.
    if (emetteur->down_ && down_) {
        down_ = false;
        state_ = bsUp;
        update();
    }
    // The whole group takes the sender's allowAllUp_, even when nothing is released.
    allowAllUp_ = emetteur->allowAllUp_;
}

void TZokSpeedButton::updateHover()
{
    if (!flat_ || !isEnabled())
        return;
    // widgetAt gives the topmost widget at the last known pointer position; when it finds none,
    // the widget's own rectangle decides.
    const QWidget* dessous = QApplication::widgetAt(dernierePosition_);
    const bool surMoi = dessous == this || (dessous == nullptr && rect().contains(mapFromGlobal(dernierePosition_)));
    // The two handlers below settle the flag from the opposite value.
    mouseInside_ = !surMoi;
    if (mouseInside_)
        mouseLeave();
    else
        mouseEnter();
}

void TZokSpeedButton::mouseEnter()
{
    // No hover look while another widget holds the mouse grab.
    if (flat_ && !mouseInside_ && isEnabled() && QWidget::mouseGrabber() == nullptr) {
        mouseInside_ = true;
        repeindreMaintenant();
    }
}

void TZokSpeedButton::mouseLeave()
{
    // The hover look stays while a press is under way, even with the pointer outside.
    if (flat_ && mouseInside_ && isEnabled() && !pressing_) {
        mouseInside_ = false;
        update();
    }
}

void TZokSpeedButton::enterEvent(QEnterEvent* e)
{
    dernierePosition_ = e->globalPosition().toPoint();
    mouseEnter();
}

void TZokSpeedButton::leaveEvent(QEvent*)
{
    mouseLeave();
}

void TZokSpeedButton::enabledChanged()
{
    // Builds the image for the new look at once, before the repaint.
    glyph_.StateImage(isEnabled() ? bsUp : bsDisabled);
    updateHover();
    repeindreMaintenant();
}

void TZokSpeedButton::sysColorChanged()
{
    // Disabled images are computed from system colours, so all images are dropped and the current
    // state's is rebuilt.
    glyph_.ReleaseImages();
    glyph_.StateImage(state_);
}

void TZokSpeedButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        enabledChanged();
    QWidget::changeEvent(e);
}

bool TZokSpeedButton::event(QEvent* e)
{
    // The program's own event for a system colour change, consumed here.
    if (e->type() == platform::EvenementCouleursSysteme()) {
        sysColorChanged();
        update();
        return true;
    }
    return QWidget::event(e);
}

// Offers a key pressed in a form to every TZokSpeedButton under it, children of children too. The
// first button that takes the key ends the search, and true is returned.
bool DistribuerToucheDialogue(QWidget* forme, QKeyEvent* evenement)
{
    if (forme == nullptr || evenement == nullptr)
        return false;
    const auto boutons = forme->findChildren<TZokSpeedButton*>();
    const int touche = evenement->key();
    if (touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Escape) {
        // The keypad flag is dropped, so the keypad's Enter acts as Return; DialogKey then checks
        // the other modifiers.
        const Qt::KeyboardModifiers mods = evenement->modifiers() & ~Qt::KeypadModifier;
        for (TZokSpeedButton* b : boutons) {
            if (b->DialogKey(touche, mods))
                return true;
        }
        return false;
    }
    // Ctrl with a letter types a control character, which is no button's
    // accelerator, whatever text the platform reports; Ctrl with Alt is AltGr.
    const Qt::KeyboardModifiers mods = evenement->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return false;
    const QString texte = evenement->text();
    // Only a single printable character can match an accelerator; keys with no text, or with
    // several characters, are passed over.
    if (texte.size() != 1 || !texte.at(0).isPrint())
        return false;
    for (TZokSpeedButton* b : boutons) {
        if (b->DialogChar(texte.at(0)))
            return true;
    }
    return false;
}

} // namespace orvane
