#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace orvane {

// The wait pop-up a workstation shows while its connection request is
// waiting for the server's answer. While it is shown every other window of
// the program is disabled, so nothing else can be used meanwhile.
class TPatience2 : public QWidget {
public:
    // Owned by the application object when AOwner is null. The text is
    // centred vertically in the blue panel.
    TPatience2(QWidget* AOwner, const QString& Texte);
    ~TPatience2() override;

    static std::unique_ptr<TPatience2> CreerAvecTexte(QWidget* AOwner, const QString& Texte);

    QWidget* Panneau() const { return FPanneau; }
    QLabel* Image() const { return FImage; }
    QLabel* Texte() const { return FTexte; }

protected:
    void showEvent(QShowEvent* Evenement) override;
    void hideEvent(QHideEvent* Evenement) override;

private:
    void FormShow();
    void FormHide();

    QWidget* FPanneau = nullptr;
    QLabel* FImage = nullptr;
    QLabel* FTexte = nullptr;
    std::vector<QPointer<QWidget>> FFenetresDesactivees;
};

} // namespace orvane
