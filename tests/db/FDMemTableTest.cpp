// Memory tables: index orders and key searches, clone cursors, master and detail, copies and
// files, and the notifications data links hear.
#include "platform/db/DataSource.h"
#include "platform/db/FDPhys.h"
#include "tests/db/memfiles.h"
#include "tests/db/memfixture.h"
#include "tests/common/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

namespace {

// Five rows of Id, Name and Amount picked for their ties and gaps: row 2 has no name, row 3 no
// amount, rows 3 and 4 differ only in letter case, and rows 2 and 5 share the amount 1.0. Many
// expected orders below are worked out from these values, so a change here changes them too.
std::unique_ptr<TFDMemTable> names()
{
    return makeTable({{1, "bob", 3.0}, {2, QVariant(), 1.0}, {3, "Anna", QVariant()}, {4, "anna", 2.0}, {5, "Carl", 1.0}});
}

TEST(MemIndexes, OrdersByCaseDirectionAndNulls)
{
    // One index definition and the Ids in the order it must give. desc and caseIns list the fields
    // that are descending or compared without case, apart from the options, which speak for the
    // whole index.
    struct Case {
        const char *fields;
        TFDSortOptions options;
        const char *desc, *caseIns, *ids;
    } cases[] = {
        {"Name", 0, "", "", "3,5,4,1,2"},                           // ordinal: upper case first, NULL last
        {"Name", soNullFirst, "", "", "2,3,5,4,1"},
        {"Name", soNoCase | soNullFirst, "", "", "2,3,4,1,5"},     // equal keys keep their order
        {"Name", soDescending, "", "", "2,1,4,5,3"},                // descending: NULL first unless...
        {"Name", soDescending | soDescNullLast, "", "", "1,4,5,3,2"},
        {"Name", soDescNullLast, "Name", "Name", "5,1,3,4,2"},
        {"Amount;Id", 0, "Id", "", "5,2,4,1,3"},
        {"Amount;Name", soNullFirst, "", "Name", "3,2,5,4,1"},
    };
    // Worked through for "Amount;Id" with Id descending: amount 1.0 belongs to rows 2 and 5, which
    // come as 5,2; then 2.0 is row 4, 3.0 is row 1, and the NULL amount of row 3 goes last, giving
    // "5,2,4,1,3".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields + QStringLiteral(" %1 %2 %3").arg(c.options).arg(c.desc, c.caseIns).toStdString());
        auto t = names();
        t->AddIndex("ix", c.fields, c.options, c.desc, c.caseIns);
        t->SetIndexName("ix");
        EXPECT_EQ(column(t.get(), "Id"), QString::fromLatin1(c.ids));
    }
    auto t = names();
    // D is descending and N ignores case. NULL comes first because the order is descending, then
    // Carl, bob and the two Annas, which are equal without case and so stay in row order, 3 before
    // 4.
    t->SetIndexFieldNames("Name:DN");
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("2,5,1,3,4"));
    t->SetIndexesActive(false);   // field names are not one of the indexes
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("2,5,1,3,4"));
    // The index is defined and selected while indexes are off, so the rows stand in the order they
    // were added; switching indexes on applies the selected one without selecting it again.
    t->AddIndex("byId", "Id", soDescending);
    t->SetIndexName("byId");
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("1,2,3,4,5"));   // indexes switched off
    t->SetIndexesActive(true);
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("5,4,3,2,1"));
    EXPECT_THROW(t->SetIndexName("nope"), EDatabaseError);
    // Update lists the table's indexes as definitions. Only byId is there: the order set earlier
    // through field names never became an index.
    t->IndexDefs()->Update();
    EXPECT_EQ(t->IndexDefs()->Count(), 1);
    EXPECT_EQ(t->IndexDefs()->Items(0)->Options, unsigned(ixDescending));
}

// Checks that the cursor stays on the posted row when the index moves it. An appended Id 3 goes
// behind the existing 3, at place 4 of six; changed to 0 in descending order, the same row becomes
// the sixth.
TEST(MemIndexes, PostedRowsTakeTheirPlaceInTheIndex)
{
    auto t = names();
    t->SetIndexFieldNames("Id:D");
    t->Append();
    t->FieldByName("Id")->SetAsInteger(3);
    t->Post();
    EXPECT_EQ(column(t.get(), "Id"), QStringLiteral("5,4,3,3,2,1"));
    EXPECT_EQ(t->RecNo(), 4);   // the new row, after the equal key that was there
    t->Edit();
    t->FieldByName("Id")->SetAsInteger(0);
    t->Post();
    EXPECT_EQ(t->RecNo(), 6);
}

