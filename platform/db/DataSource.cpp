/*
 * Carries a dataset's events to its data-aware clients and their edit requests back up. An event
 * enters TDataSource::DataEvent, which passes it to the links and then calls the source's own
 * handlers; while the source is inactive, only deUpdateState gets through. A link moves its window
 * of records first and then calls its virtual methods, which TFieldDataLink overrides for a single
 * field. Dataset, source and links hold plain pointers to one another, so the setters and
 * destructors must keep both sides in step.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

// ---- data source ---------------------------------------------------------------------------

TDataSource::TDataSource(TComponent *AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    Destroying();
    // Each SetDataSource(nullptr) takes the link out of FLinks, which ends the loop.
    while (!FLinks.isEmpty())
        FLinks.first()->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet *Value)
{
    if (FDataSet == Value)
        return;
    if (FDataSet) {
        FDataSet->FDataSources.removeOne(this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FDataSources.append(this);
        FDataSet->FreeNotification(this);
    }
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FDataSet)
        SetDataSet(nullptr);
}

void TDataSource::SetEnabled(bool Value)
{
    FEnabled = Value;
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::Edit()
{
    // FState is dsInactive for a disabled source, so this does nothing then even if the dataset is
    // browsing.
    if (AutoEdit && FState == dsBrowse && FDataSet)
        FDataSet->Edit();
}

void TDataSource::NotifyLinks(TDataEvent Event, TField *Info)
{
    const QList<TDataLink *> links = FLinks;   // a link may leave while it is told
    for (TDataLink *l : links)
        if (FLinks.contains(l))
            l->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, TField *Info)
{
    if (Event == deUpdateState) {
        const TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
        if (state == FState)
            return;
        const TDataSetState prior = FState;
        // Set before the links are told, because TDataLink::UpdateState reads State() back.
        FState = state;
        NotifyLinks(deUpdateState, nullptr);
        if (!HasState(csDestroying)) {
            if (OnStateChange)
                OnStateChange(this);
            if (prior == dsInactive && OnDataChange)
                OnDataChange(this, nullptr);
        }
        return;
    }
    if (FState == dsInactive)
        return;
    NotifyLinks(Event, Info);
    switch (Event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, Info);
        break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---- data link -----------------------------------------------------------------------------

TDataLink::~TDataLink()
{
    // SetDataSource is not used here: the virtual calls it leads to would no longer reach the
    // derived class.
    if (FDataSource)
        FDataSource->FLinks.removeOne(this);
}

void TDataLink::SetDataSource(TDataSource *Value)
{
    if (FDataSource == Value)
        return;
    if (FDataSource)
        FDataSource->FLinks.removeOne(this);
    FDataSource = Value;
    if (FDataSource)
        FDataSource->FLinks.append(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    UpdateWindow();
    // Activity comes before editing, so that TFieldDataLink has its field when EditingChanged asks
    // CanModify. The state is read again afterwards, since ActiveChanged may have altered it.
    SetActive(FDataSource && FDataSource->State() != dsInactive);
    const TDataSetState st = FDataSource ? FDataSource->State() : dsInactive;
    SetEditing((st == dsEdit || st == dsInsert || st == dsSetKey) && !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    FFirstRecord = 0;
    UpdateWindow();
    ActiveChanged();
}

int TDataLink::UpdateWindow()
{
    const int old = FFirstRecord;
    TDataSet *ds = DataSet();
    if (!FActive || !ds || !ds->Active()) {
        FFirstRecord = 0;
        return -old;
    }
    const int current = ds->ShownPos();
    int first = FFirstRecord;
    // The window moves just far enough: with 5 records and first 0, current 7 gives first 3 and a
    // window of 3 to 7, and the result is 3. A current of -1 leaves first to the clamp, which
    // pulls it back when too few rows follow.
    if (current >= 0) {
        if (current < first)
            first = current;
        else if (current >= first + FBufferCount)
            first = current - FBufferCount + 1;
    }
    FFirstRecord = std::clamp(first, 0, std::max(0, ds->ShownCount() - FBufferCount));
    return FFirstRecord - old;
}

void TDataLink::SetBufferCount(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FBufferCount)
        return;
    // Returns the fields to the current record before the window changes, because a place in the
    // window is relative to FFirstRecord.
    SetActiveRecord(-1);
    FBufferCount = Value;
    UpdateWindow();
}

int TDataLink::ActiveRecord() const
{
    TDataSet *ds = DataSet();
    return FActive && ds && ds->Active() ? ds->ShownRecord() - FFirstRecord : 0;
}

void TDataLink::SetActiveRecord(int Value)
{
    TDataSet *ds = DataSet();
    if (FActive && ds && ds->Active())
        ds->SetShownRecord(Value < 0 ? -1 : FFirstRecord + Value);
}

void TDataLink::SetEditing(bool Value)
{
    if (FEditing == Value)
        return;
    FEditing = Value;
    EditingChanged();
}

bool TDataLink::Edit()
{
    // FEditing is not set here; it follows when the new state comes back through UpdateState.
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While the control writes its value, the field change this causes must not reload the
    // control; DataEvent checks the flag. It is cleared on an exception too, or later changes
    // would go unseen.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

int TDataLink::RecordCount() const
{
    TDataSet *ds = DataSet();
    if (!FActive || !ds || !ds->Active())
        return 0;
    return std::clamp(ds->ShownCount() - FFirstRecord, 0, FBufferCount);
}

void TDataLink::DataEvent(TDataEvent Event, TField *Info)
{
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    // Done before the dispatch, so the methods called see the new window.
    const int moved = UpdateWindow();
    switch (Event) {
    case deFieldChange: case deRecordChange:
        if (!FUpdating)
            RecordChanged(Info);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(moved); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(Info); break;
    default: break;
    }
}

// ---- field data link -----------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString &Value)
{
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    UpdateField();
}

void TFieldDataLink::UpdateField()
{
    // The name is kept while the link is inactive and looked up once it is active.
    TField *f = Active() && !FFieldName.isEmpty() ? DataSet()->FieldByName(FFieldName) : nullptr;
    if (f == FField)
        return;
    // Set first, because EditingChanged reaches CanModify, which reads it.
    FField = f;
    EditingChanged();
    RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    return FFieldEditing;
}

void TFieldDataLink::SetFieldEditing(bool Value)
{
    if (FFieldEditing == Value)
        return;
    FFieldEditing = Value;
    FModified = false;
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

// The qualified call is needed because TFieldDataLink declares its own Editing, which returns the
// flag being computed here.
void TFieldDataLink::EditingChanged() { SetFieldEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField *Field)
{
    if (Field && Field == FField && OnFocusControl) {
        bool focused = false;
        OnFocusControl(focused);
    }
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField *Field)
{
    if (!Field || Field == FField) {
        if (OnDataChange)
            OnDataChange(this);
        // Cleared after the handler, since filling the control may itself call Modified.
        FModified = false;
    }
}

void TFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    if (FField && OnUpdateData)
        OnUpdateData(this);
    // If OnUpdateData throws, this is not reached and the value stays marked as modified.
    FModified = false;
}
