#include "ExtCtrls.h"
#include "Controls_p.h"
#include "TypInfo.h"

#include <QTimer>

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner), FTimer(new QTimer)
{
    QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] {
        try {
            if (OnTimer)
                OnTimer(this);
        } catch (...) {
            HandleDispatchException(this);
        }
    });
}

TTimer::~TTimer()
{
    delete FTimer;
}

void TTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // OnTimer is bound after the properties while a resource is read: start once it is loaded
    if (FEnabled && FInterval > 0 && !HasState(csLoading))
        FTimer->start(int(FInterval));
    else
        FTimer->stop();
}

VL_BEGIN_CLASS(TTimer, TComponent)
    .Prop("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(qint64(true))
    .Prop("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(qint64(1000))
    .Event("OnTimer", &TTimer::OnTimer)
VL_END_CLASS