// Orders of many rows against a plain stable sort of the same values: texts with and without a
// prefix all share, longer and shorter than what the sort packs, with U+0000 and U+FFFF; numbers at
// their extremes, -0 and 0; NULLs; every direction, letter case and NULL placement; more fields
// than fit in a packed key.
TEST(MemIndexes, ManyRowsOrderAsAStableSortOfTheirValues)
{
    // The widths leave room for the longest texts made below, so none has to be shortened: Long
    // gets at most 26 + 33 + 6 = 65 characters of its 80.
    auto t = std::make_unique<TFDMemTable>();
    t->FieldDefs()->Add("Id", ftInteger);
    t->FieldDefs()->Add("Name", ftWideString, 20);
    t->FieldDefs()->Add("Tag", ftWideString, 20);
    t->FieldDefs()->Add("Long", ftWideString, 80);
    t->FieldDefs()->Add("Code", ftLargeint);
    t->FieldDefs()->Add("Amount", ftFloat);
    t->CreateDataSet();
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // U+00E4 and U+00C4 are one letter in two cases, so comparing without case is also tested
    // outside ASCII.
    const QChar units[] = {u'a', u'b', u'A', u'B', QChar(0), QChar(0xFFFF), QChar(0xE4), QChar(0xC4)};
    // Appends 0 to longest random units to the prefix. The small alphabet makes equal texts, and
    // texts that begin another, common.
    auto text = [&](const QString &prefix, int longest) {
        QString s = prefix;
        for (int n = int(rng() % unsigned(longest + 1)); n > 0; --n)
            s += units[rng() % std::size(units)];
        return s;
    };
    // With both ends of the 64-bit range present, a comparison that subtracts or negates these
    // values would overflow and give a wrong order.
    const qint64 codes[] = {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), -1, 0, 1, 2};
    // -0.0 and 0.0 compare equal, so rows that differ only in this sign must keep the order they
    // were added in.
    const double amounts[] = {-1e300, -1.5, -0.0, 0.0, 2.25, 1e300};
    auto maybe = [&](const QVariant &v) { return rng() % 10 == 0 ? QVariant() : v; };
    const int rows = 400;
    for (int i = 0; i < rows; ++i) {
        t->Append();
        // Id is the row's position from 0. The expected orders depend on it: an Id serves as the
        // index into values, and ascending Ids are the order in which equal rows must stay.
        t->FieldByName("Id")->SetAsInteger(i);
        t->FieldByName("Name")->SetValue(maybe(text({}, 7)));
        t->FieldByName("Tag")->SetValue(maybe(text(QStringLiteral("XY"), 4)));
        // half of them also share a middle longer than the packed words: they are told apart after it
        t->FieldByName("Long")->SetValue(
            maybe(text(QStringLiteral("a prefix every row shares ") + (rng() % 2 ? QStringLiteral("and a middle half of them share, ") : QString()), 6)));
        t->FieldByName("Code")->SetValue(maybe(codes[rng() % std::size(codes)]));
        t->FieldByName("Amount")->SetValue(maybe(amounts[rng() % std::size(amounts)]));
        t->Post();
    }
    // No index is set yet, so this walk meets the rows in the order of their Ids and values[i]
    // belongs to Id i. Reading back what the fields hold, instead of keeping what was drawn, means
    // the sort below judges the values the table really has.
    QList<QVariantList> values;   // by Id, read back as the fields give them
    for (t->First(); !t->Eof(); t->Next()) {
        QVariantList v;
        for (const char *f : {"Id", "Name", "Tag", "Long", "Code", "Amount"})
            v << (t->FieldByName(f)->IsNull() ? QVariant() : t->FieldByName(f)->AsVariant());
        values << v;
    }
    // What one field of an order asks for, with the table's options already worked out. col counts
    // in the order of cols, which must match the field list used to fill values.
    struct Key {
        int col;
        bool desc, noCase, nullsFirst;
    };
    const QStringList cols = {"Id", "Name", "Tag", "Long", "Code", "Amount"};
    // The reference order: Ids 0 to 399 are sorted by the keys in turn and joined with commas, the
    // form column() gives. std::stable_sort leaves rows equal in every key in ascending Id order,
    // as the table must.
    auto expected = [&](const QList<Key> &keys) {
        std::vector<int> ids(rows);
        std::iota(ids.begin(), ids.end(), 0);
        std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
            for (const Key &k : keys) {
                const QVariant &x = values[a][k.col], &y = values[b][k.col];
                // NULLs are settled before the direction is applied, because nullsFirst already
                // takes it into account. Two NULLs tie and leave the choice to the next key; with
                // one NULL, x goes first exactly when being NULL agrees with nullsFirst.
                if (x.isNull() || y.isNull()) {
                    if (x.isNull() && y.isNull())
                        continue;
                    return x.isNull() == k.nullsFirst;
                }
                // Negative, zero or positive, as for an ascending key. Numbers are compared by <
                // and >, which keeps the 64-bit extremes exact and makes -0.0 equal to 0.0.
                int c;
                if (x.typeId() == QMetaType::QString)
                    c = k.noCase ? x.toString().toUpper().compare(y.toString().toUpper()) : x.toString().compare(y.toString());
                else if (x.typeId() == QMetaType::Double)
                    c = x.toDouble() < y.toDouble() ? -1 : x.toDouble() > y.toDouble();
                else
                    c = x.toLongLong() < y.toLongLong() ? -1 : x.toLongLong() > y.toLongLong();
                // A difference in this key decides, with its sign turned for a descending one; on
                // a tie the loop goes on to the next key.
                if (c)
                    return (k.desc ? -c : c) < 0;
            }
            return false;
        });
        QStringList out;
        for (int id : ids)
            out << QString::number(id);
        return out.join(u',');
    };
    // field names with their options: NULL goes where the direction puts it
    for (const char *spec : {"Name", "Name:D", "Name:N", "Name:DN", "Tag;Code", "Long", "Long:D", "Long:N;Id:D", "Amount:D;Code"}) {
        SCOPED_TRACE(spec);
        QList<Key> keys;
        // Splits the text into fields and their letters: "Long:N;Id:D" gives Long ascending
        // without case and NULLs last, then Id descending with NULLs first. A part without a colon
        // yields no letters and so a plain ascending key.
        for (const QString &part : QString::fromLatin1(spec).split(u';')) {
            const QString o = part.section(u':', 1);
            keys << Key{int(cols.indexOf(part.section(u':', 0, 0))), o.contains(u'D'), o.contains(u'N'), o.contains(u'D')};
        }
        t->SetIndexFieldNames(QString::fromLatin1(spec));
        EXPECT_EQ(column(t.get(), "Id"), expected(keys));
    }
    // indexes with options, the last with more fields than a packed key holds
    struct Case {
        const char *fields;
        TFDSortOptions options;
        const char *desc, *caseIns;
    } cases[] = {
        {"Code;Amount;Name", soNullFirst, "Amount", ""},
        {"Amount;Tag", soDescending | soDescNullLast, "", ""},
        {"Long;Name;Tag;Amount;Code;Id", soNoCase | soDescNullLast, "Name;Code", "Long;Tag"},
        {"Name;Tag;Long;Code;Amount;Id", soNullFirst, "Tag;Id", "Name"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        // Earlier indexes stay in the table, so each case needs a name of its own.
        const QString name = QStringLiteral("ix%1").arg(++n);
        t->AddIndex(name, c.fields, c.options, c.desc, c.caseIns);
        t->SetIndexName(name);
        QList<Key> keys;
        for (const QString &f : QString::fromLatin1(c.fields).split(u';')) {
            // A list of descending fields that has entries replaces soDescending for the whole
            // index; without entries the option applies to each field. The next line does the same
            // for case: in the third index soNoCase is set, yet Name is compared with case because
            // only Long and Tag are listed.
            const bool desc = *c.desc ? QString::fromLatin1(c.desc).split(u';').contains(f) : (c.options & soDescending) != 0;
            const bool noCase = *c.caseIns ? QString::fromLatin1(c.caseIns).split(u';').contains(f) : (c.options & soNoCase) != 0;
            // An ascending key puts NULLs first only with soNullFirst, a descending one puts them
            // first unless soDescNullLast is set. In the first index that gives NULLs first for
            // Code by the option and for Amount by its direction.
            keys << Key{int(cols.indexOf(f)), desc, noCase, desc ? !(c.options & soDescNullLast) : (c.options & soNullFirst) != 0};
        }
        EXPECT_EQ(column(t.get(), "Id"), expected(keys));
    }
}

