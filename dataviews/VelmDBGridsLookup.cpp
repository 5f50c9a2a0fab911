// A column's lookup: the text of the record its 64-bit key points to, the per-column cache the cells
// are painted from, and the lookup button that writes another key into the field.
#include "dataviews/VelmDBGrids.h"

#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"
#include "dataviews/VelmDBDataConnection.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBListDlg.h"
#include "platform/db/DataSource.h"
#include "controls/VelmDBTablesEdit.h"

namespace {

// The texts of the fields named in Names (";" between them) in the current record of DataSet,
// joined by Separator ("#": a line break).
QString JoinDisplayFields(const QString &Names, TDataSet *DataSet, const QString &Separator)
{
    // Takes the names off the front of rest one by one. "CODE; ;NAME" with the separator "-" and a
    // record holding 7 and Bolt gives "7-Bolt": the blank name is skipped without a joiner. A
    // field whose text is empty still gets its joiner, since first follows the names and not the
    // texts.
    QString result, rest = Names;
    const QString joiner = Separator == u"#" ? QStringLiteral("\r") : Separator;
    bool first = true;
    while (!rest.isEmpty()) {
        const qsizetype semi = rest.indexOf(u';');
        const QString name = (semi < 0 ? rest : rest.left(semi)).trimmed();
        // What follows the semicolon is kept to 255 characters; names beyond that are not read.
        rest = semi < 0 ? QString() : rest.mid(semi + 1).trimmed().left(255);
        if (name.isEmpty())
            continue;
        const QString text = DataSet->FieldByName(name)->AsString();
        result += first ? text : joiner + text;
        first = false;
    }
    return result;
}

bool CurrentRecordHasKey(TDataSet *DataSet, const QString &Field, int64_t Key)
{
    // The order of the tests matters: a closed or empty set answers False before a field is
    // touched, even for Key 0.
    return DataSet->Active() && !DataSet->IsEmpty() && DataSet->FieldByName(Field)->AsLargeInt() == Key;
}

// Puts DataSet on the record whose Field holds Key.
bool FindLookupKey(TDataSet *DataSet, const QString &Field, int64_t Key)
{
    if (!DataSet || !DataSet->Active() || Field.isEmpty())
        return false;
    // Trying the current record first spares a search when the same key is asked for again.
    // Otherwise Locate moves the cursor, and the callers read their texts from the record it lands
    // on.
    if (CurrentRecordHasKey(DataSet, Field, Key))
        return true;
    return DataSet->Locate(Field, QVariant::fromValue<qint64>(Key));
}

QString Missing(int64_t Key) { return QStringLiteral("Cod inexistent: ") + QString::number(Key); }

}  // namespace

void TVelmDBColumn::CreateLookupLinks()
{
    // FLookupLink holds the source the texts come from, FFieldLink the column's own field in the
    // grid's data. Both handlers below hold this, so FreeLookup must take them off before the
    // column goes.
    FLookupLink = std::make_unique<TDataLink>();
    FFieldLink = std::make_unique<TFieldDataLink>();
    FFieldLink->OnActiveChange = [this](TObject *) { FieldLinkActiveChanged(); };
    FFieldLink->OnDataChange = [this](TObject *) {
        // the key follows the record; its text is looked up when a cell or the button asks
        if (TField *F = FFieldLink->Field())
            FKeyValue = F->IsNull() ? 0 : F->AsLargeInt();
    };
}

void TVelmDBColumn::FreeLookup()
{
    // the links leave their sources as they go: nothing of the column may answer that any more
    if (FFieldLink) {
        FFieldLink->OnActiveChange = nullptr;
        FFieldLink->OnDataChange = nullptr;
    }
    FLookupLink.reset();
    FFieldLink.reset();
    FLookupCache.clear();
    // The pointer is cleared so that GetListDialog builds a new dialog if one is asked for again.
    delete FListDlg;
    FListDlg = nullptr;
}

TDataSource *TVelmDBColumn::LookupSource() const { return FLookupLink ? FLookupLink->DataSource() : nullptr; }

void TVelmDBColumn::SetLookupSource(TDataSource *Value)
{
    // LookupSource answers null while there are no links, but a new source goes straight into
    // FLookupLink, so CreateLookupLinks must have run before a non-null source is set.
    if (Value == LookupSource())
        return;
    FLookupLink->SetDataSource(Value);
    // Lets PrepareLookupDataSet open and sort the new source's set in its turn.
    FAlreadyChecked = false;
    ClearLookupCache();
    UpdateFieldLink();
    Changed(false);
}

void TVelmDBColumn::SetLookupField(const QString &Value)
{
    const QString v = Value.toUpper();
    if (v == FLookupField)
        return;
    FLookupField = v;
    // The cached texts were found through the former key field.
    ClearLookupCache();
    Changed(false);
}

