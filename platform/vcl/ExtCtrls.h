#pragma once
// Timers.
#include "Component.h"

class QTimer;

class TTimer : public TComponent {
    VL_CLASS(TTimer)
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; 0 stops the timer.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    TNotifyEvent OnTimer;

    void Loaded() override;

private:
    void UpdateTimer();
    QTimer *FTimer;
    bool FEnabled = true;
    unsigned FInterval = 1000;
};
