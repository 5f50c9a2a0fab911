#include "dataviews/VelmListDlg.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>

TVelmListDlg::TVelmListDlg(TComponent *AOwner) : TComponent(AOwner), FGridFont(std::make_unique<TFont>()) {}

TVelmListDlg::~TVelmListDlg() = default;

int TVelmListDlg::Add(const QString &Text, TObject *Data)
{
    auto Item = std::make_unique<TVelmListDlgItem>();
    Item->Display = Text;
    Item->Data = Data;
    auto At = FItems.end();
    if (Sorted)
        At = std::upper_bound(FItems.begin(), FItems.end(), Text,
                              [](const QString &T, const auto &I) { return T.compare(I->Display, Qt::CaseInsensitive) < 0; });
    const int Index = int(At - FItems.begin());
    FItems.insert(At, std::move(Item));
    return Index;
}

TVelmListDlgItem *TVelmListDlg::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

int TVelmListDlg::Execute(TControl *AControl, int Width, int RowHeight)
{
    std::unique_ptr<TForm> F(CreateNew<TForm>(nullptr));
    F->SetName(QStringLiteral("VelmListDlgFrm"));
    F->SetCaption(FCaption);
    F->SetBorderStyle(bsToolWindow);
    auto *List = new TListBox(F.get());
    List->SetName(QStringLiteral("List"));
    List->SetParent(F.get());
    List->SetAlign(alClient);
    List->Font()->Assign(FGridFont.get());
    for (const auto &I : FItems)
        List->Items()->Add(I->Display);
    List->SetItemIndex(FSelectedIndex);
    const int Rows = std::max(1, std::min(FVisibleItems, Count()));
    F->SetClientWidth(Width > 0 ? Width : std::max(200, AControl ? AControl->Width() : 200));
    F->SetClientHeight(Rows * (RowHeight > 0 ? RowHeight : 18) + 4);
    if (AControl) {
        const QPoint P = AControl->ClientToScreen(QPoint(0, AControl->Height()));
        F->SetLeft(P.x());
        F->SetTop(P.y());
    }
    List->OnDblClick = [&F](TObject *) { F->SetModalResult(mrOk); };
    List->OnKeyDown = [&F](TObject *, uint16_t &Key, TShiftState) {
        if (Key == VK_RETURN)
            F->SetModalResult(mrOk);
        else if (Key == VK_ESCAPE)
            F->SetModalResult(mrCancel);
    };
    if (F->ShowModal() != mrOk)
        return -1;
    return List->ItemIndex();
}

VL_BEGIN_CLASS(TVelmListDlg, TComponent)
VL_END_CLASS
