// The dataset model over a memory table: states, the order of events, editing, errors and
// their actions, filters, searches, bookmarks and field classes.
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "tests/db/memfixture.h"
#include "tests/common/testenv.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Records every event of a dataset and of a data source on it as one line.
struct EventLog {
    // Filled by the handlers and emptied by take(), so at any moment it holds what happened since
    // the last take().
    QStringList lines;
    TDataSource src;

    // The handlers installed here capture this, so a log must stay where it was built and not be
    // copied or moved.
    explicit EventLog(TDataSet *ds)
    {
        // Takes the event by reference and assigns to it, replacing any handler the dataset had
        // there.
        const auto hook = [this](TDataSetNotifyEvent &ev, const char *name) {
            ev = [this, name](TDataSet *) { lines << QString::fromLatin1(name); };
        };
        hook(ds->BeforeOpen, "BeforeOpen"), hook(ds->AfterOpen, "AfterOpen");
        hook(ds->BeforeClose, "BeforeClose"), hook(ds->AfterClose, "AfterClose");
        hook(ds->BeforeScroll, "BeforeScroll"), hook(ds->AfterScroll, "AfterScroll");
        hook(ds->BeforeEdit, "BeforeEdit"), hook(ds->AfterEdit, "AfterEdit");
        hook(ds->BeforeInsert, "BeforeInsert"), hook(ds->AfterInsert, "AfterInsert");
        hook(ds->BeforePost, "BeforePost"), hook(ds->AfterPost, "AfterPost");
        hook(ds->BeforeCancel, "BeforeCancel"), hook(ds->AfterCancel, "AfterCancel");
        hook(ds->BeforeDelete, "BeforeDelete"), hook(ds->AfterDelete, "AfterDelete");
        hook(ds->BeforeRefresh, "BeforeRefresh"), hook(ds->AfterRefresh, "AfterRefresh");
        hook(ds->OnNewRecord, "OnNewRecord");
        // Attached before the data source gets its handlers, so nothing that attaching itself sets
        // off reaches the log.
        src.SetDataSet(ds);
        // The state is logged as a number. The steps below show the values: 0 after Close, 1 while
        // browsing, 2 after Edit, 3 after Insert.
        src.OnStateChange = [this, ds](TObject *) { lines << QStringLiteral("State=%1").arg(int(ds->State())); };
        src.OnUpdateData = [this](TObject *) { lines << QStringLiteral("UpdateData"); };
        // A null field means that the whole record may have changed; a write to a single field
        // comes with that field and is logged with its name.
        src.OnDataChange = [this](TObject *, TField *f) {
            lines << (f ? QStringLiteral("DataChange(%1)").arg(f->FieldName()) : QStringLiteral("DataChange"));
        };
    }
    // Empties the list as it reads it, so each comparison sees the events since the previous call
    // and no older ones.
    QString take()
    {
        const QString s = lines.join(u' ');
        lines.clear();
        return s;
    }
};