// A posted row takes its place in the index without the rows being sorted again where that is
// exact; after every kind of change the order and the current row are the ones a sort from scratch
// gives.
TEST(MemIndexes, PostsLeaveTheOrderAFreshSortGives)
{
    // Exactly one of fieldNames and fields is set; the one that is null tells reindex which way
    // the order is chosen.
    struct Spec {
        const char *fieldNames;   // as IndexFieldNames, or
        const char *fields;       // an index with options
        TFDSortOptions options;
    } specs[] = {
        {"Name", nullptr, 0},
        {"Name:DN;Amount", nullptr, 0},
        {"Amount:D;Id", nullptr, 0},
        {nullptr, "Name;Amount", soNoCase | soNullFirst},
    };
    // "ana", "Ana" and "ANA" are three keys with case and a single one without it, so the last
    // spec gets many ties, where the place of a posted row among its equals matters. This array
    // hides the function names() inside the test.
    const QVariant names[] = {QVariant(), "ana", "Ana", "ANA", "bob", "Bob", "carl", ""};
    const QVariant amounts[] = {QVariant(), -1.0, 0.0, -0.0, 2.5};
    for (const Spec &spec : specs) {
        SCOPED_TRACE(spec.fieldNames ? spec.fieldNames : spec.fields);
        auto t = std::make_unique<TFDMemTable>();
        t->FieldDefs()->Add("Id", ftInteger);
        t->FieldDefs()->Add("Name", ftString, 10);
        t->FieldDefs()->Add("Amount", ftFloat);
        // Note is in none of the keys, so writing it must leave the row where it is.
        t->FieldDefs()->Add("Note", ftString, 10);
        t->CreateDataSet();
        // Sets the order again to get the one to compare with. For an index the name is cleared
        // first, so that selecting "ix" is a real change and not a repeat of the current choice.
        auto reindex = [&] {
            if (spec.fieldNames) {
                t->SetIndexFieldNames(spec.fieldNames);
            } else {
                t->SetIndexName({});
                t->SetIndexName("ix");
            }
        };
        // The index has to exist before reindex selects it, since selecting an unknown name
        // throws.
        if (spec.fields)
            t->AddIndex("ix", spec.fields, spec.options);
        reindex();
        std::mt19937 rng(11);
        int nextId = 0;
        auto fill = [&] {
            t->FieldByName("Name")->SetValue(names[rng() % std::size(names)]);
            t->FieldByName("Amount")->SetValue(amounts[rng() % std::size(amounts)]);
        };
        // Moves 0 to RecordCount rows from the first. With three rows the draw is 0 to 3, and 3
        // runs past the last row and sets Eof, so edits and inserts are tried in that state as
        // well.
        auto moveSomewhere = [&] {
            t->First();
            t->MoveBy(int(rng() % unsigned(t->RecordCount() + 1)));
        };
        for (int step = 0; step < 300; ++step) {
            const unsigned what = rng() % 6;
            SCOPED_TRACE(step);
            SCOPED_TRACE(what);
            // Two of the six draws append, and so does any step that finds the table empty, which
            // lets the other branches count on having a row. Ids are given out once and not used
            // again after a delete, so a list of Ids names the rows without doubt.
            if (what <= 1 || t->RecordCount() == 0) {   // appended: the common case
                t->Append();
                t->FieldByName("Id")->SetAsInteger(nextId++);
                fill();
                t->Post();
            } else if (what == 2) {   // inserted between others
                moveSomewhere();
                t->Insert();
                t->FieldByName("Id")->SetAsInteger(nextId++);
                fill();
                t->Post();
            } else if (what == 3) {   // a field outside the keys
                moveSomewhere();
                t->Edit();
                t->FieldByName("Note")->SetAsString(QString::number(step));
                t->Post();
            } else if (what == 4) {   // the keys, changed or written again as they were
                moveSomewhere();
                t->Edit();
                // Half of the edits draw new keys; the other half write Name back unchanged, which
                // marks a key field as written although the row must not move.
                if (rng() % 2)
                    fill();
                else
                    t->FieldByName("Name")->SetValue(t->FieldByName("Name")->AsVariant());
                t->Post();
            } else {
                moveSomewhere();
                // After a move past the last row the delete is left out.
                if (!t->Eof())
                    t->Delete();
            }
            // column() leaves the cursor where it was, so the current row read next is still the
            // one the step ended on. All three values must be taken before reindex, which replaces
            // the order under test.
            const QString order = column(t.get(), "Id");
            const int current = t->FieldByName("Id")->AsInteger(), recNo = t->RecNo();
            reindex();
            // ASSERT and not EXPECT, since each step builds on the one before: after the first
            // difference the later ones would only repeat it. The traces name the step and the
            // kind of change.
            ASSERT_EQ(order, column(t.get(), "Id"));
            ASSERT_EQ(current, t->FieldByName("Id")->AsInteger());
            ASSERT_EQ(recNo, t->RecNo());
        }
    }
}

