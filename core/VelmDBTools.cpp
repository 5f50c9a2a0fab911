/*
 * Moves values between the database, value lists and the screen for controls that show and edit
 * fields. FieldToValueListText turns a field's value into the text of a list item and
 * ValueListTextToField goes the other way, both resting on shared lookups by code or by text.
 * StoreConfigFile draws its key from NextSequenceValue before it touches the table, and a global
 * flag turns away a second store while one runs. Cells are painted through one counted bitmap that
 * each draw holds for its own length. SortByField creates a field's client index on first use
 * through EnsureFieldIndex.
 */
#include "core/VelmDBTools.h"

#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "core/VelmRights.h"
#include "core/VelmSQLConnection.h"
#include "core/VelmEntries.h"

#include "platform/db/FDDataSet.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

TFDConnection *ConfigConnection = nullptr;
bool StoringConfigFile = false;

// ---- sequences and stored configuration files -----------------------------------------------

int64_t NextSequenceValue(TFDConnection *Connection, const QString &SequenceName, const QString &Owner)
{
    try {
        TVelmDBStoredProc Proc(nullptr);
        Proc.SetConnection(Connection ? Connection : MainConnection);
        Proc.SetProcName(IsPostgres ? QStringLiteral("ZURIZORIV.PKG_LIST_UTILS_GET_SEQ_NEXTVAL")
                                    : QStringLiteral("ZURIZORIV.PKG_LIST_UTILS.GET_SEQ_NEXTVAL"));
        // Parameters are addressed by position: 0 returns the value, 1 takes the owner and 2 the
        // sequence name.
        Proc.Params()->Items(1)->SetAsString(Owner);
        Proc.Params()->Items(2)->SetAsString(SequenceName);
        Proc.ExecProc();
        // The number is read as text so that a whole value keeps all 64 bits. Text such as "12.0"
        // fails toLongLong and is rounded from a double instead, giving 12; text that is no number
        // ends as 0, the error value.
        const QString Value = Proc.Params()->Items(0)->AsBCD();
        bool Whole = false;
        const int64_t N = Value.toLongLong(&Whole);
        return Whole ? N : std::llround(Value.toDouble());
    } catch (...) {
        return 0;
    }
}

namespace {

void ReportConfigNotStored(const QString &FileName, const QString &Why)
{
    CallVelmMessageDlg(QStringLiteral("Fisierul de configurare \"") + FileName +
                           QStringLiteral("\" nu a fost salvat in baza de date.#") + Why,
                       QString(), mtError, {mbOK}, mbOK, 0);
}

}  // namespace

void StoreConfigFile(const QString &FileName, int Tip, int Modul)
{
    QString Path;
    if (Tip == 0)
        Path = ConfigFolder + FileName;
    else if (Tip == 1)
        Path = IncludeTrailingPathDelimiter(ExeDir()) + FileName;
    else
        return;
    // A missing file, like a Tip other than 0 or 1, ends the call without a message. The flag also
    // stops a store that is started from within a running one.
    if (!FileExists(ToSlashes(Path)) || StoringConfigFile)
        return;
    StoringConfigFile = true;
    // The destructor clears the flag on every way out, including the early returns below; a flag
    // left set would block all later stores.
    struct Done {
        ~Done() { StoringConfigFile = false; }
    } done;

    // Without a key of its own the row would go under 0, replacing whatever is stored there.
    const int64_t Code = NextSequenceValue(ConfigConnection, QStringLiteral("SEQ_VLECFG_CODCFG"), QStringLiteral("ZURIZORIV"));
    if (Code == 0) {
        ReportConfigNotStored(FileName, QStringLiteral("Secventa ZURIZORIV.SEQ_VLECFG_CODCFG nu a dat o valoare."));
        return;
    }
    try {
        // The file is read before the query opens, so an unreadable file goes to the handler with
        // no row deleted or added.
        QFile File(ToSlashes(Path));
        if (!File.open(QIODevice::ReadOnly))
            throw Exception(File.errorString());
        const QByteArray Bytes = File.readAll();
        TVelmDBSQLTable Query(nullptr);
        Query.SetConnection(ConfigConnection);
        Query.SetSQL(QStringLiteral("SELECT * FROM ZURIZORIV.VLECFG WHERE CodCfg = ") + IntToStr(Code));
        // The update table and key field are named before Open so that the deletes and the insert
        // are addressed to VLECFG by CodCfg.
        Query.UpdateOptions.UpdateTableName = QStringLiteral("ZURIZORIV.VLECFG");
        Query.UpdateOptions.KeyFields = QStringLiteral("CodCfg");
        Query.Open();
        // Deletes from the end until nothing is left under this key, so the append below leaves a
        // single row for it.
        for (Query.Last(); !Query.IsEmpty(); Query.Last())
            Query.Delete();
        Query.Append();
        Query.FieldByName(QStringLiteral("CodCfg"))->SetAsLargeInt(Code);
        Query.FieldByName(QStringLiteral("Modul"))->SetAsInteger(Modul);
        Query.FieldByName(QStringLiteral("Tip"))->SetAsInteger(Tip);
        Query.FieldByName(QStringLiteral("FName"))->SetAsString(FileName);
        Query.FieldByName(QStringLiteral("DOC"))->SetAsBytes(Bytes);
        Query.Post();
        // With -1 the number of errors does not stop the update; the result is the count of
        // errors, and any error is turned into an exception so that it reaches the report below.
        if (Query.ApplyUpdates(-1) > 0)
            throw Exception(QStringLiteral("ZURIZORIV.VLECFG nu a primit randul."));
    } catch (const Exception &E) {
        ReportConfigNotStored(FileName, E.Message);
        return;
    }
    try {
        TVelmDBStoredProc Bind(nullptr);
        Bind.SetConnection(ConfigConnection);
        Bind.SetProcName(QStringLiteral("ZURIZORIV.PKG_USERFIRME.SET_CFG_USER"));
        Bind.Params()->Items(0)->SetAsBCD(CurrentUserId);
        Bind.Params()->Items(1)->SetAsBCD(Code);
        Bind.ExecProc();
    } catch (...) {
        // the file is stored; binding it to the user is a courtesy
    }
}

