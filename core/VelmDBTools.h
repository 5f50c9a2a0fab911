#pragma once
// Small database helpers the grids, search forms and data-aware controls share: server sequences,
// configuration files stored in the admin schema, value lists (a code, "==", a text), cell text
// drawn through one off-screen bitmap, sort indexes named after a field, nearest-record search.
#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <cstdint>

class TCanvas;
class TDataSet;
class TFDConnection;
class TField;

extern TFDConnection *ConfigConnection;   // the connection stored configuration files go to
extern bool StoringConfigFile;             // a store is running

// The next value of Owner.SequenceName on Connection (nil: MainConnection); 0 on any error.
int64_t NextSequenceValue(TFDConnection *Connection, const QString &SequenceName, const QString &Owner);
// Stores the file (Tip 0: under ConfigFolder, 1: beside the executable) as a row of
// ZURIZORIV.VLECFG under a new key of its sequence and binds it to the user. A store that fails is
// reported; without a key from the sequence nothing is deleted or stored.
void StoreConfigFile(const QString &FileName, int Tip, int Modul);

// Value lists: items "code==text", or a plain text whose position (from 1) is its code; an item
// beginning with "!=" carries the default text.
QString ValueListItemText(const QString &Item);
QString ValueListItemCode(const QString &Item);
int IndexOfValueListCode(const QString &Code, const TStrings *List);
int IndexOfValueListText(const QString &Text, const TStrings *List);
void SplitBySeparator(const QString &Text, const QString &Separator, TStrings *List);
// The text shown for the field's value and the index of the item used: "?!" without a field, " "
// for NULL. A string field is looked up by its code: text codes need no number.
int FieldToValueListText(TField *Field, QString &Text, const TStrings *List);
void ValueListTextToField(TField *Field, const QString &Text, const QVariant &Value, const TStrings *List);

// The shared bitmap lives while someone holds it.
void AcquireCellBitmap();
void ReleaseCellBitmap();
bool CellBitmapExists();
// Draws Text (or one "*" per character) into Rect of Canvas with its font and brush, from (DX, DY)
// inside the rectangle, through the shared bitmap.
void DrawCellText(TCanvas *Canvas, const QRect &Rect, int DX, int DY, const QString &Text, TAlignment Alignment,
                  bool Password);

// A dataset that sorts and searches on its own terms (the data views' search tables): sorting it by a
// field and finding a text in it go to it, not to client indexes.
class IVelmDBOwnSearch {
public:
    virtual void SwitchToFieldIndex(const QString &FieldName) = 0;
    virtual void FindNearest(const QVariantList &KeyValues) = 0;

protected:
    ~IVelmDBOwnSearch() = default;
};

// Client indexes named FieldName + "__IdxA" or "__IdxD".
bool EnsureFieldIndex(TDataSet *DataSet, const QString &FieldName, bool Create, bool Descending);
void SortByField(TDataSet *DataSet, const QString &FieldName, bool Descending);
void FindNearestText(TDataSet *DataSet, const QString &Text);
void PostIfEditing(TDataSet *DataSet);
// Whether Text is the blank pattern of the field's edit mask ("  .  .    "): two blanks, the mask's
// separator (its third character, after a leading "!"), two blanks, the separator, four blanks.
// A field without an edit mask has no blank pattern.
bool IsBlankDateText(const TField *Field, const QString &Text);
// An empty date mask's text becomes empty; numbers lose their thousand separators.
void NormalizeEditText(TField *Field, QString &Text);