TEST(DataSetEvents, EveryStepInTheOriginalsOrder)
{
    auto t = makeTable({{1, "a", 1.5}, {2, "b", 2.5}});
    EventLog log(t.get());
    // The steps share one table and run in order, each starting where the last one stopped. The
    // first Next on the last row still reports a scroll, since it reaches the end; the second
    // stops after BeforeScroll. Moving away from a changed record posts it and UpdateData is heard
    // twice, while an unchanged record is cancelled after one UpdateData.
    struct Step {
        const char *name;
        std::function<void()> run;
        const char *events;
    } steps[] = {
        {"Edit", [&] { t->Edit(); }, "BeforeEdit State=2 DataChange AfterEdit"},
        {"SetField", [&] { t->FieldByName("Name")->SetAsString("x"); }, "DataChange(Name)"},
        {"Post", [&] { t->Post(); }, "UpdateData BeforePost State=1 DataChange AfterPost"},
        {"Insert", [&] { t->Insert(); }, "BeforeInsert BeforeScroll State=3 OnNewRecord DataChange AfterInsert AfterScroll"},
        {"Cancel", [&] { t->Cancel(); }, "BeforeCancel State=1 DataChange AfterCancel"},
        {"Append+Post", [&] { t->Append(); t->FieldByName("Id")->SetAsInteger(3); t->Post(); },
         "BeforeInsert BeforeScroll State=3 OnNewRecord DataChange AfterInsert AfterScroll DataChange(Id) UpdateData BeforePost State=1 DataChange AfterPost"},
        {"Next from the last row", [&] { t->Next(); }, "BeforeScroll DataChange AfterScroll"},
        {"Next at the end", [&] { t->Next(); }, "BeforeScroll"},
        {"Prior", [&] { t->Prior(); }, "BeforeScroll DataChange AfterScroll"},
        {"Edit, then move", [&] { t->Edit(); t->FieldByName("Name")->SetAsString("y"); t->First(); },
         "BeforeEdit State=2 DataChange AfterEdit DataChange(Name) UpdateData UpdateData BeforePost State=1 DataChange AfterPost BeforeScroll DataChange AfterScroll"},
        {"Edit unchanged, then move", [&] { t->Edit(); t->Last(); },
         "BeforeEdit State=2 DataChange AfterEdit UpdateData BeforeCancel State=1 DataChange AfterCancel BeforeScroll DataChange AfterScroll"},
        {"Delete", [&] { t->Delete(); }, "BeforeDelete BeforeScroll DataChange AfterDelete AfterScroll"},
        {"Refresh", [&] { t->Refresh(); }, "BeforeRefresh DataChange AfterRefresh"},
        {"Close", [&] { t->Close(); }, "BeforeClose State=0 AfterClose"},
    };
    for (const Step &s : steps) {
        // The comparison is one line for all steps, so the trace is what names the failing step.
        SCOPED_TRACE(s.name);
        s.run();
        EXPECT_EQ(log.take(), QString::fromLatin1(s.events));
    }
}

TEST(DataSetEvents, OpenFiresAfterScrollOnlyWithRows)
{
    TFDMemTable empty;
    // Attached before CreateDataSet(), which also opens the table; later the opening would be
    // missed.
    EventLog log(&empty);
    empty.FieldDefs()->Add("Id", ftInteger);
    empty.CreateDataSet();
    EXPECT_EQ(log.take(), QStringLiteral("BeforeOpen State=1 DataChange AfterOpen"));
    // makeTable() returns a table that is already open, too late to log its opening. A clone is
    // opened over its row instead, with a log attached beforehand.
    auto t = makeTable({{1, "a", 0}});
    TFDMemTable clone;
    EventLog cloneLog(&clone);
    clone.CloneCursor(t.get());
    EXPECT_EQ(cloneLog.take(), QStringLiteral("BeforeOpen State=1 DataChange AfterOpen AfterScroll"));
}

