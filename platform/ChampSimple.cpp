#include "platform/ChampSimple.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QStringDecoder>
#include <QValidator>

#include <algorithm>
#include <array>

namespace orvane::platform {

namespace {

// The characters Windows-1252 puts between 0x80 and 0x9F; the five codes it
// leaves undefined decode to control characters and stay out.
const std::array<char16_t, 32>& ExtensionsWindows1252()
{
    static const std::array<char16_t, 32> table = [] {
        std::array<char16_t, 32> t{};
        QStringDecoder decodeur("windows-1252");
        if (!decodeur.isValid())
            return t;
        for (int octet = 0x80; octet <= 0x9F; ++octet) {
            const char c = static_cast<char>(octet);
            const QString s = decodeur(QByteArrayView(&c, 1));
            if (s.size() == 1 && s.at(0).unicode() >= 0xA0)
                t[static_cast<std::size_t>(octet - 0x80)] = s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

bool Blanc(QChar c)
{
    return c == u' ' || c == u'\t';
}

// '*' for the password character, shown at once.
class StyleEtoiles : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retour) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, retour);
    }
};

} // namespace

bool CaractereSaisissable(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF))
        return true;
    if (u < 0x100)
        return false;
    const auto& extensions = ExtensionsWindows1252();
    return std::find(extensions.begin(), extensions.end(), u) != extensions.end();
}

QString FiltrerSaisie(const QString& avant, const QString& apres, int longueurMax, int& curseur)
{
    if (apres == avant)
        return apres;
    // The edit replaced what lies between the common start and the common end.
    const qsizetype plusCourt = std::min(avant.size(), apres.size());
    qsizetype debut = 0;
    while (debut < plusCourt && avant.at(debut) == apres.at(debut))
        ++debut;
    qsizetype fin = 0;
    while (fin < plusCourt - debut && avant.at(avant.size() - 1 - fin) == apres.at(apres.size() - 1 - fin))
        ++fin;
    const QString insere = apres.mid(debut, apres.size() - debut - fin);
    if (insere.isEmpty())
        return apres;

    QString garde;
    garde.reserve(insere.size());
    for (QChar c : insere)
        if (CaractereSaisissable(c))
            garde += c;
    const qsizetype autour = apres.size() - insere.size();
    garde.truncate(std::max<qsizetype>(0, longueurMax - autour));
    if (garde.isEmpty()) {
        curseur = static_cast<int>(std::min(debut, avant.size()));
        return avant;
    }
    if (garde.size() == insere.size())
        return apres;
    const qsizetype finInsertion = debut + insere.size();
    if (curseur >= finInsertion)
        curseur -= static_cast<int>(insere.size() - garde.size());
    else if (curseur > debut + garde.size())
        curseur = static_cast<int>(debut + garde.size());
    return apres.left(debut) + garde + apres.right(fin);
}

QString SansBlancs(const QString& texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && Blanc(texte.at(debut)))
        ++debut;
    while (fin > debut && Blanc(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

// Every change QLineEdit makes to the text passes here: typing, pasting
// (keys, context menu, middle button), dropping, undoing, input methods.
class ChampSimple::Filtre : public QValidator {
public:
    explicit Filtre(ChampSimple* champ) : QValidator(champ), champ_(champ) {}

    State validate(QString& texte, int& position) const override
    {
        if (!champ_->texteLibre_)
            texte = FiltrerSaisie(champ_->texteAdmis_, texte, champ_->longueurMax_, position);
        // Never Invalid: QLineEdit would keep an invalid text after an undo
        // and stop undoing refused changes from then on.
        return Acceptable;
    }

private:
    ChampSimple* champ_;
};

ChampSimple::ChampSimple(QWidget* parent) : QLineEdit(parent)
{
    auto* style = new StyleEtoiles;
    style->setParent(this);
    setStyle(style);
    setValidator(new Filtre(this));
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& texte) { texteAdmis_ = texte; });
    SetPolice(police_);
}

ChampSimple::~ChampSimple() = default;

void ChampSimple::SetLongueurMax(int longueur)
{
    longueurMax_ = std::clamp(longueur, 1, LongueurMaxPlafond);
}

void ChampSimple::SetMotDePasse(bool valeur)
{
    setEchoMode(valeur ? QLineEdit::Password : QLineEdit::Normal);
}

void ChampSimple::SetPolice(const TFont& police)
{
    police_ = police;
    setFont(police.VersQFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, VersQColor(police.Color()));
    setPalette(palette);
}

void ChampSimple::DefinirTexte(const QString& texte)
{
    texteLibre_ = true;
    setText(texte);
    texteLibre_ = false;
    texteAdmis_ = text();
    setCursorPosition(0);
    deselect();
}

bool ChampSimple::event(QEvent* evenement)
{
    if (evenement->type() == QEvent::ShortcutOverride) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Escape) {
            // The key then comes to the field as a key press; no shortcut fires.
            evenement->accept();
            return true;
        }
    }
    return QLineEdit::event(evenement);
}

void ChampSimple::keyPressEvent(QKeyEvent* evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken even when the field does nothing with it: a dialog's default
        // button must never see it.
        evenement->accept();
        ToucheEntree();
        return;
    case Qt::Key_Escape:
        evenement->accept();
        ToucheEchap();
        return;
    default:
        break;
    }
    // A refused character is dropped here, before QLineEdit replaces the
    // selection with it, so that a refusal changes nothing at all.
    const QString frappe = evenement->text();
    if (!isReadOnly() && !frappe.isEmpty() && frappe.at(0).isPrint()) {
        QString apres = text();
        const int debut = hasSelectedText() ? selectionStart() : cursorPosition();
        apres.replace(debut, hasSelectedText() ? selectedText().size() : 0, frappe);
        int curseur = debut + static_cast<int>(frappe.size());
        if (FiltrerSaisie(text(), apres, longueurMax_, curseur) == text()) {
            evenement->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(evenement);
    // A key the field has no use for (Shift alone, the arrows up and down,
    // the function keys) stops here, as in an edit control: passed on to
    // the list under the field, it would move the list and take the focus,
    // which ends the edit.
    evenement->accept();
}

void ChampSimple::focusInEvent(QFocusEvent* evenement)
{
    const int curseur = cursorPosition();
    const bool selection = hasSelectedText();
    QLineEdit::focusInEvent(evenement);
    if (selectionAuto_) {
        selectAll();
    } else if (!selection && hasSelectedText()) {
        // QLineEdit selects everything when the focus comes by Tab.
        deselect();
        setCursorPosition(curseur);
    }
}

void ChampSimple::focusOutEvent(QFocusEvent* evenement)
{
    QLineEdit::focusOutEvent(evenement);
    if (evenement->reason() != Qt::PopupFocusReason)
        PerteFocus();
}

} // namespace orvane::platform
