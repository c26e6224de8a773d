#pragma once

// Waits on modal windows and nested event loops that cannot hang a suite.
// Offscreen nobody answers a box: a test answers it, and a watchdog fails
// the test and unwinds every wait when the answer does not come.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// How long a watched wait may last: far beyond what any of the suites' waits
// takes under the sanitizers on a busy machine, far below the time CTest
// gives a whole suite.
inline constexpr int AttenteMaximaleMs = 10000;

// The modal window up now (the application's active modal widget, once it
// is shown), or nullptr.
QWidget* ModaleOuverte();

// A watchdog over a wait, which is the object's life. When the object still
// lives after LimiteMs of event loop, it fails the test naming the wait,
// then ends it: Debloquer first (this wait's own way out, when it has one),
// then every modal window closes, and a second later, if the wait goes on,
// every event loop of the thread is told to end. From then on a loop returns
// at once, until the test is over.
class Garde {
public:
    explicit Garde(std::function<std::string()> Attente, int LimiteMs = AttenteMaximaleMs,
                   std::function<void()> Debloquer = {});
    explicit Garde(std::string Attente, int LimiteMs = AttenteMaximaleMs, std::function<void()> Debloquer = {});
    ~Garde();
    Garde(const Garde&) = delete;
    Garde& operator=(const Garde&) = delete;

    bool Expiree() const { return FExpiree; }

private:
    void Expirer();

    std::function<std::string()> FAttente;
    std::function<void()> FDebloquer;
    int FLimiteMs;
    bool FExpiree = false;
    // False once the object is gone: what it calls may free it.
    std::shared_ptr<bool> FVivante = std::make_shared<bool>(true);
    QTimer FMinuterie;
};

// Puts the event loops back after a watchdog told them to end. Only from the
// top level, where no loop runs: the suites' main does it after each test.
void RemettreLesBoucles();

// An operator's steps, run in turn from whatever event loop is running (a
// dialog's, a message box's, a list's, a nested loop of the program), each
// once its condition holds. A step's action runs from a fresh turn of the
// loop, so that an action that opens a loop of its own lets the next steps
// run inside it. Under a watchdog (see Garde) that names the step that
// waited and stops the scenario.
class Scenario {
public:
    struct Etape {
        std::string Nom;
        std::function<bool()> Pret;
        std::function<void()> Faire;
    };

    explicit Scenario(std::vector<Etape> Etapes, int LimiteMs = AttenteMaximaleMs,
                      std::function<void()> Debloquer = {});
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // Every step has begun.
    bool Termine() const { return FFaites == FEtapes.size() && !FEnCours; }
    bool Expire() const { return FGarde.Expiree(); }

    // Steps that all wait for the same condition, named after Quoi and their
    // rank.
    static std::vector<Etape> Suite(const std::string& Quoi, const std::function<bool()>& Pret,
                                    std::vector<std::function<void()>> Actions);

private:
    void Sonder();

    std::vector<Etape> FEtapes;
    std::size_t FFaites = 0;
    bool FEnCours = false;
    QTimer FSonde;
    Garde FGarde;
};

// Runs the event loop until the scenario has played or its watchdog has
// stopped it; gives whether it played whole.
bool Jouer(const Scenario& S);

// Answers the modal windows of a type (Type's class or a subclass) shown
// while it lives, once each time one comes up: the answer runs from a fresh
// turn of the event loop, so that a window it opens is answered too. A
// window still up LimiteMs after it came fails the test, as a Garde does.
// Without an answer it only watches.
class RepondeurModal : private QObject {
public:
    RepondeurModal(std::string Attente, const QMetaObject& Type, std::function<void(QWidget*)> Repondre,
                   int LimiteMs = AttenteMaximaleMs);
    ~RepondeurModal() override;

    // How many windows it answered.
    int Reponses() const { return FReponses; }

private:
    struct Surveillee {
        QPointer<QWidget> Fenetre;
        std::unique_ptr<Garde> Chien;
    };

    void Sonder();
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

    std::string FAttente;
    const QMetaObject& FType;
    std::function<void(QWidget*)> FRepondre;
    int FLimiteMs;
    int FReponses = 0;
    bool FEnCours = false;
    std::vector<Surveillee> FSurveillees;
    QTimer FSonde;
};

} // namespace orvane::test
