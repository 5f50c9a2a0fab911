#pragma once
// The record navigator of data-entry forms: a button toolbar bound through a data source to a
// master table. Clicks on its buttons become operations of the table's Net* protocol (save, cancel,
// edit, delete, append, next, previous) with the questions before changes are saved or dropped; the
// buttons follow the table's state, the rights of the view the record came from and the options.
#include "controls/VelmButtons.h"
#include "core/VelmDBTables.h"
#include "dataviews/VelmDBDataView.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Set.h"

#include <functional>
#include <memory>
#include <vector>

class TVelmCustomizer;

VL_ENUM(TVelmDBNavigatorOperation, nopCancel, nopDelete, nopAppend, nopEdit, nopPost, nopNext, nopPrev,
        nopCancelAppend)

using TVelmDBNavigatorOperationEvent = std::function<void(TComponent *Owner, TVelmDBNavigatorOperation op)>;
using TVelmDBNavigatorKeepAlive = std::function<void()>;

// A data link that tells of activation, data changes and editing changes through events.
class TVelmDBParentDataLink : public TDataLink {
public:
    TNotifyEvent FOnActiveChanged, FOnDataSetChanged, FOnEditingChanged;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
};

class TVelmDBNavigatorToolbar : public TVelmBtnToolbar {
    VL_CLASS(TVelmDBNavigatorToolbar)
    explicit TVelmDBNavigatorToolbar(TComponent *AOwner);
    ~TVelmDBNavigatorToolbar() override;
    // The customizers registered for the toolbar's own class are made here, once the object is whole.
    void AfterConstruction() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *Value);
    TVelmDBNavigateOptions NavigateOptions() const { return FNavigateOptions; }
    void SetNavigateOptions(TVelmDBNavigateOptions Value);
    TVelmDBNavigatorOperationEvent BeforeOperation, AfterOperation;

    // The bound master table; nil without a dataset, EInvalidCast for a dataset of another class.
    TVelmDBMasterTable *MasterTable() const;
    // The rights of the view the record came from: empty without one.
    TVelmDBEditMode ViewEditMode() const;

    void ClickMe(int Kind) override;
    virtual void ApplyCustomizers();
    virtual void ExecuteOperation(TVelmDBNavigatorOperation op);
    // Closes the master's details and, on a form, shows the browse layout and closes the form.
    void CloseForm();
    // The button layouts while editing and while browsing.
    void Edit();
    void View();
    // Drops the master table's changes without a question.
    void ForceCancel();
    void UpdateButtonStates();

    void AddCustomizer(TVelmCustomizer *obj);
    void RemoveCustomizer(TVelmCustomizer *obj);
    void RemoveAll(bool FreeThem);
    TVelmCustomizer *GetCustomizer(int Index) const;
    int CustomizerCount() const { return int(FCustomizers.size()); }

    bool eMesagerie = false;       // the parent form is the messaging form
    bool CancelAborted = false;    // the user refused the last discard
    bool FaraAddWiz = false;       // clicks write no recorder line
    TVelmDBNavigatorKeepAlive VL_ForceKeepAlive;

protected:
    void DataLinkActiveChanged(TObject *Sender);
    void DataLinkDataSetChanged(TObject *Sender);
    void DataLinkEditingChanged(TObject *Sender);
    void RecordClick(int Kind);

private:
    // While the application closes itself only closing (and saving on the messaging form) is left.
    void ClosingRule();
    // Edit stays off on a record whose "Anulat" or "Blocat" field is set.
    void LockedRecordRule();
    std::unique_ptr<TVelmDBParentDataLink> FDataLink;
    TVelmDBNavigateOptions FNavigateOptions{noEdit, noNavigate, noInsert};
    std::vector<TVelmCustomizer *> FCustomizers;   // owned by the toolbar unless removed
};

class TVelmDBDefNavigatorToolbar : public TVelmDBNavigatorToolbar {
    VL_CLASS(TVelmDBDefNavigatorToolbar)
    explicit TVelmDBDefNavigatorToolbar(TComponent *AOwner);
    // Lays the buttons out for the face picture of the buttons.
    void Loaded() override;
    void ClickMe(int Kind) override;
    void ApplyCustomizers() override;
    // A button freed elsewhere is forgotten.
    void Notification(TComponent *AComponent, TOperation Operation) override;

    TVelmGlassButton *BtnSave() const { return FBtnSave; }
    TVelmGlassButton *BtnEdit() const { return FBtnEdit; }
    TVelmGlassButton *BtnIesire() const { return FBtnIesire; }
    TVelmGlassButton *BtnRenunt() const { return FBtnRenunt; }
    TVelmGlassButton *BtnPrev() const { return FBtnPrev; }
    TVelmGlassButton *BtnAdd() const { return FBtnAdd; }
    TVelmGlassButton *BtnNext() const { return FBtnNext; }

protected:
    TVelmGlassButton *FBtnSave = nullptr;
    TVelmGlassButton *FBtnEdit = nullptr;
    TVelmGlassButton *FBtnIesire = nullptr;
    TVelmGlassButton *FBtnRenunt = nullptr;
    TVelmGlassButton *FBtnPrev = nullptr;
    TVelmGlassButton *FBtnAdd = nullptr;
    TVelmGlassButton *FBtnNext = nullptr;
};