// Without case the index order is Anna, anna, bob, Carl, NULL, or Ids 3,4,1,5,2. A key may give
// fewer values than the index has fields: "anna" alone lands on the first match, 3, and adding Id
// 4 picks the second. "b" is near bob but not equal to it, so FindNearest stops there while
// FindKey reports nothing.
TEST(MemIndexes, FindNearestFindKeyAndGotoKey)
{
    auto t = names();
    t->SetIndexFieldNames("Name:N;Id");
    struct Case {
        QVariantList key;
        int nearest;   // Id of the row FindNearest lands on
        bool found;
    } cases[] = {
        {{"anna"}, 3, true},
        {{"ANNA", 4}, 4, true},
        {{"b"}, 1, false},
        {{"Bz"}, 5, false},
        {{"zz"}, 2, false},      // after every name: the NULL, which sorts last
        {{QVariant()}, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.first().toString().toStdString());
        t->FindNearest(c.key);
        EXPECT_EQ(t->FieldByName("Id")->AsInteger(), c.nearest);
        // Moves off the row FindNearest reached, so that FindKey has to search for itself.
        t->First();
        EXPECT_EQ(t->FindKey(c.key), c.found);
    }
    // In the dsSetKey state an assigned field fills the search key and not the current row. Only
    // Name is given, and "CARL" matches "Carl" because the index ignores case; GotoKey also ends
    // the state.
    t->SetKey();
    EXPECT_EQ(t->State(), dsSetKey);
    t->FieldByName("Name")->SetAsString("CARL");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 5);
    // Without an index there is nothing to search by, so FindKey throws instead of returning
    // false.
    t->SetIndexFieldNames("");
    EXPECT_THROW(t->FindKey({1}), EDatabaseError);
}

// A search keeps what it found of the index. Every way the definition in use, the fields or the
// dataset can change since, one after the other on one table, each checked by a search that the
// definition before would answer otherwise (another row, none, or the row at another place).
TEST(MemIndexes, KeySearchesFollowEveryChangeOfTheIndexAndTheFields)
{
    auto t = names();   // 1 bob 3.0, 2 NULL 1.0, 3 Anna NULL, 4 anna 2.0, 5 Carl 1.0
    // Set by the step that adds the index and used by those after it. The steps capture it by
    // reference, so their order must not be changed.
    TFDIndex *ix = nullptr;
    // Looks the definition up at each use. It bears the same name as the index, "ix", and the
    // steps switch between the two to see which one answers.
    auto def = [&] { return t->IndexDefs()->Find("ix"); };
    // A change, the key to search for after it, and the row that must be found. recNo is the place
    // in the new order: once the fields become "Amount" the Ids stand as 2,5,4,1,3, so the key 3.0
    // finds Id 1 at place 4.
    struct Step {
        const char *what;
        std::function<void()> change;
        QVariantList key;
        int id, recNo;   // of the row found; id 0: not found
    } steps[] = {
        {"field names", [&] { t->SetIndexFieldNames("Name"); }, {"anna"}, 4, 3},
        {"the same field without case", [&] { t->SetIndexFieldNames("Name:N"); }, {"ANNA"}, 3, 1},
        {"another field", [&] { t->SetIndexFieldNames("Amount"); }, {2.0}, 4, 3},
        {"an index",
         [&] {
             t->AddIndex("ix", "Id");
             ix = t->Indexes()->FindIndex("ix");
             t->SetIndexName("ix");
         },
         {3}, 3, 3},
        {"its fields changed in place", [&] { ix->Fields = "Amount"; t->Indexes()->Changed(); }, {3.0}, 1, 4},
        {"its fields changed again", [&] { ix->Fields = "Name"; t->Indexes()->Changed(); }, {"Carl"}, 5, 2},
        {"its letter case changed in place", [&] { ix->CaseInsFields = "Name"; t->Indexes()->Changed(); }, {"CARL"}, 5, 4},
        {"its options changed in place",
         [&] {
             // The case list is emptied and the same wish given through the options, with NULLs
             // first. The order becomes 2,3,4,1,5, which puts bob at place 4; with the options
             // taken back, "BOB" has no match.
             ix->CaseInsFields.clear();
             ix->Options = soNoCase | soNullFirst;
             t->Indexes()->Changed();
         },
         {"BOB"}, 1, 4},
        {"its options taken back", [&] { ix->Options = 0; t->Indexes()->Changed(); }, {"BOB"}, 0, 0},
        {"its direction changed in place", [&] { ix->DescFields = "Name"; t->Indexes()->Changed(); }, {"Anna"}, 3, 5},
        {"switched off: a definition of its name instead",
         [&] {
             // While the index is inactive its name leads to the definition instead, which orders
             // by Amount: 1.0 is found first at Id 2.
             t->IndexDefs()->Add("ix", "Amount");
             ix->Active = false;
             t->Indexes()->Changed();
         },
         {1.0}, 2, 1},
        {"the definition changed in place",
         [&] {
             def()->Fields = "Id";
             def()->Options = ixDescending;
             // Here no Changed() tells the table of the edit; selecting the name again is what
             // makes it read the definition. In descending order of Id, 4 is at place 2.
             t->SetIndexName("ix");
         },
         {4}, 4, 2},
        {"the index on again", [&] { ix->Active = true; t->Indexes()->Changed(); }, {"Carl"}, 5, 4},
        {"every index off", [&] { t->SetIndexesActive(false); }, {4}, 4, 2},
        {"every index on", [&] { t->SetIndexesActive(true); }, {"bob"}, 1, 2},
        {"the index renamed in place: the definition answers to the name",
         [&] {
             // With the index now called "other", "ix" fits only the definition, which still
             // orders by Id descending, so Id 2 is at place 4.
             ix->Name = "other";
             t->SetIndexName("ix");
         },
         {2}, 2, 4},
        {"field names again", [&] { t->SetIndexFieldNames("Name"); }, {"Carl"}, 5, 2},
        // the same text names another field now
        {"the field renamed and another given its name",
         [&] {
             // The name has to be given up by one field before another can take it. Afterwards
             // "Name" means the amounts, and 2.0 is found at Id 4.
             t->FieldByName("Name")->SetFieldName("Label");
             t->FieldByName("Amount")->SetFieldName("Name");
             t->SetIndexFieldNames("Name");
         },
         {2.0}, 4, 3},
        {"the fields made anew",
         [&] {
             // The new fields put Name at another position among other types, so anything kept
             // about the old columns would no longer fit. Names run against the Ids, n3 to n1,
             // which puts Id 3 first.
             t->Close();
             t->FieldDefs()->Clear();
             t->FieldDefs()->Add("Code", ftInteger);
             t->FieldDefs()->Add("Name", ftString, 20);
             t->FieldDefs()->Add("Id", ftInteger);
             t->CreateDataSet();
             for (int i = 1; i <= 3; ++i) {
                 t->Append();
                 t->FieldByName("Code")->SetAsInteger(i * 10);
                 t->FieldByName("Name")->SetAsString(QStringLiteral("n%1").arg(4 - i));
                 t->FieldByName("Id")->SetAsInteger(i);
                 t->Post();
             }
             t->SetIndexFieldNames("Name");
         },
         {"n1"}, 3, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Starts each search from the first row, so a hit elsewhere shows that the cursor was
        // moved by it.
        t->First();
        EXPECT_EQ(t->FindKey(s.key), s.id != 0);
        if (s.id) {
            EXPECT_EQ(t->FieldByName("Id")->AsInteger(), s.id);
            EXPECT_EQ(t->RecNo(), s.recNo);
        }
    }
    // a field the definition names is gone: every search says so, none uses what was found before
    t->FieldByName("Name")->SetFieldName("Label");
    // Searched twice on purpose: the first failure must not leave something behind that lets the
    // second succeed. Once the field has its name back, the search works without the index being
    // set again.
    EXPECT_THROW(t->FindKey({"n1"}), EDatabaseError);
    EXPECT_THROW(t->FindKey({"n1"}), EDatabaseError);
    t->FieldByName("Label")->SetFieldName("Name");
    EXPECT_TRUE(t->FindKey({"n2"}));
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 2);
    // the options written after field names are theirs alone: in an index they are part of the name
    t->SetIndexFieldNames("Name:D");
    EXPECT_TRUE(t->FindKey({"n2"}));
    t->AddIndex("written", "Name:D");
    EXPECT_THROW(t->SetIndexName("written"), EDatabaseError);
}

