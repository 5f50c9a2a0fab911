#include "dataviews/VelmEditMiniFilter.h"
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmDBFilter.h"
#include "dataviews/VelmDBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "platform/rtl/TypInfo.h"

#include <QFontMetrics>
#include <algorithm>
#include <string_view>

TEditMiniFilterForm *EditMiniFilterForm = nullptr;

namespace {
// The operator list's items: the room they leave around their text, and the smallest font they take.
constexpr int ItemTextMargin = 6;
constexpr int MinListFontPixels = 9;
}  // namespace

VL_BEGIN_CLASS(TEditMiniFilterForm, TVelmTitleForm)
    .Field("PDisplayName", &TEditMiniFilterForm::PDisplayName)
    .Field("VelmTouchButton2", &TEditMiniFilterForm::VelmTouchButton2)
    .Field("VelmTouchButton3", &TEditMiniFilterForm::VelmTouchButton3)
    .Field("Pozitie", &TEditMiniFilterForm::Pozitie)
    .Field("EEgal", &TEditMiniFilterForm::EEgal)
    .Field("EDiferit", &TEditMiniFilterForm::EDiferit)
    .Field("EMaiMare", &TEditMiniFilterForm::EMaiMare)
    .Field("EMaiMic", &TEditMiniFilterForm::EMaiMic)
    .Field("EStart", &TEditMiniFilterForm::EStart)
    .Field("EEnd", &TEditMiniFilterForm::EEnd)
    .Method("EditMiniFilterFormShow", &TEditMiniFilterForm::EditMiniFilterFormShow)
    .Method("PozitieChange", &TEditMiniFilterForm::PozitieChange)
    .Method("PozitieKeyPress", &TEditMiniFilterForm::PozitieKeyPress)
    .Method("aKeyPress", &TEditMiniFilterForm::aKeyPress)
    .Method("aKeyDown", &TEditMiniFilterForm::aKeyDown)
    .Method("VelmTitleFormCloseQuery", &TEditMiniFilterForm::VelmTitleFormCloseQuery)
VL_END_CLASS

namespace {

// The operators of each kind: their text and how the result is written from a (and b).
struct TOperator {
    TmlText *TMLCtrl32::*Item;
    const char *Pattern;   // "a", "a/", "!a", "=a", "!=a", "/a", "a/b", "d", "n"
};

QList<TOperator> OperatorsOf(int DataType)
{
    switch (DataType) {
    case 0:
        return {{&TMLCtrl32::mlContineTextul, "a"}, {&TMLCtrl32::mlIncepeCuTextul, "a/"}, {&TMLCtrl32::mlNuContineTextul, "!a"}};
    case 1:
        return {{&TMLCtrl32::mlEgalCu, "=a"}, {&TMLCtrl32::mlDiferitDe, "!=a"}, {&TMLCtrl32::mlMaiMareSauEgalCu, "a/"},
                {&TMLCtrl32::mlMaiMicSauEgalCu, "/a"}, {&TMLCtrl32::mlInIntervalul, "a/b"}};
    case 2:
        return {{&TMLCtrl32::mlEgalaCu, "a"}, {&TMLCtrl32::mlDiferitaDe, "!a"}, {&TMLCtrl32::mlIncepandCu, "a/"},
                {&TMLCtrl32::mlTerminandCu, "/a"}, {&TMLCtrl32::mlInIntervalul, "a/b"}};
    case 3:
        return {{&TMLCtrl32::mlCuValoareaDa, "d"}, {&TMLCtrl32::mlCuValoareaNu, "n"}};
    default:
        return {};
    }
}

}  // namespace

void TEditMiniFilterForm::EditMiniFilterFormShow(TObject *)
{
    TVelmActiveEdit *firsts[5] = {EEgal, EDiferit, EMaiMare, EMaiMic, EStart};
    for (int i = 0; i < 5; ++i) {
        ELine[i][0] = firsts[i];
        ELine[i][1] = nullptr;
    }
    ELine[4][1] = EEnd;
    Pozitie->Items()->Clear();
    for (const TOperator &op : OperatorsOf(DataType))
        Pozitie->Items()->Add((MLCtrl32->*op.Item)->Text());
    // every operator shows whole, each value edit beside its own: a smaller font where the widest
    // does not fit the list's width, a taller list where they do not fit its height
    const auto Widest = [this] {
        const QFontMetrics Metrics(ToQFont(*Pozitie->Font()));
        int W = 0;
        for (int i = 0; i < Pozitie->Items()->Count(); ++i)
            W = std::max(W, int(Metrics.horizontalAdvance(Pozitie->Items()->Strings(i).trimmed())));
        return W;
    };
    while (Widest() + ItemTextMargin > Pozitie->ClientWidth() && Pozitie->Font()->Height() < -MinListFontPixels)
        Pozitie->Font()->SetHeight(Pozitie->Font()->Height() + 1);
    if (const int Rows = Pozitie->Items()->Count(); Rows > 0) {
        const int RowHeight = Pozitie->ItemRect(0).height();
        if (Rows * RowHeight > Pozitie->ClientHeight())
            Pozitie->SetHeight(Pozitie->Height() - Pozitie->ClientHeight() + Rows * RowHeight);
        if (const int Bottom = Pozitie->Top() + Pozitie->Height(); Bottom > ClientHeight())
            SetClientHeight(Bottom);
        for (int i = 0; i < std::min(Rows, 5); ++i)
            for (TVelmActiveEdit *E : ELine[i])
                if (E)
                    E->SetTop(Pozitie->Top() + Pozitie->ItemRect(i).top() + (RowHeight - E->Height()) / 2);
    }
    Pozitie->SetItemIndex(0);
    PozitieChange(Pozitie);
    TWinControl *first = DataType == 3 ? static_cast<TWinControl *>(Pozitie) : EEgal;
    if (first->CanFocus())
        first->SetFocus();
}

