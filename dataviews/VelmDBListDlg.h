#pragma once
// The list dialog filled from a lookup dataset each time it opens: an integer code field and a
// display field, one row per record.
#include "dataviews/VelmListDlg.h"

#include "platform/db/DataSource.h"

class TVelmDBListDlgItem : public TVelmListDlgItem {
public:
    int64_t Cod = 0;   // the lookup code of the row
};

// A data link that reports its dataset's activation.
class TVelmDBLookupDataLink : public TDataLink {
public:
    TNotifyEvent OnActiveChanged;   // Sender: the link's dataset

protected:
    void ActiveChanged() override;
};

class TVelmDBListDlg : public TVelmListDlg {
    VL_CLASS(TVelmDBListDlg)
    explicit TVelmDBListDlg(TComponent *AOwner = nullptr);
    ~TVelmDBListDlg() override;

    QString LookupField;     // the integer code field
    QString LookupDisplay;   // the text field
    TDataSource *LookupSource() const { return FLookupSource; }
    void SetLookupSource(TDataSource *Value);

    int Execute(TControl *AControl = nullptr, int aWidth = 0, int aDefaultRowHeight = 0) override;
    int ExecutePoint(const QPoint &APoint) override;
    // The items made again from the lookup dataset (when the source, its dataset and the code
    // field are set); the dataset is left at its end.
    void FillFromLookup();

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void LookupActiveChanged(TObject *Sender);
    TDataSource *FLookupSource = nullptr;   // not owned
    std::unique_ptr<TVelmDBLookupDataLink> FDataSetState;
};
