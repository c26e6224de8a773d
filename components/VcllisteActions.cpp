// The row list's four actions: the creation and modification loops, which
// hand the cells one at a time to the owner's edit procedures, and the
// deletion and move drags, which pick a row up in the ghost window.
//
// The list holds no data: the owner does the work in its edit procedures
// and in SurSuppression / SurDeplacement; the list offers the gesture and
// the sequencing, and keeps its own state (Editing, ActionMode, the options)
// straight whatever the owner's code does, including throwing or running a
// modal window of its own in the middle.

#include "components/Vclliste.h"

#include "components/Vclfanto.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRect>

#include <algorithm>
#include <cstdint>

namespace orvane {

namespace {

// The cell whose text a line-mode ghost shows. There is one ghost in the
// whole program, so one such cell.
TListCoord LastGhostCell{-1, -1};

// The list whose drag or hint the ghost belongs to. Creating a ghost frees
// any other one; that list is told first, so it does not go on dragging a
// ghost that no longer exists.
QPointer<TZokCustomList> ListeDuFantome;

constexpr TListCoord AucuneCellule{-1, -1};

// While the owner is asked whether a press may become a drag, watches for
// the press ending where the list cannot see it: a modal window of the
// owner's blocks the list's window, and the release then never reaches the
// list; a release delivered elsewhere (to that window) ends the press too.
class GuetteurDeRelachement : public QObject {
public:
    explicit GuetteurDeRelachement(QWidget* fenetre) : fenetre_(fenetre)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~GuetteurDeRelachement() override { QCoreApplication::instance()->removeEventFilter(this); }
    GuetteurDeRelachement(const GuetteurDeRelachement&) = delete;
    GuetteurDeRelachement& operator=(const GuetteurDeRelachement&) = delete;

    bool Relache() const { return relache_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::MouseButtonRelease)
            relache_ = relache_ || static_cast<const QMouseEvent*>(evenement)->button() == Qt::LeftButton;
        else if (evenement->type() == QEvent::WindowBlocked && objet == fenetre_)
            relache_ = true;
        return false;
    }

private:
    QPointer<QWidget> fenetre_;
    bool relache_ = false;
};

// An empty ghost text would give a ghost too narrow to see.
QString TexteDuFantome(QString texte)
{
    if (texte.isEmpty())
        texte = QString(12, QLatin1Char(' '));
    return texte;
}

} // namespace

// ---------------------------------------------------------------------------
// What the loops put back on every way out

// The end of a loop: no edit procedure runs any more, no action is under
// way, and the options are those of an ordinary press. It runs also when an
// edit procedure throws, so the list never stays in editing mode with its
// scroll bars dead; the Options setter may call the owner, so the plain
// fields go first.
void TZokCustomList::FinDeBoucle()
{
    editing_ = false;
    celluleEnEdition_ = AucuneCellule;
    actionMode_ = 0;
    SetOptions(TListOptions(options_).Include(goRangeSelect).Exclude(goEditing));
}

// Runs one cell's edit procedure. The procedure is a copy: the owner may
// rebuild its columns from inside it. Gives false when the list was freed
// meanwhile (nothing of it may be touched then).
bool TZokCustomList::EditerCellule(TColumnEditProc editProc, TListCoord cellule, std::int32_t& pas,
                                   bool& continuer)
{
    // The cell is blanked under the editor, so the old text does not show
    // round the field while the user types.
    celluleEnEdition_ = cellule;
    RepaintCell(cellule.X, cellule.Y);
    QPointer<TZokCustomList> vivante(this);
    editing_ = true;
    editProc(this, cellule.X, cellule.Y, pas, continuer);
    if (vivante == nullptr)
        return false;
    editing_ = false;
    celluleEnEdition_ = AucuneCellule;
    RepaintCell(cellule.X, cellule.Y);
    return true;
}

