/*
 * Builds the bench for the row list's input tests: a Banc owns a shown, focused ListeEntree whose
 * every event is wired to a lambda that appends one line to the journal. Tests drive it with the
 * mouse helpers, Molette and Touche, which build real Qt events and deliver them synchronously
 * with QApplication::sendEvent. They then read the outcome back through Seulement and Nombre on
 * the journal, or through Selection and the list's coordinates. The constructor waits until the
 * window is active and clears the journal, so every test starts from an empty log.
 */
#pragma once

// The bench of the row list's input tests: a shown string list whose
// events are written, in order, to a journal, and real mouse, wheel and key
// events sent to it as Qt would deliver them.

#include "components/Vclliste.h"
#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orvane::essai {

using test::Attendre;

using Lignes = std::vector<std::int32_t>;
using Journal = std::vector<std::string>;

// Lets the loop run for a while, whatever happens.
inline void Patienter(int ms)
{
    // The condition depends only on the clock, so the wait ends on elapsed time and not on
    // anything the list does.
    QElapsedTimer chrono;
    chrono.start();
    Attendre([&] { return chrono.elapsed() >= ms; });
}

// Opens the protected parts the tests set up or look at.
class ListeEntree : public TZokStringList {
public:
    using TZokStringList::TZokStringList;
    // Writes the protected fields directly, so a test can set editing or a mode without going
    // through the list's own events.
    void Editer(bool oui) { editing_ = oui; }
    void Mode(TZokOptions mode) { actionMode_ = mode; }
};

inline std::string Cellule(std::int32_t c, std::int32_t r)
{
    // For example, Cellule(1, 4) gives "1,4", the form seen in journal lines such as "OnSelectCell
    // 1,4".
    return std::to_string(c) + "," + std::to_string(r);
}

inline std::string Cellule(TListCoord c)
{
    return Cellule(c.X, c.Y);
}

// A list of 60 x 24 cells: one fixed column and one header row, four
// scrolled columns (the fourth, grid column 3, with the hint "Aide"),
// `lignes` data rows; shown and holding the focus. Every
// event it fires goes to the journal; the rows in Refusees are refused by
// SurRequeteSelection.
struct Banc {
    ListeEntree liste;
    std::vector<std::string> journal;
    std::set<std::int32_t> Refusees;   // data-row numbers
    bool SuppressionPermise = true;

    // Defaults to 20 data rows in a 300-pixel-high list; Banc(0) gives a list with no data row.
    explicit Banc(std::int32_t lignes = 20, int hauteur = 300)
    {
        // Five 60-pixel columns make 300 pixels inside the 320-pixel width; only i == 3 gets the
        // hint.
        for (int i = 0; i < 5; ++i)
            liste.AddColumn(QString::number(i + 1), 60, {}, {}, {}, {}, i == 3 ? QStringLiteral("Aide") : QString());
        liste.SetFixedCols(1);
        liste.SetDefaultRowHeight(24);
        liste.SetDataRowCount(lignes, 1);
        liste.resize(320, hauteur);
        // The listeners go on before show, so events fired while showing and focusing are caught
        // and then dropped by the clear below.
        Ecouter();
        liste.show();
        liste.activateWindow();
        // Attendre's result is checked so a window that never activates fails the test instead of
        // silently skipping later key events.
        EXPECT_TRUE(Attendre([&] { return liste.HandleAllocated() && liste.isActiveWindow(); }));
        liste.setFocus();
        journal.clear();
    }

    void Noter(std::string texte) { journal.push_back(std::move(texte)); }