TEST(MemClones, ShareRowsKeepTheirOwnPositionAndIndex)
{
    auto t = names();
    // Changes are logged from here on, which gives CancelUpdates below something to take back.
    t->SetCachedUpdates(true);
    TFDMemTable clone;
    clone.CloneCursor(t.get(), false, true);
    clone.SetIndexFieldNames("Id:D");
    EXPECT_EQ(column(&clone, "Id"), QStringLiteral("5,4,3,2,1"));
    // Id 5 is last in the table's own order and first in the clone's descending one, so both
    // cursors stand on the same row for the edit.
    t->Last();
    clone.First();
    clone.Edit();
    clone.FieldByName("Name")->SetAsString("changed");
    clone.Post();
    EXPECT_EQ(t->FieldByName("Name")->AsString(), QStringLiteral("changed"));   // the same row
    EXPECT_EQ(t->RecNo(), 5);
    clone.Append();
    clone.FieldByName("Id")->SetAsInteger(6);
    clone.Post();
    EXPECT_EQ(t->RecordCount(), 6);
    // One row edited and one added, both through the clone, yet counted in the table, since they
    // share the log as well as the rows. Cancelling in the table therefore takes them back for the
    // clone too.
    EXPECT_EQ(t->ChangeCount(), 2);
    t->CancelUpdates();
    EXPECT_EQ(column(&clone, "Id"), QStringLiteral("5,4,3,2,1"));
    EXPECT_EQ(column(t.get(), "Name"), QStringLiteral("bob,null,Anna,anna,Carl"));
    TFDMemTable copySettings;
    t->SetIndexFieldNames("Amount");
    // Called without the two flags, CloneCursor also takes over the source's index field names;
    // the first clone was given an order of its own.
    copySettings.CloneCursor(t.get());
    EXPECT_EQ(copySettings.IndexFieldNames(), QStringLiteral("Amount"));
}

