#pragma once
// The form-input recorder of the framework's shared services (core/VelmDBCtrl32Global.h): it stands
// on the controls, the grids and the forms it records.
#include "platform/rtl/Classes.h"

#include <QList>
#include <QString>

// A template of input steps per data-entry form, kept as a memory-table file in the form's
// recorder folder (beside the program: "Accel/" + the form's name + "_" + its caption's letters),
// with the current template's name in that folder's "Wizzard.ini".
class TComponent;
class TFDMemTable;
class TForm;
class TTimer;

// One tick of the recorder forms' fade: in by 50 up to opaque (the tick past it stops the timer), or
// out by 50 until transparent, when the form closes with mrOk.
void RecorderFadeTick(TForm *Form, TTimer *Timer, bool FadingIn);

enum recType { recNone, recAction, recButton, recLookup, recGrid, recEdit, recCheckbox, recRadio, recCombobox, recTab };

class TRecordObj : public TObject {
public:
    // The kind; 0 for no control. A radio button stands for its radio group.
    int InitForRec(TComponent *aCtrl);
    // The control of that name on Owner (or on its first navigator toolbar holding one, for a button
    // step); a step whose control is gone becomes recNone and is skipped on playback.
    int InitForPlay(TComponent *Owner, const QString &aCtrlName, const QString &aLabel, const QString &aValue,
                    int aCtrlType, bool xIsValueDefault, bool xIsValueModify);
    // Asks the user what the step does (the pick list at the control); the kind, or 0 when cancelled.
    int ExecuteRec();
    // 1 to go on, -1 to go back one step.
    int PlayRec();

    TComponent *Ctrl = nullptr;   // not owned
    QString CtrlName;
    QString Value;
    QString sLabel;
    bool IsValueDefault = false;
    bool IsValueModify = false;
    recType CtrlType = recNone;
    bool AbortRec = false;
};

class TAccellObj : public TObject {
public:
    explicit TAccellObj(TForm *AOwner);
    ~TAccellObj() override;
    TAccellObj(const TAccellObj &) = delete;
    TAccellObj &operator=(const TAccellObj &) = delete;

    void DoRec(TComponent *aCtrl);
    // The template editor chooses the template; true when recording goes on (an existing template
    // is continued, a missing one started).
    bool MakeStruct();
    // The current template's steps; false when its file is missing or cannot be read.
    bool Load();
    // Plays the steps while PlayMode stays set.
    void Execute(bool &PlayMode);
    // Writes the recorded steps (when there are any) and shows them in the template editor; its
    // modal result, or 2 when nothing was being recorded.
    int Save();
    void EmptyColl();
    // The folder of a form, ending in "/", from its name and its caption's letters A-Z and a-z.
    static QString RecorderFolder(const TForm *AForm);
    QString TemplateFileName() const { return TablePath + TableName + QStringLiteral(".FDS"); }

    TForm *Form;   // not owned
    TFDMemTable *Table = nullptr;   // owned
    QString TablePath;
    QString TableName;
    QList<TRecordObj *> AccelColl;   // owned
    TRecordObj *RecObj = nullptr;
};

// Put before a form's name in its recorder folder; nothing in this system sets it.
extern QString RecorderUserPrefix;
// The template file's table: Order, Name, Type, Label, Value, IsDefault, IsModify, with the index
// "Order"; Wide makes Label and Value wide strings (a recording), else 8-bit ones (the editor).
void DefineTemplateTable(TFDMemTable *Table, bool Wide);
// Loads a template file into Table and makes "Order" its current index; EFDException for a damaged
// file, EDatabaseError (Table then closed) for a table of another structure than a template's.
void LoadTemplateTable(TFDMemTable *Table, const QString &FileName);