// ---- value lists ----------------------------------------------------------------------------

namespace {

const QString Sep = QStringLiteral("==");

bool IsStringField(const TField *F)
{
    return F->DataType() == ftString || F->DataType() == ftWideString || F->DataType() == ftFixedChar ||
           F->DataType() == ftFixedWideChar;
}

bool IsIntegerLikeField(const TField *F)
{
    return F->DataType() == ftSmallint || F->DataType() == ftInteger || F->DataType() == ftBCD ||
           F->DataType() == ftFMTBcd;
}

// When several items begin with "!=", the last one wins; without one the text is empty. "!=Altul"
// gives "Altul".
QString DefaultText(const TStrings *List)
{
    QString Text;
    for (int i = 0; i < List->Count(); ++i)
        if (List->Strings(i).startsWith(QLatin1String("!=")))
            Text = List->Strings(i).mid(2);
    return Text;
}

}  // namespace

QString ValueListItemText(const QString &Item)
{
    const qsizetype P = Item.indexOf(Sep);
    return P < 0 ? Item : Trim(Item.mid(P + 2));
}

QString ValueListItemCode(const QString &Item)
{
    const qsizetype P = Item.indexOf(Sep);
    return P < 0 ? Item : Trim(Item.left(P));
}

// The separator is part of the comparison, so code "1" finds "1==Da" but not "10==Nu". Case
// matters, and the first match is taken.
int IndexOfValueListCode(const QString &Code, const TStrings *List)
{
    for (int i = 0; i < List->Count(); ++i)
        if (Trim(List->Strings(i)).startsWith(Code + Sep))
            return i;
    return -1;
}

// Appends to List without clearing it. "a==b" gives "a" and "b", while "a==" gives only "a", since
// an empty remainder is not added.
void SplitBySeparator(const QString &Text, const QString &Separator, TStrings *List)
{
    QString Rest = Text;
    // An empty separator would be found at 0 and remove nothing, looping forever; the test makes
    // the whole text one piece instead.
    for (qsizetype P = Rest.indexOf(Separator); P >= 0 && !Separator.isEmpty(); P = Rest.indexOf(Separator)) {
        List->Add(Rest.left(P));
        Rest.remove(0, P + Separator.size());
    }
    if (!Rest.isEmpty())
        List->Add(Rest);
}

int IndexOfValueListText(const QString &Text, const TStrings *List)
{
    const QString Wanted = Trim(Text);
    for (int i = 0; i < List->Count(); ++i) {
        TStringList Pieces;
        SplitBySeparator(Trim(List->Strings(i)), Sep, &Pieces);
        // "2==Nu" is compared by its second piece, "Nu", and a plain item by its only piece.
        const QString ItemText = Pieces.Count() == 2 ? Pieces.Strings(1) : Pieces.Count() > 0 ? Pieces.Strings(0) : QString();
        if (Trim(ItemText) == Wanted)
            return i;
    }
    return -1;
}