// The detail's index on Id together with MasterFields limits it to rows whose Id equals the
// master's current one. Master rows 1 and 2 have two details each and row 3 has none, so both a
// changed range and an empty one are seen.
TEST(MemMasterDetail, DetailFollowsTheMaster)
{
    auto master = makeTable({{1, "one", 0}, {2, "two", 0}, {3, "none", 0}});
    auto detail = makeTable({{1, "1a", 0}, {2, "2a", 0}, {1, "1b", 0}, {2, "2b", 0}});
    TDataSource ms;
    ms.SetDataSet(master.get());
    detail->SetIndexFieldNames("Id");
    detail->SetMasterSource(&ms);
    detail->SetMasterFields("Id");
    EXPECT_EQ(column(detail.get(), "Name"), QStringLiteral("1a,1b"));
    master->Next();
    EXPECT_EQ(column(detail.get(), "Name"), QStringLiteral("2a,2b"));
    detail->Append();   // a new detail row takes the master's key
    EXPECT_EQ(detail->FieldByName("Id")->AsInteger(), 2);
    detail->FieldByName("Name")->SetAsString("2c");
    detail->Post();
    EXPECT_EQ(column(detail.get(), "Name"), QStringLiteral("2a,2b,2c"));
    master->Next();
    EXPECT_TRUE(detail->IsEmpty());
    // The master moves to row 1 while its controls are disabled, and the detail keeps the empty
    // range of row 3 until they are enabled again.
    master->DisableControls();
    master->First();
    EXPECT_TRUE(detail->IsEmpty());   // disabled controls: the detail waits
    master->EnableControls();
    EXPECT_EQ(column(detail.get(), "Name"), QStringLiteral("1a,1b"));
    master->Close();
    EXPECT_TRUE(detail->IsEmpty());
    {
        // The inner scope destroys this source while the detail still refers to it.
        TDataSource gone;
        gone.SetDataSet(master.get());
        detail->SetMasterSource(&gone);
    }
    EXPECT_EQ(detail->MasterSource(), nullptr);   // a master source destroyed is forgotten
    detail->Refresh();
    // The four rows it began with and the "2c" posted above, now that no master limits what is
    // seen.
    EXPECT_EQ(detail->RecordCount(), 5);   // no range left; a refresh keeps a memory table's rows
}

TEST(MemCopy, RowsCopiedFromAnotherDatasetByName)
{
    auto src = names();
    // Puts the source on a row that is neither first nor last, so it would show if the copy left
    // the cursor at either end.
    src->Locate("Id", 3);
    TClientDataSet copy;
    copy.CopyDataSet(src.get());
    EXPECT_EQ(src->FieldByName("Id")->AsInteger(), 3);   // the source keeps its place
    EXPECT_EQ(column(&copy, "Name"), column(src.get(), "Name"));
    EXPECT_EQ(column(&copy, "Amount"), column(src.get(), "Amount"));
    EXPECT_EQ(copy.ChangeCount(), 5);   // the client dataset logs changes unless told not to
    // Merging accepts the logged inserts as they are: the rows stay and the count of changes goes
    // to 0.
    copy.MergeChangeLog();
    EXPECT_EQ(copy.ChangeCount(), 0);
    TFDMemTable plain;
    plain.CopyDataSet(src.get());
    EXPECT_EQ(plain.ChangeCount(), 0);
}

// ---- files

class MemFiles : public ::testing::TestWithParam<const char *> {};

TEST_P(MemFiles, RoundTripAndEveryDamageIsAClearError)
{
    // The extension chooses the form that is written. ".XML" in capitals also checks that letter
    // case does not matter there.
    const QString file = vltest::outputDir("memtable") + QStringLiteral("/t") + QString::fromLatin1(GetParam());
    auto t = allTypes();
    const QString expected = dump(t.get());
    t->SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    EXPECT_EQ(good.trimmed().startsWith('<'), QString::fromLatin1(GetParam()).endsWith(QStringLiteral(".XML"), Qt::CaseInsensitive));

    TFDMemTable back;
    back.LoadFromFile(file);
    EXPECT_EQ(dump(&back), expected);
    EXPECT_EQ(back.FieldByName("S")->Size, 30);

    // Cut at every length and flip every byte: each load fails with a clear error and leaves the
    // table that was loaded before as it was.
    const QString damaged = file + QStringLiteral(".bad");
    // Writes the bytes, expects the load to fail with an error that names the file, and checks
    // that back is still open with its two rows. An ASSERT in here leaves only this lambda, so the
    // loops go on to the next damage.
    const auto tryLoad = [&](const QByteArray &bytes, const std::string &what) {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        try {
            back.LoadFromFile(damaged);
            ADD_FAILURE() << what << " was loaded";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message.contains(damaged)) << what << ": " << e.Message.toStdString();
        }
        ASSERT_TRUE(back.Active()) << what;
        ASSERT_EQ(back.RecordCount(), 2) << what;
    };
    // Starts with an empty file and ends one byte short of the full one, as the complete file
    // would load.
    for (qsizetype n = 0; n < good.size(); ++n)
        tryLoad(good.left(n), "cut at " + std::to_string(n));
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bytes = good;
        // Flipping one bit always changes the byte. Among ASCII letters 0x20 is the difference
        // between the cases, 'R' and 'r', so the damaged XML often stays well-formed and the fault
        // has to be found in another way.
        bytes[i] = char(bytes[i] ^ 0x20);
        tryLoad(bytes, "flip at " + std::to_string(i));
    }
    // The full comparison is made once, after all attempts; tryLoad looks only at the state and
    // the row count, which keeps thousands of loads quick.
    EXPECT_EQ(dump(&back), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, MemFiles, ::testing::Values(".fds", ".XML"));