void TZokCustomList::PeindreCelluleEnEdition()
{
    if (!DansLaGrille(celluleEnEdition_))
        return;
    const platform::TBrush ancien = Canvas().Brush;
    Canvas().Brush = platform::TBrush{platform::clWhite, platform::TBrushStyle::bsSolid};
    Canvas().FillRect(CellRect(celluleEnEdition_.X, celluleEnEdition_.Y));
    Canvas().Brush = ancien;
}

bool TZokCustomList::DansLaGrille(TListCoord cellule) const
{
    return cellule.X >= 0 && cellule.Y >= 0 && cellule.X < colCount_ && cellule.Y < rowCount_;
}

// The selection becomes one data row, without asking the owner: the row is
// the one the loop edits next. A list without selection keeps its own.
void TZokCustomList::SelectionnerLigneEditee(std::int32_t row)
{
    if ((zokOptions_ & SansSelection) != 0 || row < fixedRows_)
        return;
    RepaintRows(selection_);
    ViderLongset(selection_);
    InclureDansLongset(static_cast<std::uint32_t>(row - fixedRows_ + 1), selection_);
    RepaintRows(selection_);
}

// ---------------------------------------------------------------------------
// Creation

void TZokCustomList::RunCreation(int x, int y)
{
    TListCoord cellule = CellAtPoint(x, y);
    if (!RequeteCreation(cellule)) {
        if (OnClick)
            OnClick(this);
        return;
    }

    if (editOrder_.empty()) {
        // Without named columns the owner edits by itself: the list only
        // says what is under way, and leaves it so.
        ClearSelection();
        actionMode_ = AvecCreation;
        SetOptions(TListOptions(options_).Include(goEditing).Exclude(goRangeSelect));
        if (DansLaGrille(cellule))
            MoveCurrent(cellule.X, cellule.Y, true);
        if (OnClick)
            OnClick(this);
        return;
    }

    QPointer<TZokCustomList> vivante(this);
    try {
        actionMode_ = AvecCreation;
        SetOptions(TListOptions(options_).Include(goEditing).Exclude(goRangeSelect));
        const TListCoord sauvee = current_;
        bool continuer = true;
        while (continuer) {
            ClearSelection();
            bool aucuneEditee = true;
            std::int32_t i = 1;
            while (continuer && i >= 1 && i <= ColumnCount() && static_cast<std::size_t>(i) <= editOrder_.size()) {
                std::int32_t pas = 1;
                const std::int32_t id = editOrder_[static_cast<std::size_t>(i - 1)];
                const TListColumn* colonne = Column(id);
                const std::int32_t position =
                    colonne != nullptr ? PositionMaillon(displayNodes_[static_cast<std::size_t>(id - 1)], displayOrder_)
                                       : 0;
                cellule.X = position - 1;
                if (position > 0 && colonne->EditProc && colonne->EditEnabled && DansLaGrille(cellule)) {
                    aucuneEditee = false;
                    MoveCurrent(cellule.X, cellule.Y, true);
                    KeepInView(current_);
                    if (!EditerCellule(colonne->EditProc, cellule, pas, continuer))
                        return;
                }
                i += pas;
            }
            if (aucuneEditee)
                continuer = false;
            // The owner may have removed rows or columns meanwhile, every
            // column even.
            const TListCoord retour{std::min(sauvee.X, colCount_ - 1), std::min(sauvee.Y, rowCount_ - 1)};
            if (DansLaGrille(retour)) {
                MoveCurrent(retour.X, retour.Y, true);
                KeepInView(current_);
            }
        }
    } catch (...) {
        if (vivante != nullptr)
            FinDeBoucle();
        throw;
    }
    FinDeBoucle();
    RepaintRow(cellule.Y);
}

// ---------------------------------------------------------------------------
// Modification