// The code lookup comes first, position second. For value 2, "1==Da", "2==Nu" match by code, while
// plain "Da", "Nu" give N = 1; both show "Nu" and return 1. The result may be -1 or lie past the
// end of the list, so check it before using it as an index.
int FieldToValueListText(TField *Field, QString &Text, const TStrings *List)
{
    Text.clear();
    if (!Field) {
        Text = QStringLiteral("?!");
        return 0;
    }
    if (Field->IsNull()) {
        Text = QStringLiteral(" ");
        return 0;
    }
    const bool IsString = IsStringField(Field);
    if (IsString || IsIntegerLikeField(Field)) {
        // A string field holds a code, not always a number: a text code is looked up as it is, and
        // only a numeric one also stands for a position.
        int N = -1;
        if (IsString) {
            bool Ok = false;
            N = Trim(Field->AsString()).toInt(&Ok) - 1;
            if (!Ok)
                N = -1;
        } else {
            // a value no int holds is no position either
            const int64_t V = Field->AsLargeInt();
            // The smallest int is excluded because subtracting 1 from it would overflow.
            N = V > std::numeric_limits<int>::min() && V <= std::numeric_limits<int>::max() ? int(V) - 1 : -1;
        }
        // Without a list the position is still returned, but the text stays empty.
        if (!List)
            return N;
        if (const int Idx = IndexOfValueListCode(Field->AsString(), List); Idx >= 0) {
            Text = ValueListItemText(Trim(List->Strings(Idx)));
            return Idx;
        }
        if (N >= 0 && N < List->Count()) {
            Text = Trim(List->Strings(N));
            return N;
        }
        // Only a numeric field falls back to the "!=" text; an unknown code in a string field
        // leaves the text empty.
        if (!IsString)
            Text = DefaultText(List);
        return N;
    }
    if (Field->DataType() == ftBoolean) {
        if (!List)
            return 0;
        // False uses item 0 and true item 1; with a shorter list the text stays empty but the
        // index is returned all the same.
        const int Result = Field->AsBoolean() ? 1 : 0;
        if (Result < List->Count())
            Text = List->Strings(Result);
        return Result;
    }
    return 0;
}

// Text picks the list item, and Value is used when there is no list or no item matches. Field must
// not be null here, and a type outside the three branches is left unwritten.
void ValueListTextToField(TField *Field, const QString &Text, const QVariant &Value, const TStrings *List)
{
    if (IsStringField(Field)) {
        QString S = Value.toString();
        if (List)
            if (const int I = IndexOfValueListText(Text, List); I >= 0)
                S = ValueListItemCode(Trim(List->Strings(I)));
        Field->SetText(S);
    } else if (Field->DataType() == ftBoolean) {
        Field->SetAsBoolean(Value.toBool());
    } else if (IsIntegerLikeField(Field)) {
        int N = Value.toInt();
        if (List) {
            try {
                if (const int I = IndexOfValueListText(Text, List); I >= 0) {
                    const QString Item = Trim(List->Strings(I));
                    // Reverses the reading: "7==Nu" stores 7, and a plain item in second place
                    // stores 2. A code that is not a number stores 0.
                    N = Item.contains(Sep) ? StrToIntDef(ValueListItemCode(Item), 0) : I + 1;
                }
            } catch (const Exception &) {
            }
        }
        Field->SetAsInteger(N);
    }
}

// ---- cell text -----------------------------------------------------------------------------

namespace {
TBitmap *CellBitmap = nullptr;
int CellBitmapUsers = 0;
}  // namespace

void AcquireCellBitmap()
{
    if (CellBitmapUsers++ == 0)
        CellBitmap = new TBitmap;
}

void ReleaseCellBitmap()
{
    // A release without a matching acquire is ignored, so the count cannot go below zero.
    if (CellBitmapUsers == 0 || --CellBitmapUsers > 0)
        return;
    delete CellBitmap;
    CellBitmap = nullptr;
}

bool CellBitmapExists() { return CellBitmap != nullptr; }