// Failures of the file system have exceptions of their own, EFCreateError and EFOpenError, while a
// readable file of another kind gives an EDatabaseError that says so and does not call it damaged.
TEST(MemFilesErrors, MissingFilesFoldersAndOtherKinds)
{
    const QString dir = vltest::outputDir("memtable");
    auto t = allTypes();
    EXPECT_THROW(t->SaveToFile(dir + QStringLiteral("/no/such/folder/t.fds")), EFCreateError);
    EXPECT_THROW(t->LoadFromFile(dir + QStringLiteral("/missing.fds")), EFOpenError);
    QFile other(dir + QStringLiteral("/other.fds"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write("Key=Value\n");
    other.close();
    try {
        t->LoadFromFile(other.fileName());
        ADD_FAILURE();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message, QStringLiteral("File '%1' is not a memory table file").arg(other.fileName()));
    }
    EXPECT_THROW(t->SaveToFile(dir), EFCreateError);   // a folder is in the way
}

// Files whose checksum is right but whose structure or values are not: each is refused before a
// row is kept, and the table loaded before stays as it was.
struct BadMemFile {
    const char *name;
    QByteArray bytes;
    const char *reason;   // in the message after "is damaged"
};
// GoogleTest finds this by argument type, so it must stay in the namespace of BadMemFile. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const BadMemFile &c, std::ostream *os) { *os << c.name; }

// Both field texts must be defined ahead of kBadMemFiles: its entries join them in while the
// file's globals are set up, which happens from top to bottom.
const QByteArray kIdField = R"(<FIELD Name="Id" Type="3" Size="0" Precision="0" Required="0"/>)";
const QByteArray kDayField = R"(<FIELD Name="Day" Type="11" Size="0" Precision="0" Required="0"/>)";

// The XML entries break the rule of one FIELDS followed by one ROWDATA, leave the fields out or
// give values out of range; the binary ones do the same through counts and types. For dates,
// -693594.5 is refused, while -693593 still loads in the edge test below.
const BadMemFile kBadMemFiles[] = {
    {"XmlRowsBeforeTheFields", XmlFile("<ROWDATA><ROW><C>1</C></ROW></ROWDATA><FIELDS>" + kIdField + "</FIELDS>"), "in this order"},
    {"XmlRowsWithoutFields", XmlFile("<ROWDATA></ROWDATA>"), "in this order"},
    {"XmlSecondFieldListAfterTheRows",
     XmlFile("<FIELDS>" + kIdField + "</FIELDS><ROWDATA><ROW><C>1</C></ROW></ROWDATA><FIELDS>" + kIdField + kIdField + "</FIELDS>"),
     "in this order"},
    {"XmlSecondRowData", XmlFile("<FIELDS>" + kIdField + "</FIELDS><ROWDATA></ROWDATA><ROWDATA></ROWDATA>"), "in this order"},
    {"XmlFieldsWithoutRows", XmlFile("<FIELDS>" + kIdField + "</FIELDS>"), "in this order"},
    {"XmlEmptyFieldList", XmlFile("<FIELDS></FIELDS><ROWDATA><ROW></ROW></ROWDATA>"), "no fields"},
    {"XmlFieldOfUnknownType", XmlFile(R"(<FIELDS><FIELD Name="Id" Type="0"/></FIELDS><ROWDATA></ROWDATA>)"), ""},
    {"XmlDateFarOutsideTheCalendar",
     XmlFile("<FIELDS>" + kDayField + "</FIELDS><ROWDATA><ROW><C>1e308</C></ROW></ROWDATA>"), "range"},
    {"XmlDateBeforeYearOne", XmlFile("<FIELDS>" + kDayField + "</FIELDS><ROWDATA><ROW><C>-693594.5</C></ROW></ROWDATA>"), "range"},
    {"XmlDateNotANumber", XmlFile("<FIELDS>" + kDayField + "</FIELDS><ROWDATA><ROW><C>nan</C></ROW></ROWDATA>"), "range"},
    // 28 bytes announcing 4,294,967,295 rows of no fields
    {"BinaryRowsOfNoFields", BinaryFile(MemPayload().Num<quint32>(0).Num<quint32>(0xFFFFFFFFu)), "no fields"},
    {"BinaryFieldOfUnknownType", BinaryFile(MemPayload().Num<quint32>(1).Field("Id", 0).Num<quint32>(0)), ""},
    {"BinaryDateFarOutsideTheCalendar",
     BinaryFile(MemPayload().Num<quint32>(1).Field("Day", ftDateTime).Num<quint32>(1).Num<quint8>(0).Num<double>(1e308)), "range"},
    {"BinaryDateInfinite",
     BinaryFile(MemPayload().Num<quint32>(1).Field("Day", ftDate).Num<quint32>(1).Num<quint8>(0).Num<double>(-INFINITY)), "range"},
};

class BadMemFiles : public ::testing::TestWithParam<BadMemFile> {};

TEST_P(BadMemFiles, AreRefusedBeforeARowIsKept)
{
    // The .dat extension belongs to neither form, so the name does not tell the loader which one
    // to expect.
    const QString file = vltest::outputDir("memtable") + QStringLiteral("/bad-%1.dat").arg(GetParam().name);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(GetParam().bytes);
    out.close();
    auto t = makeTable({{1, "kept", 2.5}});
    try {
        t->LoadFromFile(file);
        ADD_FAILURE() << "loaded, with " << t->FieldCount() << " fields and " << t->RecordCount() << " rows";
    } catch (const EFDException &e) {
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("File '%1' is damaged").arg(file))) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains(QLatin1String(GetParam().reason))) << e.Message.toStdString();
    }
    ASSERT_TRUE(t->Active());
    EXPECT_EQ(column(t.get(), "Name"), "kept");
}

// The entry's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(MemFilesStructure, BadMemFiles, ::testing::ValuesIn(kBadMemFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// The accepted side of the date range: both limits of the calendar, the first day of year 1 as
// -693593, and 0.0, which is 30 December 1899. Each is saved, loaded and shown in both forms, and
// the years 0001, 1899 and 9999 must appear.
TEST(MemFilesStructure, DatesAtTheCalendarsEdgesLoadAndShow)
{
    for (const char *ext : {".fds", ".xml"}) {
        TFDMemTable t;
        t.FieldDefs()->Add("D", ftDateTime);
        t.CreateDataSet();
        for (TDateTime v : {MinDateTime, -693593.0, 0.0, MaxDateTime}) {
            t.Append();
            t.FieldByName("D")->SetAsDateTime(v);
            t.Post();
        }
        const QString file = vltest::outputDir("memtable") + QStringLiteral("/edges") + QLatin1String(ext);
        t.SaveToFile(file);
        TFDMemTable back;
        back.LoadFromFile(file);
        const QString shown = column(&back, "D");
        EXPECT_EQ(shown, column(&t, "D")) << ext;
        EXPECT_TRUE(shown.contains("0001") && shown.contains("1899") && shown.contains("9999")) << shown.toStdString();
    }
}