void TVelmDBColumn::SetLookupDisplay(const QString &Value)
{
    const QString v = Value.trimmed().toUpper();
    if (v == FLookupDisplay)
        return;
    FLookupDisplay = v;
    RefreshLookupText();
    Changed(false);
}

bool TVelmDBColumn::IsLookupBtn() const
{
    // The lookup button style alone is not enough: there must be a source with a key field, or an
    // ExternalMemTable. Editing, the field link and the lookup text all depend on this answer.
    return FButtonStyle == cbsLookupOnly && ((LookupSource() && !FLookupField.isEmpty()) || ExternalMemTable);
}

void TVelmDBColumn::SetKeyValue(int64_t Value)
{
    // Only the column's key and text change here. The value reaches the field later, when Edit or
    // ApplyLookupChoice calls SetAsLargeInt and UpdateRecord.
    if (FFieldLink && FFieldLink->Editing())
        FFieldLink->Modified();
    FKeyValue = Value;
    RefreshLookupText();
}

void TVelmDBColumn::RefreshLookupText()
{
    // When the column is no lookup button, FLookupText keeps its former text. The call also sets
    // FKeyNotFound on the paths that search, which GetFieldLookupText relies on.
    if (IsLookupBtn())
        FLookupText = GetLookupText(FKeyValue);
}

void TVelmDBColumn::UpdateFieldLink()
{
    // The link is made once: with a field name already in place, later calls change nothing.
    if (!IsLookupBtn() || !FFieldLink || !FFieldLink->FieldName().isEmpty())
        return;
    TVelmDBCustomGrid *g = VelmGrid();
    FFieldLink->SetDataSource(g ? g->DataSource() : nullptr);
    FFieldLink->SetFieldName(FieldName());
}

void TVelmDBColumn::FieldLinkActiveChanged()
{
    if (!FFieldLink->Active())
        if (TField *F = Field())
            F->OnGetText = nullptr;
    if (!IsLookupBtn() || FLookupStyle != lcsDialog)
        return;
    TDataSet *Lookup = LookupDataSet();
    TDataSet *Own = FFieldLink->DataSet();
    if (!Lookup || !Own || Lookup == Own)
        return;
    // In the dialog style the lookup set follows the column's own set, opening and closing with
    // it. When both are in the same state nothing is done.
    if (Own->Active() && !Lookup->Active())
        Lookup->Open();
    else if (!Own->Active() && Lookup->Active())
        Lookup->Close();
}

TVelmDBDataConnection *TVelmDBColumn::LookupConnection() const
{
    return dynamic_cast<TVelmDBDataConnection *>(LookupSource());
}

TDataSet *TVelmDBColumn::LookupDataSet() const
{
    // The dialog style uses the source's own data set, the view style the view held by the
    // connection's Props. A column that reads from ExternalMemTable without a connection gets null
    // here.
    if (FLookupStyle == lcsDialog)
        return LookupSource() && !FLookupField.isEmpty() ? LookupSource()->DataSet() : nullptr;
    if (TVelmDBDataConnection *C = LookupConnection())
        if (TVelmDBDataViewProps *P = C->Props())
            return P->View();
    return nullptr;
}

void TVelmDBColumn::PrepareLookupDataSet()
{
    if (FAlreadyChecked)
        return;
    // Set before the work, so a set that fails to open is not tried again by this method until
    // SetLookupSource resets the mark.
    FAlreadyChecked = true;
    TDataSet *D = LookupDataSet();
    if (!D)
        return;
    if (!D->Active())
        D->Open();
    if (D->Active() && D->FieldCount() > 0)
        SortByField(D, D->Fields()->Fields(0)->FieldName(), false);
}