void TZokCustomList::RunModification(int x, int y)
{
    TListCoord cellule = CellAtPoint(x, y);
    if (!RequeteModification(cellule)) {
        if (OnDblClick)
            OnDblClick(this);
        return;
    }
    QPointer<TZokCustomList> vivante(this);
    DoModification();
    if (vivante == nullptr)
        return;

    const auto montrerLaLigne = [this](TListCoord c) {
        const bool avecSelection = (zokOptions_ & SansSelection) == 0;
        SelectionnerLigneEditee(c.Y);
        MoveCurrent(c.X, c.Y, true);
        if (avecSelection) {
            ShowFirstSelected();
            DoSelection(this);
        } else {
            KeepInView(current_);
        }
    };

    if (editOrder_.empty()) {
        actionMode_ = AvecModification;
        SetOptions(TListOptions(options_).Include(goEditing).Exclude(goRangeSelect));
        if (DansLaGrille(cellule))
            montrerLaLigne(cellule);
        if (OnDblClick)
            OnDblClick(this);
        return;
    }

    try {
        actionMode_ = AvecModification;
        SetOptions(TListOptions(options_).Include(goEditing).Exclude(goRangeSelect));
        const TListColumn* colonne = ColonneAffichee(cellule.X + 1);
        // Only the clicked column is edited, down the rows.
        TColumnEditProc editProc =
            colonne != nullptr && colonne->EditEnabled ? colonne->EditProc : TColumnEditProc();
        bool continuer = static_cast<bool>(editProc);
        while (continuer) {
            // The owner may have removed rows or columns since the last step.
            if (!DansLaGrille(cellule) || cellule.Y < fixedRows_)
                break;
            MoveCurrent(cellule.X, cellule.Y, true);
            std::int32_t pas = 1;
            if (!EditerCellule(editProc, cellule, pas, continuer))
                return;
            if (!continuer)
                break;
            const std::int64_t suivante = static_cast<std::int64_t>(cellule.Y) + pas;
            // The owner may also have removed the column being edited.
            if (suivante < fixedRows_ || suivante >= rowCount_ || cellule.X >= colCount_)
                break;
            cellule.Y = static_cast<std::int32_t>(suivante);
            montrerLaLigne(cellule);
        }
    } catch (...) {
        if (vivante != nullptr)
            FinDeBoucle();
        throw;
    }
    FinDeBoucle();
    if (OnDblClick)
        OnDblClick(this);
}

// ---------------------------------------------------------------------------
// Drags: the press timer

void TZokCustomList::StartPressTimer(int x, int y)
{
    LibererPressTimer();
    const std::uint64_t numero = ++numeroPression_;
    pressTimer_ = std::make_unique<TListTimer>();
    TListTimer& minuterie = *pressTimer_;
    minuterie.setSingleShot(true);
    minuterie.setTimerType(Qt::PreciseTimer);
    minuterie.PressCell = CellAtPoint(x, y);
    LastGhostCell = minuterie.PressCell;
    const QPoint ecran = Client()->mapToGlobal(QPoint(x, y));
    minuterie.PressPoint = platform::TPoint{ecran.x(), ecran.y()};
    pointeurFantome_ = platform::TPoint{x, y};
    minuterie.setInterval(actionMode_ == AvecDeplacement ? 10 : 400);
    // The tick is queued to the list, so nothing runs inside the timer's own
    // signal: the owner's permission handler may open a window, during which
    // the release frees the timer, and the timer is then not in use.
    QObject::connect(
        &minuterie, &QTimer::timeout, this,
        [this, numero] {
            if (!pressTimer_ || numeroPression_ != numero)
                return;
            // A release the list never saw (another widget took it) still
            // left the button up: no drag without a held button.
            if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
                LibererPressTimer();
                return;
            }
            StartGhostDrag();
        },
        Qt::QueuedConnection);
    minuterie.start();
}

void TZokCustomList::LibererPressTimer()
{
    if (!pressTimer_)
        return;
    ++numeroPression_;
    pressTimer_->stop();
    pressTimer_.reset();
}