    void Ecouter()
    {
        liste.SurRequeteSelection = [this](TZokCustomList* l, TListCoord c) {
            Noter("RequeteSelection " + Cellule(c));
            // Turns the grid row into a data-row number before looking it up in Refusees;
            // returning false refuses the row.
            return Refusees.count(c.Y - l->FixedRows() + 1) == 0;
        };
        liste.SurSelection = [this](TZokCustomList*) { Noter("SurSelection"); };
        liste.SurAfficherInfos = [this](TZokCustomList*) { Noter("SurAfficherInfos"); };
        liste.SurRequeteSuppression = [this](TZokCustomList*, TListCoord c) {
            Noter("RequeteSuppression " + Cellule(c));
            // A test sets SuppressionPermise to false to refuse every deletion request.
            return SuppressionPermise;
        };
        liste.SurRequeteDeplacement = [this](TZokCustomList*, TListCoord c) {
            Noter("RequeteDeplacement " + Cellule(c));
            return true;
        };
        liste.SurSuppression = [this](TZokCustomList*) { Noter("SurSuppression"); };
        liste.SurDeplacement = [this](TZokCustomList*, TMouseButton, TShiftState, int, int) {
            Noter("SurDeplacement");
        };
        liste.OnClick = [this](QObject*) { Noter("OnClick"); };
        liste.OnMouseDown = [this](QObject*, TMouseButton b, TShiftState, int x, int y) {
            Noter("OnMouseDown " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        liste.OnMouseMove = [this](QObject*, TShiftState, int, int) { Noter("OnMouseMove"); };
        liste.OnMouseUp = [this](QObject*, TMouseButton b, TShiftState, int, int) {
            Noter("OnMouseUp " + std::to_string(b));
        };
        // The key arrives as the class library's code, so Qt::Key_Down is logged as 40 and not as
        // Qt's value.
        liste.OnKeyDown = [this](QObject*, std::uint16_t& key, TShiftState) {
            Noter("OnKeyDown " + std::to_string(key));
        };
        liste.OnKeyPress = [this](QObject*, QChar& key) {
            Noter("OnKeyPress " + QString(key).toStdString());
        };
        // The bool is left unchanged, so the bench never refuses a cell.
        liste.OnSelectCell = [this](TZokCustomList*, std::int32_t c, std::int32_t r, bool&) {
            Noter("OnSelectCell " + Cellule(c, r));
        };
        liste.OnColumnMoved = [this](TZokCustomList*, std::int32_t de, std::int32_t a) {
            Noter("OnColumnMoved " + std::to_string(de) + "->" + std::to_string(a));
        };
        liste.OnRowMoved = [this](TZokCustomList*, std::int32_t de, std::int32_t a) {
            Noter("OnRowMoved " + std::to_string(de) + "->" + std::to_string(a));
        };
        liste.OnColWidthsChanged = [this](TZokCustomList*) { Noter("OnColWidthsChanged"); };
    }

    // The journal's lines that start with one of the prefixes.
    std::vector<std::string> Seulement(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> gardees;
        for (const std::string& ligne : journal) {
            for (const char* prefixe : prefixes) {
                // rfind at position 0 is a starts-with test; the break keeps a line once even when
                // two prefixes match it.
                if (ligne.rfind(prefixe, 0) == 0) {
                    gardees.push_back(ligne);
                    break;
                }
            }
        }
        return gardees;
    }
    int Nombre(const char* prefixe) const { return static_cast<int>(Seulement({prefixe}).size()); }

    std::vector<std::int32_t> Selection() const
    {
        std::vector<std::int32_t> lignes;
        // Positions run from 1 to SelectionCount, so an empty selection gives an empty vector.
        for (std::int32_t i = 1; i <= liste.SelectionCount(); ++i)
            lignes.push_back(liste.SelectedRow(i));
        return lignes;
    }
    void Selectionner(const std::vector<std::int32_t>& lignes)
    {
        // Resetting first makes the selection exactly the given rows, added in the given order.
        liste.ResetSelection();
        for (std::int32_t ligne : lignes)
            liste.AddToSelection(ligne);
    }

    // The middle of a cell, client coordinates; data row n is grid row n.
    QPoint Centre(std::int32_t col, std::int32_t row) const
    {
        const platform::TRect r = liste.CellRect(col, row);
        // Integer midpoint: a cell spanning 60 to 120 gives 90.
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    void Souris(QEvent::Type type, QPoint p, Qt::MouseButton bouton, Qt::MouseButtons boutons,
                Qt::KeyboardModifiers touches = Qt::NoModifier)
    {
        // Mouse events go to the client widget, with the global position mapped from the client
        // coordinates.
        QWidget* client = liste.Client();
        QMouseEvent evenement(type, QPointF(p), QPointF(client->mapToGlobal(p)), bouton, boutons, touches);
        QApplication::sendEvent(client, &evenement);
    }
    void Appuyer(QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier, Qt::MouseButton bouton = Qt::LeftButton)
    {
        Souris(QEvent::MouseButtonPress, p, bouton, bouton, touches);
    }
    void Bouger(QPoint p, Qt::MouseButtons boutons = Qt::LeftButton, Qt::KeyboardModifiers touches = Qt::NoModifier)
    {
        Souris(QEvent::MouseMove, p, Qt::NoButton, boutons, touches);
    }
    void Relacher(QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier, Qt::MouseButton bouton = Qt::LeftButton,
                  Qt::MouseButtons restants = Qt::NoButton)
    {
        // restants are the buttons still held after this release; by default none.
        Souris(QEvent::MouseButtonRelease, p, bouton, restants, touches);
    }
    void Cliquer(QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier, Qt::MouseButton bouton = Qt::LeftButton)
    {
        Appuyer(p, touches, bouton);
        Relacher(p, touches, bouton);
    }
    // What Qt delivers for a double click: press, release, double click,
    // release.
    void DoubleCliquer(QPoint p)
    {
        Cliquer(p);
        Souris(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Relacher(p);
    }

    void Molette(QWidget* cible, int crans)
    {
        const QPointF p(cible->width() / 2.0, cible->height() / 2.0);
        // Each notch is 120 units of vertical angle delta, so crans = -2 sends -240.
        QWheelEvent evenement(p, cible->mapToGlobal(p), QPoint(), QPoint(0, crans * 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(cible, &evenement);
    }

    void Touche(int touche, Qt::KeyboardModifiers touches = Qt::NoModifier, const QString& texte = QString())
    {
        // Press then release, both sent to the list itself and not its client; navigation keys
        // pass an empty text.
        QKeyEvent appui(QEvent::KeyPress, touche, touches, texte);
        QApplication::sendEvent(&liste, &appui);
        QKeyEvent relache(QEvent::KeyRelease, touche, touches, texte);
        QApplication::sendEvent(&liste, &relache);
    }
};

} // namespace orvane::essai
