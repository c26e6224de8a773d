#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace orvane {

// A timer with the behaviour of the class library's timer component
// (Interval, Enabled, OnTimer) and ticking that can be suspended and resumed
// in nested pairs: the connection layer suspends the server's timer for the
// whole of every transaction on the control file, and only the end of the
// outermost transaction lets it tick again.
//
// The underlying QTimer runs only while Interval is not 0, Enabled is true
// and OnTimer is assigned. An interval of 0 therefore means "stopped", never
// "fire on every loop pass" as a bare QTimer would. Every change that lets
// the timer run restarts it, so a resumed timer waits a full period.
class TZokTimer : public QObject {
public:
    using TNotifyEvent = std::function<void(TZokTimer* Sender)>;

    explicit TZokTimer(QObject* AOwner = nullptr);

    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t Valeur);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Valeur);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Evenement);

    void SuspendreTimer();
    void ReprendreTimer();

    std::int32_t NiveauSuspension() const { return FNiveauSuspension; }
    std::uint32_t IntervalleSauve() const { return FIntervalleSauve; }
    // Whether the system timer is running, i.e. ticks will come.
    bool Actif() const { return FTimer.isActive(); }

private:
    void MettreAJourTimer();

    QTimer FTimer;
    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
    std::int32_t FNiveauSuspension = 0;
    std::uint32_t FIntervalleSauve = 0;
};

} // namespace orvane
