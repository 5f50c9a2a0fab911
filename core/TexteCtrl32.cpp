/*
 * Creates the global MLCtrl32 and passes its texts to the listeners that keep copies. A listener
 * added before the module exists is only recorded and gets the texts when the initialisation runs
 * CopyDialogTexts. That function may be called only while MLCtrl32 exists.
 */
#include "core/TexteCtrl32.h"

#include "platform/rtl/TypInfo.h"
#include "core/VelmCtrl32Global.h"
#include "core/uCustomStrings.h"

#include <algorithm>
#include <vector>

TMLCtrl32 *MLCtrl32 = nullptr;

namespace {

std::vector<TDialogTextsListener> &DialogTextsListeners()
{
    // Made at first use, so a listener can register before this unit is initialised.
    static std::vector<TDialogTextsListener> Listeners;
    return Listeners;
}

}  // namespace

void AddDialogTextsListener(TDialogTextsListener Listener)
{
    std::vector<TDialogTextsListener> &Listeners = DialogTextsListeners();
    if (std::ranges::find(Listeners, Listener) == Listeners.end())
        Listeners.push_back(Listener);
    if (MLCtrl32)
        Listener(*MLCtrl32);
}

void RemoveDialogTextsListener(TDialogTextsListener Listener) { std::erase(DialogTextsListeners(), Listener); }

void CopyDialogTexts()
{
    for (TDialogTextsListener Listener : DialogTextsListeners())
        Listener(*MLCtrl32);
}

void InitializeTexteCtrl32()
{
    RegisterClass(TmlText::StaticClass());
    CreateTextModule(MLCtrl32);
    CopyDialogTexts();
}

void FinalizeTexteCtrl32()
{
    FreeTextModule(MLCtrl32);
}

#define VL_ITEM_BINDING(Name) .Field(#Name, &TMLCtrl32::Name)
VL_BEGIN_CLASS(TMLCtrl32, TDataModule)
    VL_MLCTRL32_ITEMS(VL_ITEM_BINDING)
VL_END_CLASS