// Besides the text, the searching paths leave in FKeyNotFound whether a record was found. "?"
// means that the lookup cannot answer, while the text from Missing names a non-zero key without a
// record. A key of 0 also stands for a null field, so it is not reported as missing: it gives "?"
// in the view style and an empty text in the dialog style. The search may move the cursor of the
// lookup set.
QString TVelmDBColumn::GetLookupText(int64_t Key)
{
    TVelmDBCustomGrid *g = VelmGrid();
    if (g && g->IsDesigning())
        return QStringLiteral("?");
    if (FLookupStyle == lcsView) {
        if (TVelmDBDataConnection *C = LookupConnection()) {
            TVelmDBDataViewProps *P = C->Props();
            TDataSet *View = P ? P->View() : nullptr;
            if (!View)
                return QStringLiteral("?");
            FKeyNotFound = true;
            TVelmDBDataViewInfo *Info = P->Info();
            // A closed view is not opened for a text: the server is asked through InfoDecodeTable,
            // and the key then counts as found. Without such a table the answer is "?".
            if (!View->Active() || (Info && Info->DecodeFromServerObj)) {
                if (!Info || Info->InfoDecodeTable.isEmpty())
                    return QStringLiteral("?");
                FKeyNotFound = false;
                return GetTextFromServer(Info->InfoDecodeTable, FLookupField, FLookupDisplay, Key, FSeparator, false);
            }
            // SetToPos is asked only when the current record does not hold the key; the texts are
            // then read from the view's current record.
            if (CurrentRecordHasKey(View, FLookupField, Key) || P->SetToPos(QChar(13), Key)) {
                FKeyNotFound = false;
                return JoinDisplayFields(FLookupDisplay, View, FSeparator);
            }
            return Key != 0 ? Missing(Key) : QStringLiteral("?");
        }
        if (!ExternalMemTable)
            return QString();
        FKeyNotFound = true;
        if (!ExternalMemTable->Active())
            return QStringLiteral("?");
        if (!CurrentRecordHasKey(ExternalMemTable, FLookupField, Key) &&
            !ExternalMemTable->Locate(FLookupField, QVariant::fromValue<qint64>(Key)))
            return Key != 0 ? Missing(Key) : QStringLiteral("?");
        FKeyNotFound = false;
        if (!ExternalMemDetail)
            return JoinDisplayFields(FLookupDisplay, ExternalMemTable, FSeparator);
        // the second level: the detail record the master's LookupFieldDetail points to
        const int64_t DetailKey = ExternalMemTable->FieldByName(LookupFieldDetail)->AsLargeInt();
        if (!ExternalMemDetail->Active())
            return QStringLiteral("?");
        // LookupFieldDetail is read from the master and searched for in the detail, so both tables
        // need a field of that name. If Key 5 finds a master record with 12 in it, the text comes
        // from detail record 12.
        if (FindLookupKey(ExternalMemDetail, LookupFieldDetail, DetailKey))
            return JoinDisplayFields(LookupDisplayDetail, ExternalMemDetail, FSeparator);
        return DetailKey != 0 ? Missing(DetailKey) : QStringLiteral("?");
    }
    if (!LookupSource() || FLookupField.isEmpty())
        return QStringLiteral("?");
    TDataSet *D = LookupDataSet();
    if (!D)
        return QString();
    // The first use opens and sorts the set. After that an open set is refreshed for each text, so
    // the answer follows changes in the lookup records.
    PrepareLookupDataSet();
    if (!D->Active())
        D->Open();
    else
        D->Refresh();
    if (FindLookupKey(D, FLookupField, Key)) {
        FKeyNotFound = false;
        return JoinDisplayFields(FLookupDisplay, D, FSeparator);
    }
    FKeyNotFound = true;
    return Key != 0 ? Missing(Key) : QString();
}

void TVelmDBColumn::SetKeyValueFromField(const TField *Field)
{
    SetKeyValue(!Field || Field->IsNull() ? 0 : Field->AsLargeInt());
}

QString TVelmDBColumn::GetFieldLookupText(const TField *Field)
{
    if (FLookupStyle == lcsView) {
        const int64_t Key = !Field || Field->IsNull() ? 0 : Field->AsLargeInt();
        // A hit returns without touching FKeyValue or FLookupText, so these hold the last key
        // looked up and not the last one painted. Only the view style is cached.
        for (const TVelmDBCachedKey &Entry : FLookupCache)
            if (Entry.KeyValue == Key)
                return Entry.Value;
        SetKeyValueFromField(Field);
        // A key without a record is not cached, so its text is found once the record appears.
        if (!FKeyNotFound)
            FLookupCache.append({Key, FLookupText});
        return FLookupText;
    }
    SetKeyValueFromField(Field);
    return FLookupText;
}

TVelmDBListDlg *TVelmDBColumn::GetListDialog()
{
    // Built on first use, when it is given the source and the names, then used again until
    // FreeLookup deletes it.
    if (!FListDlg) {
        FListDlg = new TVelmDBListDlg(VelmGrid());
        FListDlg->SetLookupSource(LookupSource());
        FListDlg->LookupField = FLookupField;
        FListDlg->LookupDisplay = FLookupDisplay;
        FListDlg->Sorted = true;
    }
    return FListDlg;
}

void TVelmDBColumn::ApplyLookupChoice(TDataSet *DataSet)
{
    // the saved handler runs whatever the write of the key does, and before its error goes on
    auto After = [this, DataSet] {
        if (FSavedAfterChoose)
            FSavedAfterChoose(this, DataSet);
    };
    try {
        // The key is taken from the connection's own view; DataSet is only handed on to the saved
        // handler. With a closed or empty view FKeyValue stays, and that same key is written to
        // the field.
        TVelmDBDataConnection *C = LookupConnection();
        TVelmDBDataViewProps *P = C ? C->Props() : nullptr;
        if (TDataSet *View = P ? P->View() : nullptr) {
            if (View->Active() && !View->IsEmpty()) {
                const int64_t Chosen = View->FieldByName(FLookupField)->AsLargeInt();
                if (Chosen != FKeyValue)
                    SetKeyValue(Chosen);
            }
            if (TField *F = Field()) {
                F->SetAsLargeInt(FKeyValue);
                FFieldLink->UpdateRecord();
            }
        }
    } catch (...) {
        After();
        throw;
    }
    After();
}