// The ghost never takes the focus, so a focus lost is never the ghost's.
// Shown or not: the owner's ghost handlers run while the ghost is hidden,
// between its creation and its showing or for a new text in line mode.
void TZokCustomList::PerdreLAppui()
{
    if (FantomeAMoi()) {
        captured_ = false;
        CancelDrag();
    } else {
        LibererPressTimer();
    }
}

// ---------------------------------------------------------------------------
// Drags: start, move, release

void TZokCustomList::StartGhostDrag()
{
    // A move during the owner's permission handler must not ask twice.
    if (!pressTimer_ || demandeEnCours_)
        return;
    pressTimer_->stop();
    const std::uint64_t numero = numeroPression_;
    const TZokOptions mode = actionMode_;
    const TListCoord cellule = pressTimer_->PressCell;
    const platform::TPoint pointEcran = pressTimer_->PressPoint;

    QPointer<TZokCustomList> vivante(this);
    bool permis = false;
    bool relache = false;
    {
        GuetteurDeRelachement guetteur(window());
        demandeEnCours_ = true;
        struct Fin {
            QPointer<TZokCustomList>& liste;
            ~Fin()
            {
                if (liste != nullptr)
                    liste->demandeEnCours_ = false;
            }
        } fin{vivante};
        if (mode == AvecSuppression)
            permis = RequeteSuppression(cellule);
        else if (mode == AvecDeplacement)
            permis = RequeteDeplacement(cellule);
        relache = guetteur.Relache();
    }
    if (vivante == nullptr)
        return;
    // The owner may have opened a window in its handler, and the button may
    // have been released meanwhile (or another press begun): the drag is
    // that of this press only while the press is still held.
    const bool memePression = pressTimer_ && numeroPression_ == numero && actionMode_ == mode;
    if (!memePression)
        return;
    LibererPressTimer();
    if (!permis || relache)
        return;

    PrendreLeFantome(false);
    ghostDragging_ = true;
    celluleTiree_ = cellule;
    CreateDragGhost(this);
    const bool modeLigne = showZokLigne_ && static_cast<bool>(SurAccederInfoFantome);
    QString texte;
    if (SurAccederInfoFantome)
        texte = SurAccederInfoFantome(this, cellule.X, cellule.Y);
    if (vivante == nullptr || !FantomeAMoi())
        return;
    Fantome->SetCaption(TexteDuFantome(texte));
    Fantome->raise();
    if (modeLigne) {
        const QPoint appui = Client()->mapFromGlobal(QPoint(pointEcran.X, pointEcran.Y));
        PlaceLineGhost(pointEcran, PointDeLaListe(appui.x(), appui.y()), width(), height());
    } else {
        if (!AppliquerCouleursFantome())
            return;
        PlaceGhost(pointEcran, false);
    }
    Fantome->show();
}

void TZokCustomList::DefaultGhostColors(TColor& CouleurFond, TColor& CouleurForme)
{
    CouleurForme = platform::clWhite;
    if (PointDansLaListe(pointeurFantome_.X, pointeurFantome_.Y))
        CouleurFond = platform::clNavy;
    else if (actionMode_ == AvecSuppression)
        CouleurFond = platform::clRed;
    else
        CouleurFond = platform::clGreen;
}

void TZokCustomList::DragMove(int x, int y, platform::TPoint screenPoint)
{
    if (!ghostDragging_ || !FantomeAMoi())
        return;
    pointeurFantome_ = platform::TPoint{x, y};
    if (showZokLigne_ && SurAccederInfoFantome) {
        const TListCoord survolee = CellAtPoint(x, y);
        if (survolee != LastGhostCell) {
            LastGhostCell = survolee;
            Fantome->hide();
            QPointer<TZokCustomList> vivante(this);
            const QString texte = SurAccederInfoFantome(this, survolee.X, survolee.Y);
            if (vivante == nullptr || !ghostDragging_ || !FantomeAMoi())
                return;
            Fantome->SetCaption(TexteDuFantome(texte));
            Fantome->show();
        }
        PlaceLineGhost(screenPoint, PointDeLaListe(x, y), width(), height());
    } else if (!Fantome->Caption().isEmpty()) {
        if (!AppliquerCouleursFantome())
            return;
        PlaceGhost(screenPoint, false);
    }
}

