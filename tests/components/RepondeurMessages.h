#pragma once

// The program's message boxes answered as an operator would, for the suites
// of this folder and of the folders above it.

#include "components/VCLDialogue.h"
#include "support/Modale.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

namespace orvane::test {

// Answers every message box of the program shown while it lives, with the
// buttons given in turn (the last one again once they run out), and keeps
// their texts. A box without the button fails the test and is closed; a box
// the answer leaves up fails it too (see RepondeurModal).
class RepondeurMessages {
public:
    explicit RepondeurMessages(std::deque<TZokMsgButton> Boutons = {bmOK}, int LimiteMs = AttenteMaximaleMs)
        : FBoutons(std::move(Boutons)),
          FRepondeur(
              "a message box of the program", TZokMessageForm::staticMetaObject,
              [this](QWidget* Fenetre) { Repondre(static_cast<TZokMessageForm*>(Fenetre)); }, LimiteMs)
    {
    }

    QStringList Textes;

private:
    void Repondre(TZokMessageForm* Boite)
    {
        Textes.append(Boite->Message->Caption());
        const TZokMsgButton B = FBoutons.front();
        if (FBoutons.size() > 1)
            FBoutons.pop_front();
        if (TZokSpeedButton* Bouton = Boite->Bouton(B); Bouton && Bouton->isVisible()) {
            Bouton->Click();
        } else {
            ADD_FAILURE() << "the box has no button " << int(B) << ": " << Textes.back().toStdString();
            Boite->close();
        }
    }

    std::deque<TZokMsgButton> FBoutons;
    // Last: it stops answering before the rest goes.
    RepondeurModal FRepondeur;
};

} // namespace orvane::test