void TEditMiniFilterForm::PozitieChange(TObject *)
{
    for (auto &line : ELine)
        if (line[0])
            line[0]->SetVisible(false);
    EEnd->SetVisible(false);
    const int i = Pozitie->ItemIndex();
    if (DataType == 3 || i < 0 || i > 4)
        return;
    if (ELine[i][0])
        ELine[i][0]->SetVisible(true);
    if (i == 4)
        EEnd->SetVisible(true);
}

void TEditMiniFilterForm::PozitieKeyPress(TObject *, QChar &Key)
{
    if (Key != QChar(13))
        return;
    const int i = Pozitie->ItemIndex();
    if (DataType == 3)
        SetModalResult(mrOk);
    else if (i >= 0 && i < 5 && ELine[i][0] && ELine[i][0]->CanFocus())
        ELine[i][0]->SetFocus();
}

void TEditMiniFilterForm::aKeyPress(TObject *Sender, QChar &Key)
{
    FilterKeyChar(DataType, Key);
    if (Key.isNull())
        return;
    auto *edit = dynamic_cast<TControl *>(Sender);
    if (Key == QChar(13)) {
        if (edit && edit->Tag > 0)
            SetModalResult(mrOk);
        else if (EEnd->CanFocus())
            EEnd->SetFocus();
    } else if (Key == QChar(27)) {
        SetModalResult(mrCancel);
    }
}

void TEditMiniFilterForm::aKeyDown(TObject *Sender, uint16_t &Key, TShiftState)
{
    auto *edit = dynamic_cast<TControl *>(Sender);
    const int tag = edit ? edit->Tag : -1;
    const auto focus = [](TWinControl *C) {
        if (C->CanFocus())
            C->SetFocus();
    };
    if (Key == VK_LEFT && tag == 1) {
        focus(Pozitie);
    } else if (Key == VK_LEFT && tag == 2) {
        focus(EStart);
    } else if (Key == VK_RIGHT && tag == 0) {
        focus(EEnd);
    } else if (Key == VK_UP || Key == VK_DOWN) {
        PostMessage(Pozitie->Handle(), WM_KEYDOWN, Key, 0);
        PostMessage(Pozitie->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    }
}

void TEditMiniFilterForm::VelmTitleFormCloseQuery(TObject *, bool &)
{
    Rezultat.clear();
    const int i = Pozitie->ItemIndex();
    const QList<TOperator> ops = OperatorsOf(DataType);
    if (ModalResult() != mrOk || i < 0 || i >= ops.size())
        return;
    const QString a = i < 5 && ELine[i][0] ? ELine[i][0]->Text() : QString();
    if (DataType < 3 && a.isEmpty())
        return;
    // the pattern's letters stand for the values; what the user typed is never read as a pattern
    Rezultat.clear();
    for (const char c : std::string_view(ops[i].Pattern)) {
        if (DataType == 3 || (c != 'a' && c != 'b' && c != '/'))
            Rezultat += QLatin1Char(c);
        else if (c == 'a')
            Rezultat += a;
        else if (c == 'b')
            Rezultat += EEnd->Text();
        else
            Rezultat += FilterRangeSeparator;
    }
}

void EditMiniFilterCell(TVelmStringGrid *Grid, const QString &Caption, int DataType)
{
    struct Cleanup {
        TVelmStringGrid *Grid;
        ~Cleanup()
        {
            delete EditMiniFilterForm;
            EditMiniFilterForm = nullptr;
            if (Grid && Grid->CanFocus())
                Grid->SetFocus();
        }
    } cleanup{Grid};
    EditMiniFilterForm = New<TEditMiniFilterForm>(Application);
    const QRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
    const QPoint at = Grid->ClientToScreen(QPoint(cell.left(), cell.top() + Grid->RowHeights(Grid->Row())));
    EditMiniFilterForm->SetLeft(at.x());
    EditMiniFilterForm->SetTop(at.y());
    EditMiniFilterForm->DataType = DataType;
    EditMiniFilterForm->PDisplayName->SetCaption(QStringLiteral("  ") + Caption);
    const QString result = EditMiniFilterForm->ShowModal() == mrOk ? EditMiniFilterForm->Rezultat : QString();
    if (result.isEmpty())
        return;
    const QString text = Grid->Cells(Grid->Col(), Grid->Row());
    Grid->SetCells(Grid->Col(), Grid->Row(), text + (text.isEmpty() ? QString() : QStringLiteral(";")) + result);
}
