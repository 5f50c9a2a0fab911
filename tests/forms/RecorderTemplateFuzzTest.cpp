// Recorder templates cut, changed and crafted, read as playback reads them. Every input gives the
// steps of a template whose table has the template's seven fields, or is refused with no table
// left; one whose checksum was left as the change made it gives the original steps or is refused,
// and every step read is of a kind the playback knows.
#include "tests/forms/recorderfixture.h"

#include "tests/common/fuzz.h"
#include "tests/db/memfiles.h"

#include <QFile>

namespace {

// Holds the form whose recorder does the loading and the steps of the untouched template. Form,
// its TablePath and Expected must be set before the first Read.
class TemplateFuzz : public RecorderTest {
protected:
    // Makes one text of each step, so two loads compare with a single ==, order included. The
    // flags come last: a step with its default set and not modified ends in |1|0.
    static QStringList Steps(const TAccellObj &A)
    {
        QStringList L;
        for (const TRecordObj *R : A.AccelColl)
            L << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(R->CtrlName, R->sLabel, R->Value)
                     .arg(int(R->CtrlType))
                     .arg(R->IsValueDefault)
                     .arg(R->IsValueModify);
        return L;
    }
    // Puts Input in place of the template file and loads it through the form's own recorder. A
    // refusal is passed on as an Exception, once it is certain that no table stayed behind.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Input)
    {
        QFile T(Form->AccelObj()->TemplateFileName());
        ASSERT_TRUE(T.open(QIODevice::WriteOnly | QIODevice::Truncate));
        T.write(Input);
        // Closed before Load, so that the bytes are in the file when it is read.
        T.close();
        TAccellObj &A = *Form->AccelObj();
        if (!A.Load()) {
            EXPECT_EQ(A.Table, nullptr);
            throw Exception(QStringLiteral("refused"));
        }
        ASSERT_NE(A.Table, nullptr);
        EXPECT_EQ(A.Table->Fields()->Count(), 7);
        EXPECT_EQ(A.AccelColl.size(), A.Table->RecordCount());
        const vlfuzz::TFuzz::TInput Kind = Fuzz.Current();
        // These inputs keep a checksum made for the original content, so a load that succeeds must
        // give the original steps. Others, such as crafted tables, may rightly give different
        // ones.
        if (Kind == vlfuzz::TFuzz::inCut || Kind == vlfuzz::TFuzz::inChanged) {
            EXPECT_EQ(Steps(A), Expected) << "other steps read past the checksum";
        }
        // The kind is stored as a plain integer, so a file can hold numbers outside the
        // enumeration.
        for (const TRecordObj *R : A.AccelColl)
            EXPECT_TRUE(R->CtrlType >= recNone && R->CtrlType <= recTab);
    }

