// The data-aware edit, memo and combo box over one record of a memory table: each shows its field,
// hands out its link, gives the record the user's text when the focus leaves, keeps the focus when
// the field refuses it, and lets go of a data source that is freed.
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestHarness.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each test runs once per control type. As the base class depends on T, the test bodies must reach
// its members through this->.
template <class T>
class DBControls : public ::testing::Test {
protected:
    // The order matters: the field is defined before the data set is created, and the record is
    // posted before the control is bound, so the control starts with "unu" to show.
    void SetUp() override
    {
        Table.FieldDefs()->Add(QStringLiteral("name"), ftString, 20);
        Table.CreateDataSet();
        Table.Append();
        Table.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("unu"));
        Table.Post();
        Form = CreateNew<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Source = new TDataSource(Form);
        Source->SetDataSet(&Table);
        Control = new T(Form);
        Control->SetParent(Form);
        Control->SetBounds(10, 10, 150, 22);
        // Compiled for the combo box alone. The drop-down style lets it hold free text that is not
        // in its list.
        if constexpr (std::is_same_v<T, TDBComboBox>)
            Control->SetStyle(csDropDown);
        Control->SetDataSource(Source);
        Control->SetDataField(QStringLiteral("name"));
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 50, 150, 22);
    }
    // The form owns the source and both controls. The table is a member of the fixture, so it is
    // still alive while they are freed.
    void TearDown() override { delete Form; }
    TField *Name() { return Table.FieldByName(QStringLiteral("name")); }
    // The message result is a plain integer that carries the link's address, hence the cast.
    TFieldDataLink *Link() { return reinterpret_cast<TFieldDataLink *>(Control->Perform(CM_GETDATALINK)); }
    // The user's text: the dataset goes into edit first, as a key press does.
    void Type(const QString &Text)
    {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(Link()->Edit());
        Control->SetText(Text);
    }

    TTestHarness H;
    TFDMemTable Table;
    TForm *Form = nullptr;
    TDataSource *Source = nullptr;
    T *Control = nullptr;
    TEdit *Other = nullptr;
};

using Kinds = ::testing::Types<TDBEdit, TDBMemo, TDBComboBox>;
TYPED_TEST_SUITE(DBControls, Kinds);

TYPED_TEST(DBControls, ShowsItsFieldAndStoresTheTextOnLeaving)
{
    EXPECT_EQ(this->Control->Text(), QStringLiteral("unu"));
    ASSERT_NE(this->Link(), nullptr);
    EXPECT_EQ(this->Link()->Field(), this->Name());
    this->Type(QStringLiteral("doi"));
    EXPECT_EQ(this->Name()->AsString(), QStringLiteral("unu")) << "stored only when the focus leaves";
    // Sent directly, which stands for the focus leaving without needing an active window.
    this->Control->Perform(CM_EXIT);
    EXPECT_EQ(this->Name()->AsString(), QStringLiteral("doi"));
    this->Table.Post();
    this->Table.Edit();
    this->Name()->SetAsString(QStringLiteral("trei"));
    EXPECT_EQ(this->Control->Text(), QStringLiteral("trei")) << "a change of the field shows";
    this->Table.Cancel();
}

TYPED_TEST(DBControls, ARefusedTextKeepsTheFocusAndTheError)
{
    this->Form->Show();
    this->Form->Widget()->activateWindow();
    ASSERT_TRUE(TTestHarness::WaitFor([this] { return this->Form->Widget()->isActiveWindow(); }));
    // The focus starts on the other edit, so its return to the data control can be observed.
    this->Other->SetFocus();
    this->Name()->OnValidate = [](TField *F) {
        if (F->AsString() == QStringLiteral("rau"))
            throw Exception(QStringLiteral("Nume refuzat"));
    };
    this->Type(QStringLiteral("rau"));
    // Storing the text runs the field's validation, and its exception passes through Perform to
    // the caller. The field keeps "unu".
    EXPECT_THROW(this->Control->Perform(CM_EXIT), Exception);
    EXPECT_TRUE(TTestHarness::WaitFor([this] { return this->Control->Focused(); })) << "the focus comes back";
    EXPECT_EQ(this->Name()->AsString(), QStringLiteral("unu"));
    this->Table.Cancel();
    this->Form->Hide();
}

TYPED_TEST(DBControls, AFreedSourceIsLetGo)
{
    delete this->Source;
    // The source has left its owner's list, so the form will not free it again in TearDown.
    this->Source = nullptr;
    EXPECT_EQ(this->Control->DataSource(), nullptr);
    EXPECT_EQ(this->Control->Text(), QString());
    // The link itself outlives the source and can still be asked; it just has no field.
    EXPECT_EQ(this->Link()->Field(), nullptr);
}

}  // namespace