TEST(DataSetStates, OperationsByState)
{
    // A null error means that the operation must not throw. The state is checked after failures
    // too: writing a read-only field throws and yet leaves the table in dsEdit, because the Edit()
    // before it succeeded.
    struct Case {
        const char *what;
        std::function<void(TFDMemTable &)> run;
        TDataSetState state;
        const char *error;
    } cases[] = {
        {"edit of an empty table inserts", [](TFDMemTable &t) { t.EmptyDataSet(); t.Edit(); }, dsInsert, nullptr},
        {"edit twice stays in edit", [](TFDMemTable &t) { t.Edit(); t.Edit(); }, dsEdit, nullptr},
        {"post in browse", [](TFDMemTable &t) { t.Post(); }, dsBrowse, "T: Dataset not in edit or insert mode"},
        {"cancel in browse does nothing", [](TFDMemTable &t) { t.Cancel(); }, dsBrowse, nullptr},
        {"delete in insert cancels", [](TFDMemTable &t) { t.Insert(); t.Delete(); }, dsBrowse, nullptr},
        {"set key", [](TFDMemTable &t) { t.SetIndexFieldNames("Id"); t.SetKey(); }, dsSetKey, nullptr},
        {"field write in browse", [](TFDMemTable &t) { t.FieldByName("Name")->SetAsString("x"); }, dsBrowse,
         "T: Dataset not in edit or insert mode"},
        {"delete of an empty table", [](TFDMemTable &t) { t.EmptyDataSet(); t.Delete(); }, dsBrowse,
         "T: Cannot perform this operation on an empty dataset"},
        {"edit of a read-only table", [](TFDMemTable &t) { t.ReadOnly = true; t.Edit(); }, dsBrowse,
         "T: Cannot modify a read-only dataset"},
        {"read-only field", [](TFDMemTable &t) { t.FieldByName("Id")->ReadOnly = true; t.Edit(); t.FieldByName("Id")->SetAsInteger(5); },
         dsEdit, "T: Field 'Id' cannot be modified"},
        {"closed", [](TFDMemTable &t) { t.Close(); t.Next(); }, dsInactive, "T: Cannot perform this operation on a closed dataset"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new table with one row for each case, so that a ReadOnly flag, an index or an emptied
        // table does not carry over.
        auto t = makeTable({{1, "a", 1.0}});
        // Stays empty when nothing is thrown, which is what the cases without an error expect. An
        // exception of another type is not caught here and fails the test.
        QString error;
        try {
            c.run(*t);
        } catch (const EDatabaseError &e) {
            error = e.Message;
        }
        EXPECT_EQ(error, c.error ? QString::fromLatin1(c.error) : QString());
        EXPECT_EQ(t->State(), c.state);
    }
}

TEST(DataSetEditing, PostedRowsAndWhereInsertPutsThem)
{
    auto t = makeTable({{1, "a", 1.0}, {2, "b", 2.0}, {3, "c", 3.0}});
    t->Next();
    // Inserts before the current row 2, not at the end: 1,2,3 becomes 1,9,2,3, and the posted row
    // has record number 2.
    t->Insert();
    EXPECT_TRUE(t->FieldByName("Id")->IsNull());
    t->FieldByName("Id")->SetAsInteger(9);
    t->Post();
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 9);
    EXPECT_EQ(t->RecNo(), 2);
    // column() has to leave the cursor where it was, because the edit that follows counts on row 9
    // still being current.
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("1,9,2,3"));
    t->Edit();
    t->FieldByName("Name")->SetAsString("changed");
    t->Cancel();
    // Row 9 was posted with an Id and nothing else, so cancelling takes Name back to null and not
    // to an empty text or a neighbour's value.
    EXPECT_TRUE(t->FieldByName("Name")->IsNull());
    t->Last();
    t->Delete();
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("1,9,2"));
    // After the last row is deleted, the cursor stands on the row that is now last.
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 2);
}

TEST(DataSetEditing, NewRecordDefaultsAndCalculatedFields)
{
    TFDMemTable t;
    t.FieldDefs()->Add("Id", ftInteger);
    t.FieldDefs()->Add("Qty", ftInteger);
    t.FieldDefs()->Add("Price", ftFloat);
    // The calculated field has no column among the definitions, so it is built by hand. The table
    // is its owner and frees it.
    auto *total = new TFloatField(&t);
    total->SetFieldName("Total");
    total->FieldKind = fkCalculated;
    total->SetDataSet(&t);
    // The handler reads the other fields of the current record, so Total follows both the edit
    // buffer and the posted row.
    t.OnCalcFields = [](TDataSet *ds) {
        ds->FieldByName("Total")->SetAsFloat(ds->FieldByName("Qty")->AsInteger() * ds->FieldByName("Price")->AsFloat());
    };
    t.OnNewRecord = [](TDataSet *ds) { ds->FieldByName("Id")->SetAsInteger(100); };
    t.CreateDataSet();
    // Set after CreateDataSet(), when the field for the Qty column exists, and before Append(),
    // which applies it to the new record. The expression is text, but the field reads back as the
    // number 2.
    t.FieldByName("Qty")->DefaultExpression = "2";
    t.Append();
    EXPECT_EQ(t.FieldByName("Id")->AsInteger(), 100);
    EXPECT_EQ(t.FieldByName("Qty")->AsInteger(), 2);
    EXPECT_FALSE(t.Modified());   // what OnNewRecord wrote is no change of the user's
    t.FieldByName("Price")->SetAsFloat(1.25);
    EXPECT_TRUE(t.Modified());
    // Writing Price was enough to run OnCalcFields: 2 * 1.25 = 2.5, before any Post().
    EXPECT_EQ(t.FieldByName("Total")->AsFloat(), 2.5);   // recalculated while editing
    t.Post();
    EXPECT_EQ(t.FieldByName("Total")->AsFloat(), 2.5);
}

