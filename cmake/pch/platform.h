// The precompiled header of the system's code and its programs: the Qt and platform headers nearly
// every unit includes, read once per build instead of once per unit. The build puts it before
// every unit of those targets (VL_PCH, on by default); no source includes it, and each still
// includes what it uses, so the tree builds the same with VL_PCH=OFF. It is kept to what nearly all
// units need: a larger header costs every unit its loading, more than it saves the few that use
// the rest. The system's own headers stay out: a change in one of them then recompiles only the
// units that include it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
