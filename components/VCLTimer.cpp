#include "components/VCLTimer.h"

#include <algorithm>
#include <limits>

namespace orvane {

TZokTimer::TZokTimer(QObject* AOwner)
    : QObject(AOwner)
{
    FTimer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        // Copied first: the handler may replace or clear OnTimer.
        TNotifyEvent Evenement = FOnTimer;
        if (Evenement)
            Evenement(this);
    });
}

// As with the class library's timer, assigning the value already in force
// changes nothing: the running period is not restarted.
void TZokTimer::SetInterval(std::uint32_t Valeur)
{
    if (Valeur == FInterval)
        return;
    FInterval = Valeur;
    MettreAJourTimer();
}

void TZokTimer::SetEnabled(bool Valeur)
{
    if (Valeur == FEnabled)
        return;
    FEnabled = Valeur;
    MettreAJourTimer();
}

void TZokTimer::SetOnTimer(TNotifyEvent Evenement)
{
    FOnTimer = std::move(Evenement);
    MettreAJourTimer();
}

void TZokTimer::SuspendreTimer()
{
    if (FNiveauSuspension == 0) {
        FIntervalleSauve = FInterval;
        SetInterval(0);
    }
    ++FNiveauSuspension;
}

void TZokTimer::ReprendreTimer()
{
    if (FNiveauSuspension == 1)
        SetInterval(FIntervalleSauve);
    if (FNiveauSuspension > 0)
        --FNiveauSuspension;
}

void TZokTimer::MettreAJourTimer()
{
    FTimer.stop();
    if (FInterval != 0 && FEnabled && FOnTimer) {
        // QTimer takes a signed int; an interval beyond it would wrap negative.
        const auto Limite = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
        FTimer.start(static_cast<int>(std::min(FInterval, Limite)));
    }
}

} // namespace orvane
