#include "core/VelmCtrl32Global.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "forms/VelmMultiLangDlg.h"

#include <algorithm>

// ---- TVelmButtonList

TVelmButtonList::~TVelmButtonList() = default;

void TVelmButtonList::Add(TButton *AButton, bool AEnabled)
{
    if (FCount >= MaxEntries)
        throw ERangeError(QStringLiteral("Range check error"));
    if (FCount == FCapacity) {
        const int NewCapacity = FCapacity + 16;
        auto NewArray = std::make_unique<TVelmButtonInfo[]>(NewCapacity);
        std::copy(FArray.get(), FArray.get() + FCount, NewArray.get());
        FArray = std::move(NewArray);
        FCapacity = uint16_t(NewCapacity);
    }
    FArray[FCount] = {AButton, AEnabled};
    ++FCount;
}

static void CheckButtonIndex(int Index)
{
    if (Index < 0)
        throw ERangeError(QStringLiteral("Range check error"));
}

TButton *TVelmButtonList::GetButton(int Index) const
{
    CheckButtonIndex(Index);
    return Index < FCount ? FArray[Index].Button : nullptr;
}

bool TVelmButtonList::GetEnabled(int Index) const
{
    CheckButtonIndex(Index);
    return Index < FCount && FArray[Index].Enabled;
}

void TVelmButtonList::SetEnabled(int Index, bool Value)
{
    CheckButtonIndex(Index);
    if (Index < FCount)
        FArray[Index].Enabled = Value;
}

void TVelmButtonList::Forget(const TComponent *AButton)
{
    for (int I = 0; I < FCount; ++I)
        if (FArray[I].Button && static_cast<const TComponent *>(FArray[I].Button) == AButton)
            FArray[I].Button = nullptr;
}

// ---- TCstParsingTokens

TCstParsingTokens *CstParsingTokens = nullptr;

static QString TokenName(const QString &AItem, bool Mark)
{
    return Mark ? QStringLiteral("<<") + AItem + QStringLiteral(">>") : AItem;
}

TCstParsingTokens::TCstParsingTokens() : FItems(std::make_unique<TStringList>()) {}

TCstParsingTokens::~TCstParsingTokens() = default;

void TCstParsingTokens::Add(const QString &AItem, const QString &AValue, bool Mark)
{
    const QString Name = TokenName(AItem, Mark);
    if (FItems->IndexOfName(Name) >= 0)
        throw Exception(QStringLiteral("TCstParsingTokens.Add: Item already exists!"));
    FItems->Add(Name + u'=' + AValue);
}

void TCstParsingTokens::Del(const QString &AItem, bool Mark)
{
    const int I = FItems->IndexOfName(TokenName(AItem, Mark));
    if (I >= 0)
        FItems->Delete(I);
}

QString TCstParsingTokens::GetItemValue(const QString &AItem) const
{
    return FItems->Values(AItem);
}

void TCstParsingTokens::SetItemValue(const QString &AItem, const QString &AValue)
{
    if (FItems->IndexOfName(AItem) < 0)
        FItems->Add(AItem + u'=' + AValue);
    else
        FItems->SetValues(AItem, AValue);
}

QString TCstParsingTokens::GetItems(int Index) const
{
    return Index >= 0 && Index < FItems->Count() ? FItems->Names(Index) : QString();
}

void TCstParsingTokens::ReplaceTokens(QString &ATarget)
{
    if (!CstParsingTokens)
        return;
    const TStringList &L = *CstParsingTokens->FItems;
    for (int I = 0; I < L.Count(); ++I)
        ATarget = StringReplace(ATarget, L.Names(I), L.ValueFromIndex(I), rfReplaceAll | rfIgnoreCase);
}

void InitializeVelmCtrl32Global()
{
    if (!CstParsingTokens)
        CstParsingTokens = new TCstParsingTokens;
}

void FinalizeVelmCtrl32Global()
{
    delete CstParsingTokens;
    CstParsingTokens = nullptr;
}

// ---- message wrappers, cursor, properties

bool ConfirmYesNo(const QString &Msg)
{
    return VelmMessageDlg(Msg, {}, mtConfirmation, {mbYes, mbNo}, mbYes, 0) == mrYes;
}

void ShowError(const QString &Msg)
{
    VelmMessageDlg(Msg, {}, mtError, {mbCancel}, mbCancel, 0);
}

void ShowMessageAndAbort(const QString &Msg)
{
    Application->MessageBox(Msg, Application->Title(), MB_OK);
    throw EAbort(QString());
}

void ShowWaitText(const QString &) {}

void HideWaitText() {}

void HourglassOn()
{
    Screen->SetCursor(crHourGlass);
}

void HourglassOff()
{
    Screen->SetCursor(crDefault);
}

bool SetObjectPropByName(TObject *Obj, const QString &PropName, TObject *Value)
{
    if (!FindPropInfo(Obj, PropName))
        return true;
    try {
        SetObjectProp(Obj, PropName, Value);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

void CompleteDateText(QString &Text, uint16_t DefaultYear, uint16_t DefaultMonth)
{
    const QChar Sep = FormatSettings.DateSeparator;
    const QString S = Trim(Text);
    // the time part sits at a fixed place: a masked date-time edit keeps blanks inside its date
    const QString Time = S.size() > 10 ? S.mid(10, 6) : QString();
    if (QString(S).remove(Sep).remove(u' ').isEmpty()) {
        Text.clear();
        return;
    }
    if (S.startsWith(Sep))
        return;
    const qsizetype P1 = S.indexOf(Sep);
    const QString Day = Trim(P1 < 0 ? S : S.left(P1));
    QString Rest = P1 < 0 ? QString() : S.mid(P1 + 1);
    const qsizetype P2 = Rest.indexOf(Sep);
    QString Month = Trim(P2 < 0 ? Rest : Rest.left(P2));
    Rest = P2 < 0 ? QString() : Rest.mid(P2 + 1);
    if (Month.isEmpty())
        Month = QString::number(DefaultMonth);
    if (Month.size() == 1)
        Month.prepend(u'0');
    const QString Year = Rest.isEmpty() || Rest.contains(u' ') ? QString::number(DefaultYear) : Rest;
    Text = Day + Sep + Month + Sep + Year + Time;
}