void TVelmDBColumn::Edit()
{
    TVelmDBCustomGrid *g = VelmGrid();
    TWinControl *Editor = g ? g->InplaceEditor() : nullptr;
    TWinControl *Place = LookupControl ? LookupControl : Editor;
    // A column of the lookup style with nothing to look in only has its field put into edit. The
    // two lookup styles below also call EditFromField first and stop if it refuses, before any key
    // is written.
    if (!IsLookupBtn()) {
        if (FButtonStyle == cbsLookupOnly)
            EditFromField(Field(), Place);
        return;
    }
    if (g)
        g->AddWiz();
    if (FLookupStyle == lcsDialog) {
        TDataSet *D = LookupDataSet();
        TDataSource *S = LookupSource();
        if (!S || FLookupField.isEmpty() || !D || S->State() == dsInactive)
            return;
        if (!EditFromField(Field(), Editor))
            return;
        // Puts the lookup set on the present key before the list opens. The result is not needed,
        // since a key that is not found still lets another be chosen.
        FindLookupKey(D, FLookupField, FKeyValue);
        TVelmDBListDlg *Dlg = GetListDialog();
        const int Index = Dlg->Execute(Place);
        // A negative index means nothing was chosen; the unchanged key is then written back to the
        // field.
        if (Index >= 0)
            if (auto *Item = dynamic_cast<TVelmDBListDlgItem *>(Dlg->GetItem(Index)); Item && Item->Cod != FKeyValue)
                SetKeyValue(Item->Cod);
        if (TField *F = Field()) {
            F->SetAsLargeInt(FKeyValue);
            FFieldLink->UpdateRecord();
        }
        return;
    }
    TVelmDBDataConnection *C = LookupConnection();
    TVelmDBDataViewProps *P = C ? C->Props() : nullptr;
    if (!P)
        return;
    TDataSet *View = P->View();
    // Has to come before the state test below, which would otherwise turn away a connection that
    // is still closed.
    if (P->Info() && P->Info()->GetViewClosed && C->DataSet() && !C->DataSet()->Active())
        C->DataSet()->Open();
    if (C->State() == dsInactive || !View)
        return;
    if (!EditFromField(Field(), Place))
        return;
    const bool Multi = P->MultiSelect;
    if (Multi) {
        // While the search form is open, each choice it reports goes through ApplyLookupChoice,
        // which writes the key and then runs the handler saved here.
        FSavedAfterChoose = P->AfterChoose;
        P->AfterChoose = [this](TObject *, TDataSet *D) { ApplyLookupChoice(D); };
    }
    // the view's edit mode and its own AfterChoose come back whatever the search form does
    struct Restore {
        TVelmDBColumn *Column;
        TVelmDBDataViewProps *Props;
        bool Multi;
        TVelmDBEditMode Mode;
        ~Restore()
        {
            Props->SetEditMode(Mode);
            if (Multi) {
                Props->AfterChoose = std::move(Column->FSavedAfterChoose);
                Column->FSavedAfterChoose = nullptr;
            }
        }
    };
    // Takes the edit mode before CreateSearch and gives it back when the method ends, after the
    // last ApplyLookupChoice.
    Restore Guard{this, P, Multi, P->EditMode()};
    P->CreateSearch();
    // When the view does not hold the present key, it is filtered to that key: 42 in the field
    // CODE gives "CODE=42". Keys of 0 and below set no filter.
    if (FKeyValue > 0 && (View->IsEmpty() || !View->Locate(FLookupField, QVariant::fromValue<qint64>(FKeyValue))))
        P->SetSQLFilterText(FLookupField + u'=' + QString::number(FKeyValue));
    P->SetToPos(QChar(13), FKeyValue);
    QChar Key(13);
    const TField *F = Field();
    const int Result = P->ShowSearch(Key, Place, -1, F ? F->AsLargeInt() : -1, -1);
    if (P->MustResetCache)
        ClearLookupCache();
    if (Multi) {
        // The handler goes back before the final ApplyLookupChoice, which then finds
        // FSavedAfterChoose empty and writes the key without calling it. Guard.Multi is cleared so
        // that the destructor does not replace the restored handler with the empty one.
        P->AfterChoose = std::move(FSavedAfterChoose);
        FSavedAfterChoose = nullptr;
        Guard.Multi = false;
    }
    if (Result == 1)
        ApplyLookupChoice(View);
}
