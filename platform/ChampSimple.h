#pragma once

// Our single-line entry field, in place of the entry-field pack's simple
// field and its controller.
//
// What it does that QLineEdit does otherwise:
// - Setting the text (DefinirTexte) puts the caret at the start with nothing
//   selected; the focus selects the whole text only with SelectionAuto (a
//   Tab into a QLineEdit would select it all).
// - The maximum length holds for what is typed, pasted or dropped: an
//   insertion is cut to what fits and a text set by the program is never
//   cut (QLineEdit::setMaxLength would truncate it).
// - Only characters that Windows-1252 holds, from the space up, get in: the
//   text ends in single-byte records.
// - In password mode each character shows as '*'.
// - Enter and Escape are the field's before any shortcut or default button
//   sees them, and reach ToucheEntree and ToucheEchap.
// - No key pressed in the field goes on to its parent, even one the field
//   has no use for (Shift, the arrows up and down).
// - Losing the focus reaches PerteFocus, except to a pop-up (a context
//   menu), which leaves the field where it is.

#include "platform/Polices.h"

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace orvane::platform {

// The controller of entry fields: it names the command tables that map keys
// to the fields' commands. Our fields take their keys themselves, so it only
// keeps the tables' names and which are active.
class ControleurChamp : public QObject {
public:
    struct TableCommandes {
        QString Nom;
        bool Active = false;
        friend bool operator==(const TableCommandes&, const TableCommandes&) = default;
    };

    explicit ControleurChamp(QObject* parent = nullptr) : QObject(parent) {}

    std::vector<TableCommandes> Tables;
};

// Whether the character may be typed into a field: from the space up, and
// held by Windows-1252 (the euro sign is, a check mark is not).
bool CaractereSaisissable(QChar c);

// The text a field keeps when an edit turns `avant` into `apres`. The part
// the edit inserted loses the characters that may not be typed and is cut
// so that the whole stays within longueurMax; removals always pass. When
// nothing of the insertion is kept, the text stays `avant`. `curseur` (the
// caret in `apres`) is moved to match the text returned.
QString FiltrerSaisie(const QString& avant, const QString& apres, int longueurMax, int& curseur);

// The text without its leading and trailing blanks (spaces and tabs).
QString SansBlancs(const QString& texte);

class ChampSimple : public QLineEdit {
public:
    // The longest text the field takes from typing and pasting.
    static constexpr int LongueurMaxPlafond = 255;

    explicit ChampSimple(QWidget* parent = nullptr);
    ~ChampSimple() override;
    ChampSimple(const ChampSimple&) = delete;
    ChampSimple& operator=(const ChampSimple&) = delete;

    // 1 to LongueurMaxPlafond; other values are brought within.
    int LongueurMax() const { return longueurMax_; }
    void SetLongueurMax(int longueur);

    bool SelectionAuto() const { return selectionAuto_; }
    void SetSelectionAuto(bool valeur) { selectionAuto_ = valeur; }

    bool MotDePasse() const { return echoMode() == QLineEdit::Password; }
    void SetMotDePasse(bool valeur);

    bool AvecBord() const { return hasFrame(); }
    void SetAvecBord(bool valeur) { setFrame(valeur); }

    // The font and its colour.
    const TFont& Police() const { return police_; }
    void SetPolice(const TFont& police);

    // The controller the field answers to; not owned.
    ControleurChamp* Controleur() const { return controleur_; }
    void SetControleur(ControleurChamp* controleur) { controleur_ = controleur; }

    // The kind of data typed: 0 is text, the only kind our fields handle.
    std::uint8_t TypeDonnee = 0;

    // The whole text, whatever its length; caret at the start, nothing
    // selected.
    void DefinirTexte(const QString& texte);
    // The text without its leading and trailing blanks.
    QString Texte() const { return SansBlancs(text()); }

protected:
    // Enter and Escape, taken by the field; nothing by default.
    virtual void ToucheEntree() {}
    virtual void ToucheEchap() {}
    // The focus went to another control or window.
    virtual void PerteFocus() {}

    bool event(QEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void focusInEvent(QFocusEvent* evenement) override;
    void focusOutEvent(QFocusEvent* evenement) override;

private:
    class Filtre;
    friend class Filtre;

    int longueurMax_ = LongueurMaxPlafond;
    bool selectionAuto_ = false;
    bool texteLibre_ = false; // while the program sets the text
    QString texteAdmis_;      // the text as it stood before the change being checked
    TFont police_;
    ControleurChamp* controleur_ = nullptr;
};

} // namespace orvane::platform