    std::unique_ptr<TTestEditForm> Form;
    QTemporaryDir Scratch{vlfuzz::ScratchTemplate()};   // the template's folder, in memory
    QStringList Expected;
};

TEST_F(TemplateFuzz, EveryTemplateGivesItsStepsOrIsRefused)
{
    Form = MakeForm();
    Form->Show();
    // Set before the file name is asked for, so that the template lies in the scratch folder.
    Form->AccelObj()->TablePath = Scratch.path() + u'/';
    const QString File = Form->AccelObj()->TemplateFileName();
    {
        TFDMemTable T;
        // With true the table takes rows at once; the crafted tables below pass false, use only
        // the definitions and call CreateDataSet themselves.
        DefineTemplateTable(&T, true);
        const struct {
            const char *Name;
            int Type;
            const char *Label, *Value;
            int Default, Modify;
        } Rows[] = {
            {"ENume", recEdit, "Nume", "Ion Pop", 1, 0},
            {"CActiv", recCheckbox, "Activ", "1", 0, 1},
            {"BSalveaza", recButton, "Salveaza", "", 0, 0},
            {"Tabs", recTab, "Tabs", "PagDetalii", 0, 0},
        };
        int Order = 10;
        for (const auto &R : Rows) {
            T.Append();
            // Raised before it is stored, so the rows get 20, 30, 40 and 50.
            T.Fields()->Fields(0)->SetAsInteger(Order += 10);
            T.Fields()->Fields(1)->SetAsString(QLatin1String(R.Name));
            T.Fields()->Fields(2)->SetAsInteger(R.Type);
            T.Fields()->Fields(3)->SetAsString(QLatin1String(R.Label));
            T.Fields()->Fields(4)->SetAsString(QLatin1String(R.Value));
            T.Fields()->Fields(5)->SetAsInteger(R.Default);
            T.Fields()->Fields(6)->SetAsInteger(R.Modify);
            T.Post();
        }
        T.SaveToFile(File);
    }
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Valid = F.readAll();
    F.close();
    // The untouched file must load, or the comparisons against Expected would mean nothing.
    ASSERT_TRUE(Form->AccelObj()->Load());
    Expected = Steps(*Form->AccelObj());

    vlfuzz::TFuzz Fuzz("recorder template", 38401);
    // Takes Fuzz along because Read asks it which kind of input is current.
    const auto reader = [&](const QByteArray &In) { Read(Fuzz, In); };
    Fuzz.Cuts(Valid, 300, 40, reader);
    // The checksum function lets changed content also get past the checksum, to the checks behind
    // it.
    Fuzz.Changed(Valid, 250, reader, FixBinaryChecksum);

    // one field of another kind, left out or added, and values past the steps' kinds
    const auto crafted = [&](const std::string &What, const std::function<void(TFDMemTable &)> &Shape,
                             const std::function<void(TFDMemTable &)> &Fill) {
        // Shape sets the definitions before the table is created, Fill the values of its single
        // row. SaveToFile writes the file itself, checksum included, so what is tried is how the
        // recorder takes an unexpected table. The bytes are read back first because Read
        // overwrites the same file.
        TFDMemTable T;
        Shape(T);
        T.CreateDataSet();
        T.Append();
        Fill(T);
        T.Post();
        T.SaveToFile(File);
        QFile C(File);
        ASSERT_TRUE(C.open(QIODevice::ReadOnly));
        Fuzz.Crafted(C.readAll(), What, reader);
    };
    // Copies the seven proper definitions, so that a case can alter just one thing.
    const auto proper = [](TFDMemTable &T) {
        TFDMemTable P;
        DefineTemplateTable(&P, false);
        T.FieldDefs()->Assign(*P.FieldDefs());
    };
    const TFieldType Kinds[] = {ftString, ftWideString, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDateTime, ftBlob};
    // Seven seats by eight kinds make 56 tables, each differing from the proper one in one field
    // at most.
    for (int Seat = 0; Seat < 7; ++Seat)
        for (const TFieldType K : Kinds)
            crafted("field " + std::to_string(Seat) + " of kind " + std::to_string(int(K)),
                    [&](TFDMemTable &T) {
                        proper(T);
                        TFieldDef *D = T.FieldDefs()->Items(Seat);
                        D->DataType = K;
                        // Only the two text kinds are given a length.
                        D->Size = K == ftString || K == ftWideString ? 20 : 0;
                    },
                    [](TFDMemTable &) {});
    // 6 and 8 lie just either side of the proper seven. Past the seventh the definitions repeat
    // with the index added to the name, so field 7 is the first one again with 7 at its end, and
    // names don't clash.
    for (int Count : {0, 1, 6, 8, 40})
        crafted(std::to_string(Count) + " fields",
                [&](TFDMemTable &T) {
                    TFDMemTable P;
                    DefineTemplateTable(&P, false);
                    for (int I = 0; I < Count; ++I) {
                        const TFieldDef *D = P.FieldDefs()->Items(I % 7);
                        T.FieldDefs()->Add(I < 7 ? D->Name : D->Name + QString::number(I), D->DataType, D->Size);
                    }
                },
                [](TFDMemTable &) {});
    // recTab + 1 is the first number past the last kind; INT_MIN and INT_MAX are the ends of the
    // range.
    for (const int Type : {INT_MIN, -1, recTab + 1, INT_MAX})
        crafted("step kind " + std::to_string(Type), proper, [Type](TFDMemTable &T) {
            T.Fields()->Fields(1)->SetAsString(QStringLiteral("ENume"));
            T.Fields()->Fields(2)->SetAsInteger(Type);
        });
    // The kind is valid but the name field is never set, so it stays NULL.
    crafted("a control of no name", proper, [](TFDMemTable &T) { T.Fields()->Fields(2)->SetAsInteger(recEdit); });
    crafted("a name of 100 characters", proper, [](TFDMemTable &T) {
        T.Fields()->Fields(1)->SetAsString(QString(100, u'E'));
        T.Fields()->Fields(2)->SetAsInteger(recButton);
    });
}

}  // namespace