TEST(DataSetEditing, ErrorEventsAndTheirActions)
{
    // One row for each answer the handler can give. The state after it shows whether the record
    // was posted or is still waiting in insert.
    struct Case {
        TDataAction action;
        const char *thrown;
        int calls;
        TDataSetState after;
    } cases[] = {
        {daFail, "EDatabaseError", 1, dsInsert},
        {daAbort, "EAbort", 1, dsInsert},
        {daRetry, "", 1, dsBrowse},   // the handler fills the field, the retry succeeds
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action));
        auto t = makeTable();
        // Append() leaves Name null, so Post() is bound to fail on this field and reach the error
        // handler.
        t->FieldByName("Name")->SetRequired(true);
        int calls = 0;
        QString message;
        // The answer goes back through the reference a. For a retry the field is filled first:
        // with Name still null the next attempt would fail the same way and the handler would be
        // called again.
        t->OnPostError = [&](TDataSet *ds, EDatabaseError &e, TDataAction &a) {
            ++calls;
            message = e.Message;
            a = c.action;
            if (c.action == daRetry)
                ds->FieldByName("Name")->SetAsString("filled");
        };
        t->Append();
        QString thrown;
        try {
            t->Post();
        } catch (const Exception &e) {
            thrown = e.ClassName();
        }
        EXPECT_EQ(thrown, QString::fromLatin1(c.thrown));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(message, QStringLiteral("T: Field 'Name' must have a value"));
        EXPECT_EQ(t->State(), c.after);
    }
}