void DrawCellText(TCanvas *Canvas, const QRect &Rect, int DX, int DY, const QString &Text, TAlignment Alignment,
                  bool Password)
{
    // A caller that did not acquire the bitmap still draws.
    AcquireCellBitmap();
    struct Release {
        ~Release() { ReleaseCellBitmap(); }
    } release;
    TCanvas *B = CellBitmap->Canvas();
    B->Lock();
    // Declared after the release guard and so destroyed before it: the canvas is unlocked while
    // the bitmap still exists.
    struct Unlock {
        TCanvas *C;
        ~Unlock() { C->Unlock(); }
    } unlock{B};
    const int W = Rect.width(), H = Rect.height();
    // The bitmap only grows. After a 100 by 20 cell, one of 50 by 40 makes it 100 by 40, which
    // avoids resizing for each cell.
    if (CellBitmap->Width() < W || CellBitmap->Height() < H)
        CellBitmap->SetSize(std::max(CellBitmap->Width(), W), std::max(CellBitmap->Height(), H));
    QRect R = ::Rect(DX, DY, W - 1, H - 1);
    const QRect BR = ::Rect(0, 0, W, H);
    B->SetFont(Canvas->Font());
    B->SetBrush(Canvas->Brush());
    // A solid fill covers what the previous cell left in the shared bitmap.
    B->Brush()->SetStyle(bsSolid);
    B->FillRect(BR);
    const QString Shown = Password ? QString(Text.size(), u'*') : Text;
    // This platform's canvases are all left to right: no alignment is mirrored.
    if (!Shown.isEmpty()) {
        // DT_NOPREFIX draws "&" as it is instead of underlining the next character.
        const unsigned Flags = Alignment == taRightJustify ? DT_RIGHT | DT_EXPANDTABS | DT_NOPREFIX
                               : Alignment == taCenter     ? DT_CENTER | DT_EXPANDTABS | DT_NOPREFIX
                                                           : DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX;
        DrawText(B, Shown, R, Flags);
    }
    Canvas->CopyRect(Rect, B, BR);
}

// ---- indexes and searches ------------------------------------------------------------------

bool EnsureFieldIndex(TDataSet *DataSet, const QString &FieldName, bool Create, bool Descending)
{
    auto *DS = dynamic_cast<TFDDataSet *>(DataSet);
    if (!DS)
        return false;
    const QString Name = FieldName + (Descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA"));
    // Refreshes the definitions first, so that an index already on the dataset is found by name
    // and not added twice.
    DS->IndexDefs()->Update();
    for (int i = 0; i < DS->IndexDefs()->Count(); ++i)
        if (DS->IndexDefs()->Items(i)->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    if (!Create)
        return false;
    try {
        if (Descending)
            DS->AddIndex(Name, FieldName, soDescNullLast | soDescending, FieldName);
        else
            DS->AddIndex(Name, FieldName, soNullFirst);
        DS->SetIndexesActive(true);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

void SortByField(TDataSet *DataSet, const QString &FieldName, bool Descending)
{
    // The cast succeeds when the dataset's class also implements the interface; such a dataset
    // chooses its own order, and no client index is made.
    if (auto *Search = dynamic_cast<IVelmDBOwnSearch *>(DataSet)) {
        Search->SwitchToFieldIndex(FieldName);
        return;
    }
    auto *DS = dynamic_cast<TFDDataSet *>(DataSet);
    if (!DS || !DS->FindField(FieldName) || !EnsureFieldIndex(DS, FieldName, true, Descending))
        return;
    const QString Old = DS->IndexName();
    DS->SetIndexName(FieldName + (Descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA")));
    // Moves to the first record only when no index was set before; switching between indexes does
    // not call First.
    if (DS->Active() && Old.isEmpty())
        DS->First();
}

void FindNearestText(TDataSet *DataSet, const QString &Text)
{
    if (auto *Search = dynamic_cast<IVelmDBOwnSearch *>(DataSet)) {
        Search->FindNearest({Text});
        return;
    }
    // A failed client search is dropped and raises nothing to the caller; exceptions from a
    // dataset's own search, above, do pass through.
    try {
        if (auto *DS = dynamic_cast<TFDDataSet *>(DataSet))
            DS->FindNearest({Text});
    } catch (const Exception &) {
    }
}

void PostIfEditing(TDataSet *DataSet)
{
    if (DataSet->State() == dsEdit || DataSet->State() == dsInsert || DataSet->State() == dsSetKey)
        DataSet->Post();
}

bool IsBlankDateText(const TField *Field, const QString &Text)
{
    // "!" only says where the blanks of a short text go; the pattern's separator follows it
    const QString Mask = Field->EditMask.startsWith(u'!') ? Field->EditMask.mid(1) : Field->EditMask;
    // Guards the read of the third character. For "!99.99.0000" the mask becomes "99.99.0000" and
    // the separator is ".".
    if (Mask.size() < 3)
        return false;
    const QString S(Mask[2]);
    return Text == QStringLiteral("  ") + S + QStringLiteral("  ") + S + QStringLiteral("    ");
}

void NormalizeEditText(TField *Field, QString &Text)
{
    switch (Field->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
        if (IsBlankDateText(Field, Text))
            Text.clear();
        break;
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
        // With "," as thousand separator, "1,234,567" becomes "1234567"; the decimal separator is
        // not touched.
        Text.remove(FormatSettings.ThousandSeparator);
        break;
    default:
        break;
    }
}
