#pragma once
// The pick-list dialog. Waiting for the data views issue, which builds the list dialog whole (its
// title form, grid, search and sizing): here only what the recorder and its template editor call,
// with a plain modal list box in place of the dialog form.
#include "platform/rtl/Component.h"

#include <memory>
#include <vector>

class TControl;
class TFont;

class TVelmListDlgItem : public TObject {
public:
    QString Display;
    TObject *Data = nullptr;   // not owned
};

class TVelmListDlg : public TComponent {
    VL_CLASS(TVelmListDlg)
    explicit TVelmListDlg(TComponent *AOwner = nullptr);
    ~TVelmListDlg() override;

    bool Sorted = true;
    TFont *GridFont() const { return FGridFont.get(); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int Value) { FSelectedIndex = Value; }
    int VisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(int Value) { FVisibleItems = Value; }
    // Appended, or inserted in order when Sorted; the item's index.
    int Add(const QString &Text, TObject *Data = nullptr);
    int Count() const { return int(FItems.size()); }
    TVelmListDlgItem *GetItem(int Index) const;
    // Shows the list at AControl; the chosen index, or -1 when the list was closed without a choice.
    int Execute(TControl *AControl, int Width = 0, int RowHeight = 0);

private:
    std::vector<std::unique_ptr<TVelmListDlgItem>> FItems;
    std::unique_ptr<TFont> FGridFont;
    QString FCaption;
    int FSelectedIndex = -1;
    int FVisibleItems = 5;
};