void TZokCustomList::DragRelease(TMouseButton button, TShiftState shift, int x, int y)
{
    const TZokOptions mode = actionMode_;
    const bool glissait = ghostDragging_;
    ghostDragging_ = false;
    LacherLeFantome();
    if (!glissait)
        return;
    // Whatever the owner does with the row, the drag is over once it returns;
    // DragCell names the pressed row until then.
    QPointer<TZokCustomList> vivante(this);
    struct Fin {
        QPointer<TZokCustomList>& liste;
        ~Fin()
        {
            if (liste == nullptr)
                return;
            liste->actionMode_ = 0;
            liste->celluleTiree_ = AucuneCellule;
        }
    } fin{vivante};
    if (mode == AvecSuppression) {
        if (!PointDansLaListe(x, y))
            DoSuppression();
    } else if (mode == AvecDeplacement) {
        DoDeplacement(button, shift, x, y);
    }
}

void TZokCustomList::CancelDrag()
{
    LibererPressTimer();
    OublierLeGlissement();
    hintShown_ = false;
    LacherLeFantome();
}

void TZokCustomList::OublierLeGlissement()
{
    const bool glissait = ghostDragging_;
    ghostDragging_ = false;
    celluleTiree_ = AucuneCellule;
    // A drag that is dropped is over; a creation or modification under way
    // (the Options setter repaints the whole list) is left alone.
    if (glissait && (actionMode_ == AvecSuppression || actionMode_ == AvecDeplacement))
        actionMode_ = 0;
}

TListCoord TZokCustomList::DragCell() const
{
    return celluleTiree_;
}

// ---------------------------------------------------------------------------
// The ghost shared by every list

void TZokCustomList::PrendreLeFantome(bool PourLaBulle)
{
    if (ListeDuFantome != nullptr && ListeDuFantome != this)
        ListeDuFantome->CancelDrag();
    else if (PourLaBulle)
        OublierLeGlissement();
    else
        hintShown_ = false;
    ListeDuFantome = this;
}

void TZokCustomList::LacherLeFantome()
{
    if (ListeDuFantome != this)
        return;
    ListeDuFantome = nullptr;
    FreeGhost();
}

bool TZokCustomList::FantomeAMoi() const
{
    return Fantome != nullptr && ListeDuFantome == this;
}

// The ghost's colours outside line mode, from its current ones. Gives false
// when the owner's handler ended the drag.
bool TZokCustomList::AppliquerCouleursFantome()
{
    TColor fond = Fantome->Color();
    TColor forme = Fantome->FontColor();
    if (SurAccederCouleursFantome) {
        QPointer<TZokCustomList> vivante(this);
        SurAccederCouleursFantome(this, fond, forme);
        if (vivante == nullptr || !ghostDragging_ || !FantomeAMoi())
            return false;
    } else {
        DefaultGhostColors(fond, forme);
    }
    Fantome->SetColor(fond);
    Fantome->SetFontColor(forme);
    return true;
}

// A client point in the coordinates of the list's whole window (border and
// scroll bars included), where the release and the ghost's colour are
// decided: over the border or a bar the pointer is still on the list.
platform::TPoint TZokCustomList::PointDeLaListe(int x, int y) const
{
    const QPoint origine = Client()->pos();
    return platform::TPoint{x + origine.x(), y + origine.y()};
}

bool TZokCustomList::PointDansLaListe(int x, int y) const
{
    const platform::TPoint p = PointDeLaListe(x, y);
    return QRect(0, 0, width(), height()).contains(p.X, p.Y);
}

} // namespace orvane
