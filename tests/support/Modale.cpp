/*
 * Keeps offscreen GUI tests from hanging on modal windows and nested event loops. A Garde arms a
 * one-shot timer on construction. On the first timeout it fails the test, runs the wait's own
 * escape and closes modal windows; on a second timeout, SursisMs later, it makes every loop quit.
 * The file-level flag BouclesArretees records that last step, and RemettreLesBoucles undoes it
 * between tests. Scenario and RepondeurModal poll every IntervalleSondeMs, each act from a queued
 * zero-delay call so the action runs inside whatever loop is current, and each keeps a Garde for
 * its wait.
 */
#include "support/Modale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QThread>

namespace orvane::test {

namespace {

// What a watchdog leaves to the way out of the wait before it ends every
// loop.
constexpr int SursisMs = 1000;
// Polling period shared by Scenario, Jouer and RepondeurModal.
constexpr int IntervalleSondeMs = 5;

// Set by a second expiry; RemettreLesBoucles checks and clears it.
bool BouclesArretees = false;

// Each pass takes the window now on top. A dialog is ended as its class
// would be, whatever its own done() does; a window that will not close is
// hidden.
void FermerLesModales()
{
    // The 100-pass cap keeps a window that reopens itself from looping forever.
    for (int Passe = 0; Passe < 100; ++Passe) {
        // A QPointer, because done() or close() may delete the window.
        const QPointer<QWidget> Modale = QApplication::activeModalWidget();
        if (Modale.isNull())
            return;
        if (auto* Dialogue = qobject_cast<QDialog*>(Modale.data()))
            Dialogue->QDialog::done(QDialog::Rejected);
        else
            Modale->close();
        // Modale is null here if closing deleted it.
        if (Modale && Modale->isVisible())
            Modale->hide();
    }
}

} // namespace

QWidget* ModaleOuverte()
{
    QWidget* Modale = QApplication::activeModalWidget();
    return Modale != nullptr && Modale->isVisible() ? Modale : nullptr;
}

// ---------------------------------------------------------------------------

Garde::Garde(std::function<std::string()> Attente, int LimiteMs, std::function<void()> Debloquer)
    : FAttente(std::move(Attente)), FDebloquer(std::move(Debloquer)), FLimiteMs(LimiteMs)
{
    FMinuterie.setSingleShot(true);
    // The timer is a member, so it dies with the object and cannot fire into a destroyed Garde.
    QObject::connect(&FMinuterie, &QTimer::timeout, [this] { Expirer(); });
    FMinuterie.start(LimiteMs);
}

Garde::Garde(std::string Attente, int LimiteMs, std::function<void()> Debloquer)
    : Garde([Attente = std::move(Attente)] { return Attente; }, LimiteMs, std::move(Debloquer))
{
}

Garde::~Garde()
{
    *FVivante = false;
}

void Garde::Expirer()
{
    if (FExpiree) {
        // The way out did not end the wait: only the end of every loop does.
        BouclesArretees = true;
        // Exiting every running loop, as opposed to the one in which the watchdog happened to
        // fire.
        QCoreApplication::exit(1);
        return;
    }
    FExpiree = true;
    ADD_FAILURE() << "still waiting after " << FLimiteMs << " ms: " << FAttente();
    // Rearms the timer, so a wait still going after SursisMs reaches the branch above.
    FMinuterie.start(SursisMs);
    // Copied first: Debloquer or closing windows may destroy this Garde, after which no member may
    // be touched.
    const std::shared_ptr<bool> Vivante = FVivante;
    if (FDebloquer)
        FDebloquer();
    if (*Vivante)
        FermerLesModales();
}

void RemettreLesBoucles()
{
    // loopLevel above 0 means a loop is still running, so exec here would nest inside it.
    if (!BouclesArretees || QThread::currentThread()->loopLevel() > 0)
        return;
    BouclesArretees = false;
    // The application's own loop clears the request to quit as it ends.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    // exec clears the quit request and enters; the queued exit(0) then leaves it at once.
    QCoreApplication::exec();
}

// ---------------------------------------------------------------------------

Scenario::Scenario(std::vector<Etape> Etapes, int LimiteMs, std::function<void()> Debloquer)
    : FEtapes(std::move(Etapes)),
      FGarde(
          [this] {
              // With 3 steps and FFaites at 1 the wait reads "step 2 of 3 to be ready" and names
              // step 2.
              if (FFaites < FEtapes.size())
                  return "the operator, for step " + std::to_string(FFaites + 1) + " of " +
                         std::to_string(FEtapes.size()) + " to be ready: " + FEtapes[FFaites].Nom;
              return "the program, after the operator's last step" +
                     (FEtapes.empty() ? std::string() : ": " + FEtapes.back().Nom);
          },
          LimiteMs,
          [this, Debloquer = std::move(Debloquer)] {
              // Nothing more is played, so that the loop playing it ends.
              FEtapes.resize(FFaites);
              // Clearing FEnCours as well lets Termine become true, so Jouer's loop ends.
              FEnCours = false;
              if (Debloquer)
                  Debloquer();
          })
{
    QObject::connect(&FSonde, &QTimer::timeout, [this] { Sonder(); });
    FSonde.start(IntervalleSondeMs);
}

void Scenario::Sonder()
{
    // One step at a time: none while a queued step is pending, past the end, or before its
    // condition holds.
    if (FEnCours || FFaites >= FEtapes.size() || !FEtapes[FFaites].Pret())
        return;
    FEnCours = true;
    // Counted as begun now, so Termine stays false only through FEnCours until the queued call
    // runs.
    const std::size_t i = FFaites++;
    // Using FSonde as context drops the call if the scenario is destroyed first.
    QTimer::singleShot(0, &FSonde, [this, i] {
        FEnCours = false;
        if (FGarde.Expiree())
            return;
        // The condition may have gone meanwhile: the step waits again.
        if (!FEtapes[i].Pret()) {
            // Rewinds the count, so the next poll tries the same step again.
            FFaites = i;
            return;
        }
        FEtapes[i].Faire();
    });
}

// For example, Quoi "save" with two actions gives steps "save, action 1" and "save, action 2",
// both with the same Pret.
std::vector<Scenario::Etape> Scenario::Suite(const std::string& Quoi, const std::function<bool()>& Pret,
                                             std::vector<std::function<void()>> Actions)
{
    std::vector<Etape> Etapes;
    for (std::size_t i = 0; i < Actions.size(); ++i)
        Etapes.push_back({Quoi + ", action " + std::to_string(i + 1), Pret, std::move(Actions[i])});
    return Etapes;
}

bool Jouer(const Scenario& S)
{
    QEventLoop Boucle;
    QTimer Sonde;
    // Polls instead of being told, since Scenario signals nothing when it ends.
    QObject::connect(&Sonde, &QTimer::timeout, &Boucle, [&] {
        if (S.Termine())
            Boucle.quit();
    });
    Sonde.start(IntervalleSondeMs);
    Boucle.exec();
    // False when the watchdog stopped the scenario, even though Termine then holds.
    return S.Termine() && !S.Expire();
}

// ---------------------------------------------------------------------------

RepondeurModal::RepondeurModal(std::string Attente, const QMetaObject& Type, std::function<void(QWidget*)> Repondre,
                               int LimiteMs)
    : FAttente(std::move(Attente)), FType(Type), FRepondre(std::move(Repondre)), FLimiteMs(LimiteMs)
{
    QObject::connect(&FSonde, &QTimer::timeout, this, [this] { Sonder(); });
    FSonde.start(IntervalleSondeMs);
}

RepondeurModal::~RepondeurModal()
{
    // Stopped first so no poll adds a window while the filters are being removed.
    FSonde.stop();
    for (const Surveillee& S : FSurveillees)
        if (S.Fenetre)
            S.Fenetre->removeEventFilter(this);
}

void RepondeurModal::Sonder()
{
    QWidget* Modale = ModaleOuverte();
    // cast is non-null only when the window's class is FType's or inherits it.
    if (Modale == nullptr || FEnCours || FType.cast(Modale) == nullptr)
        return;
    for (const Surveillee& S : FSurveillees)
        if (S.Fenetre == Modale)
            return; // answered, and not hidden since
    const QPointer<QWidget> Fenetre(Modale);
    Modale->installEventFilter(this);
    // One Garde per window: a window still up after FLimiteMs fails the test.
    FSurveillees.push_back({Fenetre, std::make_unique<Garde>(FAttente, FLimiteMs)});
    FEnCours = true;
    QTimer::singleShot(0, &FSonde, [this, Fenetre] {
        FEnCours = false;
        // The window may have been deleted or hidden before this queued call runs.
        if (FRepondre && Fenetre && Fenetre->isVisible()) {
            ++FReponses;
            FRepondre(Fenetre);
        }
    });
}

bool RepondeurModal::eventFilter(QObject* Objet, QEvent* Evenement)
{
    // Hiding ends the watch and destroys its Garde; if the same window shows again, it is answered
    // anew.
    if (Evenement->type() == QEvent::Hide) {
        Objet->removeEventFilter(this);
        // Also drops entries whose window was deleted.
        std::erase_if(FSurveillees,
                      [Objet](const Surveillee& S) { return S.Fenetre.isNull() || S.Fenetre == Objet; });
    }
    // Returning false lets the event still reach the window.
    return false;
}

} // namespace orvane::test