TEST(DataSetEditing, FieldTextConversionsAndChecks)
{
    auto t = makeTable({{1, "a", 1.0}});
    t->Edit();
    // The cases write to the same record, so their order counts: "4x" is refused and the field
    // must still show the 42 of the case before it. Name holds 20 characters, so the long text is
    // cut after the first letter of "twenty".
    struct Case {
        const char *field, *text, *asString, *error;
    } cases[] = {
        {"Id", "42", "42", nullptr},
        {"Id", "4x", "42", "'4x' is not a valid integer value"},
        {"Amount", "12,5", "12,5", nullptr},
        {"Amount", "", "", nullptr},
        {"Day", "29.02.2024", "29.02.2024", nullptr},
        {"Name", "a much longer text than twenty", "a much longer text t", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        try {
            // SetText() takes text as a user would type it, with a decimal comma and
            // day.month.year, and converts it to the field's type or throws.
            t->FieldByName(c.field)->SetText(c.text);
        } catch (const Exception &e) {
            error = e.Message;
        }
        EXPECT_EQ(error, c.error ? QString::fromLatin1(c.error) : QString());
        EXPECT_EQ(t->FieldByName(c.field)->AsString(), QString::fromLatin1(c.asString));
    }
    t->FieldByName("Amount")->SetAsFloat(1234.5);
    // In the pattern the comma stands for thousands and the point for decimals, whatever the local
    // signs are, so 1234.5 is displayed as 1.234,50. Text() is meant for editing and ignores the
    // pattern.
    t->FieldByName("Amount")->DisplayFormat = "#,##0.00";
    EXPECT_EQ(t->FieldByName("Amount")->DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(t->FieldByName("Amount")->Text(), QStringLiteral("1234,5"));
    EXPECT_EQ(t->FieldByName("Amount")->Alignment, taRightJustify);
    t->Post();
    EXPECT_EQ(t->FieldByName("Amount")->OldValue(), QVariant(1234.5));   // no log: the posted value is the row's
}

// A value an int cannot hold is never wrapped into another number: AsInteger of a field or a
// parameter names it and says so, AsLargeInt still gives it; the values an int holds pass.
TEST(DataSetFields, AsIntegerRefusesWhatAnIntCannotHold)
{
    TFDMemTable t;
    t.FieldDefs()->Add(QStringLiteral("Big"), ftLargeint);
    t.FieldDefs()->Add(QStringLiteral("Amount"), ftFloat);
    t.CreateDataSet();
    t.Append();
    // The values stand on both edges of the 32-bit range and one step beyond. Cut to 32 bits,
    // 4294967296 would become 0 and 5000000000 would become 705032704, numbers that look valid.
    // The minimum is written as a subtraction because 2147483648 alone does not fit an int.
    const struct {
        int64_t value;
        bool fits;
    } cases[] = {
        {0, true}, {2147483647, true}, {-2147483647 - 1, true}, {2147483648, false}, {-2147483649, false},
        {5000000000, false}, {4294967296, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TParam p;
        p.Name = QStringLiteral("P_ID");
        p.SetAsLargeInt(c.value);
        t.FieldByName(QStringLiteral("Big"))->SetAsLargeInt(c.value);
        // A double holds whole numbers of this size exactly, so the float field must fail on the
        // same values, with the same number in the message.
        t.FieldByName(QStringLiteral("Amount"))->SetAsFloat(double(c.value));
        EXPECT_EQ(t.FieldByName(QStringLiteral("Big"))->AsLargeInt(), c.value);
        // Runs one reader against the current case: a value that fits must come back unchanged,
        // and any other must throw ERangeError with a message that starts with the field's or
        // parameter's name.
        const auto check = [&](const std::function<int()> &read, const QString &whose) {
            if (c.fits) {
                EXPECT_EQ(read(), c.value);
                return;
            }
            try {
                read();
                // Reached only if read() returned, so a wrapped value is reported as a failure
                // instead of passing unnoticed.
                ADD_FAILURE() << whose.toStdString() << " gave a value";
            } catch (const ERangeError &e) {
                EXPECT_EQ(e.Message, whose + QStringLiteral(": the value %1 is beyond the range of a 32-bit integer").arg(c.value));
            }
        };
        check([&] { return t.FieldByName(QStringLiteral("Big"))->AsInteger(); }, QStringLiteral("Field 'Big'"));
        check([&] { return t.FieldByName(QStringLiteral("Amount"))->AsInteger(); }, QStringLiteral("Field 'Amount'"));
        check([&] { return p.AsInteger(); }, QStringLiteral("Parameter 'P_ID'"));
    }
    // The record was never posted; cancelling ends the insert that all the cases wrote into.
    t.Cancel();
}

}  // namespace

// A framework's field class made for every date-time field; its setter stores NULL for the zero
// date and puts a browsing dataset into edit first.
class ZeroIsNullField : public TDateTimeField {
public:
    using TDateTimeField::TDateTimeField;
    void SetAsDateTime(TDateTime V) override
    {
        // Any real date takes the normal path. So does a zero in a field whose owner is not its
        // dataset: it is stored as it is, not turned into NULL.
        if (V != 0 || Owner() != DataSet()) {
            TDateTimeField::SetAsDateTime(V);
            return;
        }
        // Must come before Clear(): a field of a browsing dataset cannot be written, so the
        // dataset has to be in edit or insert by then.
        if (DataSet()->State() != dsEdit && DataSet()->State() != dsInsert)
            DataSet()->Edit();
        Clear();
    }
};

namespace {

TEST(DataSetFields, ReplaceableDefaultClass)
{
    // Has to be in place before CreateDataSet(), which makes the field objects. It is registered
    // for ftDateTime alone, so the ftDate column keeps its usual TDateField.
    SetDefaultFieldClass(ftDateTime, [](TComponent *o) { return new ZeroIsNullField(o); });
    TFDMemTable t;
    t.FieldDefs()->Add("At", ftDateTime);
    t.FieldDefs()->Add("On", ftDate);
    t.CreateDataSet();
    // The registration is global, so it is withdrawn as soon as the fields exist; those already
    // made keep their class.
    SetDefaultFieldClass(ftDateTime, {});
    EXPECT_EQ(t.FieldByName("At")->ClassName(), QStringLiteral("ZeroIsNullField"));
    EXPECT_EQ(t.FieldByName("On")->ClassName(), QStringLiteral("TDateField"));
    t.Append();
    t.FieldByName("At")->SetAsDateTime(45000.5);
    t.Post();
    t.FieldByName("At")->SetAsDateTime(0);   // browsing: goes into edit by itself
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_TRUE(t.FieldByName("At")->IsNull());
    // 0.5 is noon on the zero date: not equal to 0, so it is stored as a value and does not become
    // NULL.
    t.FieldByName("At")->SetAsDateTime(0.5);
    EXPECT_EQ(t.FieldByName("At")->AsDateTime(), 0.5);
}

TEST(DataSetSearch, FilterExpressionsAndHandler)
{
    auto t = makeTable({{1, "Anna", 10.0}, {2, "bob", 20.0}, {3, "Bogdan", QVariant()}, {4, "Dan", 40.0}});
    // Comparing with null is not true, so row 3 drops out of "Amount < 40"; row 4 does too, as 40
    // is not below 40. A star at the end matches the beginning of a text: 'Bo*' finds Bogdan, and
    // bob as well when case is ignored. With foNoPartialCompare the star is an ordinary character
    // and nothing matches.
    struct Case {
        const char *filter;
        TFilterOptions options;
        const char *ids;
    } cases[] = {
        {"Id > 1 AND Amount < 40", 0, "2"},
        {"Name = 'Bo*'", 0, "3"},
        {"Name = 'bo*'", foCaseInsensitive, "2,3"},
        {"Name = 'Bo*'", foNoPartialCompare, ""},
        {"Amount IS NULL OR Id = 1", 0, "1,3"},
        {"NOT (Id <= 2)", 0, "3,4"},
        {"Name LIKE '%an%'", foCaseInsensitive, "1,3,4"},
        {"[Name] <> 'Dan'", 0, "1,2,3"},
        {"", 0, "1,2,3,4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        t->FilterOptions = c.options;
        t->SetFilter(c.filter);
        t->SetFiltered(true);
        EXPECT_EQ(column(t.get(), "Id"), QString::fromLatin1(c.ids));
        // RecordCount() must count the filtered rows. The expected number is the commas in the
        // list plus one, so "1,3,4" gives 3; an empty list has to be treated apart, as it would
        // give 1.
        EXPECT_EQ(t->RecordCount(), c.ids[0] ? QString::fromLatin1(c.ids).count(u',') + 1 : 0);
        // Switched off before the next round, so a new filter text is always set on an unfiltered
        // table.
        t->SetFiltered(false);
    }
    // The text is parsed when it is set, so a broken one throws here although filtering is
    // switched off.
    EXPECT_THROW(t->SetFilter("Id = "), EDatabaseError);
    // Without a filter text, the handler alone decides which rows are seen.
    t->SetFilter("");
    t->SetOnFilterRecord([](TDataSet *ds, bool &accept) { accept = ds->FieldByName("Id")->AsInteger() % 2 == 0; });
    t->SetFiltered(true);
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("2,4"));
    // a row edited out of the filter leaves the view when posted
    t->First();
    t->Edit();
    // First() stands on Id 2, the first even row. Changing it to 5 makes the handler refuse it,
    // which leaves 4.
    t->FieldByName("Id")->SetAsInteger(5);
    t->Post();
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("4"));
}

TEST(DataSetSearch, LocateAndLookup)
{
    auto t = makeTable({{1, "Anna", 10.0}, {2, "bob", 20.0}, {3, "Bogdan", QVariant()}});
    // Several fields are separated by semicolons and take a list of values in the same order. A
    // null value finds the row whose field is null. When several rows match, the first one wins:
    // ignoring case, the beginning "bo" finds bob (2) before Bogdan (3).
    struct Case {
        const char *fields;
        QVariant values;
        TLocateOptions options;
        int found;   // Id, 0 for none
    } cases[] = {
        {"Name", "bob", 0, 2},
        {"Name", "BOB", 0, 0},
        {"Name", "BOB", loCaseInsensitive, 2},
        {"Name", "Bo", loPartialKey, 3},
        {"Name", "bo", loPartialKey | loCaseInsensitive, 2},
        {"Id;Name", QVariantList{3, "Bogdan"}, 0, 3},
        {"Amount", QVariant(), 0, 3},
        {"Amount", 20, 0, 2},
        {"Id", qint64(7), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        // Starts on row 1, so a search that fails can be seen to leave the cursor alone: the Id
        // read below must then still be 1.
        t->First();
        EXPECT_EQ(t->Locate(c.fields, c.values, c.options), c.found != 0);
        EXPECT_EQ(t->FieldByName("Id")->AsInteger(), c.found ? c.found : 1);
    }
    t->First();
    EXPECT_EQ(t->Lookup("Name", "bob", "Id"), QVariant(2));
    // Several result fields come back as one list, in the order they were asked for and not in
    // column order.
    EXPECT_EQ(t->Lookup("Id", 3, "Name;Id"), QVariant(QVariantList{"Bogdan", 3}));
    EXPECT_TRUE(t->Lookup("Id", 9, "Name").isNull());
    EXPECT_EQ(t->RecNo(), 1);   // Lookup does not move
    // Two fields with a single value is an error in the call, reported by an exception and not by
    // false.
    EXPECT_THROW(t->Locate("Id;Name", 1), EDatabaseError);
}

TEST(DataSetSearch, BookmarksSurviveOrderChangesAndDeletes)
{
    auto t = makeTable({{1, "c", 0}, {2, "a", 0}, {3, "b", 0}});
    t->Locate("Id", 3);
    const TBookmark b3 = t->GetBookmark();
    t->First();
    const TBookmark b1 = t->GetBookmark();
    // In the order of entry, row 1 comes before row 3, so the result is negative.
    EXPECT_LT(t->CompareBookmarks(b1, b3), 0);
    // By name the order is a(2), b(3), c(1). Row 1 now follows row 3, so the same two bookmarks
    // compare the other way, and row 3 has record number 2.
    t->SetIndexFieldNames("Name");
    EXPECT_GT(t->CompareBookmarks(b1, b3), 0);
    t->GotoBookmark(b3);
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 3);
    EXPECT_EQ(t->RecNo(), 2);
    t->Delete();
    // The bookmark belongs to the row itself and not to a position, so it dies with the row; going
    // to it throws instead of landing on a neighbour.
    EXPECT_FALSE(t->BookmarkValid(b3));
    EXPECT_THROW(t->GotoBookmark(b3), EDatabaseError);
    // An empty bookmark sorts before any real one given here.
    EXPECT_EQ(t->CompareBookmarks(TBookmark(), b1), -1);
}

TEST(DataSetControls, DisabledControlsHearOneChangeAtTheEnd)
{
    auto t = makeTable({{1, "a", 0}, {2, "b", 0}});
    EventLog log(t.get());
    t->DisableControls();
    // The calls are counted: after two of them the first EnableControls() below changes nothing,
    // and the second one lets the events out.
    t->DisableControls();
    t->Next();
    t->Edit();
    t->FieldByName("Name")->SetAsString("x");
    t->Post();
    t->EnableControls();
    EXPECT_TRUE(t->ControlsDisabled());
    // The dataset's own events still fire while controls are disabled. What is held back are those
    // of the data source: State, UpdateData and DataChange.
    EXPECT_EQ(log.take(), QStringLiteral("BeforeScroll AfterScroll BeforeEdit AfterEdit BeforePost AfterPost"));
    t->EnableControls();
    // Edit and Post have both happened, so the state is browse again as before and no State line
    // appears; the held changes arrive as a single DataChange.
    EXPECT_EQ(log.take(), QStringLiteral("DataChange"));
    t->DisableControls();
    t->Edit();
    t->EnableControls();   // the state changed meanwhile
    // This time the table is still in edit when the controls come back, so the new state is
    // reported first and the data change after it.
    EXPECT_EQ(log.take(), QStringLiteral("BeforeEdit AfterEdit State=2 DataChange"));
}

// A field made before opening keeps its column only while the rows have one of its name.
TEST(DataSetFields, APersistentFieldWithoutAColumnIsAnErrorOnOpen)
{
    auto t = makeTable({{1, "a", 1.5}});
    // The table owns the field, but it takes part in the dataset only through SetDataSet() below.
    auto *day = new TDateField(t.get());
    day->SetFieldName(QStringLiteral("Day"));
    day->SetDataSet(t.get());
    // Closing and opening again makes the dataset match the handmade field with its column, here
    // the fourth, counted from 1.
    t->Close();
    t->Open();
    EXPECT_EQ(day->FieldNo(), 4);
    t->Close();
    // Only Id is left among the columns, so the field for Day has nothing to stand on, and the
    // failed opening must leave the table inactive.
    t->FieldDefs()->Clear();
    t->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    EXPECT_THROW(t->CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(t->Active());
    // With the field detached, the same call on the same definitions succeeds, so the field was
    // the sole cause of the error.
    day->SetDataSet(nullptr);
    t->CreateDataSet();
    EXPECT_TRUE(t->Active());
    // Deleted while its owner still exists; a component freed this way leaves its owner's list, so
    // the table does not free it a second time.
    delete day;
}

}  // namespace
