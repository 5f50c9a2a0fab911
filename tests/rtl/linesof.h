#pragma once
#include "platform/rtl/Classes.h"

#include <QStringList>

// A list's lines, for comparing with a literal list in one check.
inline QStringList Lines(const TStrings &L)
{
    QStringList R;
    for (int I = 0; I < L.Count(); ++I)
        R << L[I];
    return R;
}