// ---- data links

struct LinkLog : TDataLink {
    QStringList *out;
    // Keeps only the pointer, so the list has to outlive the link; the test declares the list
    // first.
    explicit LinkLog(QStringList *o) : out(o) {}
    void ActiveChanged() override { *out << QStringLiteral("Active=%1").arg(Active()); }
    void DataSetChanged() override { *out << QStringLiteral("DataSetChanged"); }
    void DataSetScrolled(int) override { *out << QStringLiteral("Scrolled"); }
    void EditingChanged() override { *out << QStringLiteral("Editing=%1").arg(Editing()); }
    void LayoutChanged() override { *out << QStringLiteral("LayoutChanged"); }
    // A null field stands for the whole record and is written as empty brackets, as in
    // "RecordChanged()" when an edit begins.
    void RecordChanged(TField *f) override { *out << QStringLiteral("RecordChanged(%1)").arg(f ? f->FieldName() : QString()); }
    void UpdateData() override { *out << QStringLiteral("UpdateData"); }
    void FocusControl(TField *f) override { *out << QStringLiteral("Focus(%1)").arg(f->FieldName()); }
};

TEST(DataLinks, NotificationsOfEachStep)
{
    auto t = makeTable({{1, "a", 0}, {2, "b", 0}});
    // Closed before the link is attached, so that opening it is the first event logged.
    t->Close();
    TDataSource src;
    src.SetDataSet(t.get());
    QStringList log;
    LinkLog link(&log);
    link.SetDataSource(&src);
    // The steps run in order on one dataset, each from the state the last one left. Posting shows
    // a needed order: UpdateData comes before Editing=0, so a control can still write its value
    // while the row may be changed. With controls disabled, an append and a cancel come through as
    // a single DataSetChanged at the end.
    struct Step {
        const char *name;
        std::function<void()> run;
        const char *events;
    } steps[] = {
        {"open", [&] { t->CreateDataSet(); }, "Active=1"},
        {"append", [&] { t->Append(); }, "Editing=1 DataSetChanged"},
        {"set field", [&] { t->FieldByName("Id")->SetAsInteger(1); }, "RecordChanged(Id)"},
        {"post", [&] { t->Post(); }, "UpdateData Editing=0 DataSetChanged"},
        {"edit", [&] { t->Edit(); }, "Editing=1 RecordChanged()"},
        {"focus", [&] { t->FieldByName("Name")->FocusControl(); }, "Focus(Name)"},
        {"cancel", [&] { t->Cancel(); }, "Editing=0 DataSetChanged"},
        {"disabled", [&] { t->DisableControls(); t->Append(); t->Cancel(); t->EnableControls(); }, "DataSetChanged"},
        {"scroll", [&] { t->Append(); t->FieldByName("Id")->SetAsInteger(2); t->Post(); t->Prior(); },
         "Editing=1 DataSetChanged RecordChanged(Id) UpdateData Editing=0 DataSetChanged Scrolled"},
        {"link read-only", [&] { link.SetReadOnly(true); EXPECT_FALSE(link.Edit()); }, ""},
        {"source disabled", [&] { src.SetEnabled(false); }, "Active=0"},
        {"source enabled", [&] { src.SetEnabled(true); link.SetReadOnly(false); }, "Active=1"},
        {"close", [&] { t->Close(); }, "Active=0"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        // Compares the whole line of events, so an extra one fails as much as a missing or
        // misplaced one. Clearing the log after it keeps each step's events apart.
        EXPECT_EQ(log.join(u' '), QString::fromLatin1(s.events));
        log.clear();
    }
}

TEST(DataLinks, FieldLinkEditsAndWritesBack)
{
    auto t = makeTable({{1, "a", 0}});
    TDataSource src;
    src.SetDataSet(t.get());
    TFieldDataLink link;
    QString shown;
    // Runs when the link is bound, when data changes and when the dataset closes; by then the link
    // has no field, hence the check.
    link.OnDataChange = [&](TObject *) { shown = link.Field() ? link.Field()->AsString() : QStringLiteral("<none>"); };
    QString typed;
    // The control's half of a post: it moves what was typed into the field at the moment the link
    // asks for it.
    link.OnUpdateData = [&](TObject *) { link.Field()->SetAsString(typed); };
    link.SetDataSource(&src);
    link.SetFieldName("Name");
    EXPECT_EQ(shown, QStringLiteral("a"));
    EXPECT_TRUE(link.Edit());
    EXPECT_TRUE(link.Editing());
    typed = "typed";
    // Tells the link that the control holds a value not yet in the field, which is what Post then
    // fetches through OnUpdateData.
    link.Modified();
    t->Post();   // asks the link for the control's value
    EXPECT_EQ(t->FieldByName("Name")->AsString(), QStringLiteral("typed"));
    EXPECT_FALSE(link.Editing());
    t->FieldByName("Name")->ReadOnly = true;
    // A read-only field refuses the edit before the dataset is touched, so the state stays
    // dsBrowse.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(t->State(), dsBrowse);
    // AutoEdit goes off and the field becomes writable again, so the refusal that follows can only
    // come from the source.
    src.AutoEdit = false;
    t->FieldByName("Name")->ReadOnly = false;
    EXPECT_FALSE(link.Edit());
    t->Close();
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(shown, QStringLiteral("<none>"));
}

}  // namespace
