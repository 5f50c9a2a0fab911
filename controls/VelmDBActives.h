#pragma once
// The data-aware twins of the active controls: an edit and a memo bound to one field, with the
// associated label, the touch keypad and the recorder line; the edit adds in-edit arithmetic, date
// completion with the working month and capital first letters. The combo box, radio group and check
// box write a new choice into the field at once, through value lists where asked.
#include "controls/VelmActives.h"
#include "platform/vcl/DBCtrls.h"

#include <memory>

class TDataSource;
class TFieldDataLink;

using TVelmDBUpdateDataEvent = std::function<void(TObject *Sender, QString &aText)>;

class TVelmDBActiveEdit : public TDBEdit {
    VL_CLASS(TVelmDBActiveEdit)
    explicit TVelmDBActiveEdit(TComponent *AOwner);
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    // Opens the data-aware keypad on the edit (touch-screen mode, an editable dataset in an edit
    // state); an OK result is stored into the field, and a store that fails is shown.
    void DoTouchScreen();
    // The recorder line of the edit's value; with Enter also the line that presses Enter.
    void AddWiz(bool Enter);

    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }
    bool DefaultMonthYear() const { return FDefaultMonthYear; }
    void SetDefaultMonthYear(bool Value) { FDefaultMonthYear = Value; }
    bool MonthYearReadOnly() const { return FMonthYearReadOnly; }
    void SetMonthYearReadOnly(bool Value) { FMonthYearReadOnly = Value; }

    TVelmDBUpdateDataEvent OnBeforeUpdateData, OnAfterUpdateData, OnErrorUpdateData;
    bool SkipCapitalFirst = false;
    bool isAlphaEditor = false;   // the keypad's hidden clone: never opens a keypad itself

protected:
    bool EditCanModify() override;
    void Click() override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;

private:
    TFieldDataLink *GetDataLink() { return DataLink(); }
    void HandleUpdateData();
    void DoBeforeUpdateData();
    void DoAfterUpdateData();
    void DoErrorUpdateData(const QString &Error);
    bool IsBlankDateText() const;
    bool InEditState() const;
    bool FDefaultMonthYear = false;
    bool FMonthYearReadOnly = false;
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
    TNotifyEvent FOldOnUpdateData;
    bool FKeepText = false;   // the text the evaluator refused stays as typed
    bool FClearDate = false;  // the date's text is empty (its blank pattern): the field is cleared
};

class TVelmDBActiveMemo : public TDBMemo {
    VL_CLASS(TVelmDBActiveMemo)
    explicit TVelmDBActiveMemo(TComponent *AOwner);
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void AddWiz();

    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }

protected:
    void Click() override;
    void DblClick() override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;

private:
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
};

class TVelmDBActiveCombo : public TDBComboBox {
    VL_CLASS(TVelmDBActiveCombo)
    explicit TVelmDBActiveCombo(TComponent *AOwner);
    ~TVelmDBActiveCombo() override;
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void AddWiz();
    // Shows the field's value; also called after the translation of the items.
    void DoDataChange(TObject *Sender);
    // The items with their codes, as they were added while TranslateValue was on.
    TStrings *GetOrigItems();

    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }
    // The items are "code==text" pairs: the list shows the texts, the field stores the codes.
    bool TranslateValue() const { return FTranslateValue; }
    void SetTranslateValue(bool Value);
    // Items added here pass through the code==text translation.
    void AddItem(const QString &Item);
    void InsertItem(int Index, const QString &Item);

protected:
    void Change() override;
    void DropDown() override;
    void CloseUp() override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void WMLButtonDown(TMessage &Message) override;
    void WMRButtonDown(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;

private:
    void HandleUpdateData(TObject *Sender);
    void DoTouchScreen();
    // Right button and touch presses; true when the press was taken here.
    bool TakePress(TMouseButton Button);
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
    TNotifyEvent FOldOnUpdateData, FOldOnDataChange;
    bool FTranslateValue = false;
    std::unique_ptr<TStringList> FOrigItems;
    bool FInChange = false;
};

class TVelmDBActiveRadioGroup : public TVelmCustomRadioGroup {
    VL_CLASS(TVelmDBActiveRadioGroup)
    explicit TVelmDBActiveRadioGroup(TComponent *AOwner);
    ~TVelmDBActiveRadioGroup() override;
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    QString DataField() const;
    void SetDataField(const QString &Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    TField *Field() const;
    // The value stored for each button; an empty entry stores the button's caption.
    TStrings *Values() const;
    void SetValues(TStrings *Value);
    void SetItems(TStrings *Value);
    QString Value() const { return FValue; }

    TVelmGroupButton *RadioByValue(int Value) const;
    TVelmGroupButton *RadioByIndex(int Value) const;
    bool CanModify() override;

    TNotifyEvent OnChange;

protected:
    void Click() override;
    void KeyPress(QChar &Key) override;
    void CMExit(TMessage &Message) override;
    void WndProc(TMessage &Message) override;

private:
    void DataChange();
    void UpdateData();
    QString GetButtonValue(int Index) const;
    void SetValue(const QString &Value);
    void SelectValueButton();
    void StoreAtOnce();
    std::unique_ptr<TDBControlLink> FDataLink;
    QString FValue;
    std::unique_ptr<TStringList> FValues;
    bool FInSetValue = false;
};

class TVelmDBActiveCheckBox : public TVelmCustomCheckBox {
    VL_CLASS(TVelmDBActiveCheckBox)
    explicit TVelmDBActiveCheckBox(TComponent *AOwner);
    ~TVelmDBActiveCheckBox() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    QString DataField() const;
    void SetDataField(const QString &Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    TField *Field() const;
    // ";"-separated texts that mean checked or unchecked; the first is the one stored.
    QString ValueChecked() const { return FValueCheck; }
    void SetValueChecked(const QString &Value);
    QString ValueUnchecked() const { return FValueUncheck; }
    void SetValueUnchecked(const QString &Value);

    void Toggle() override;

protected:
    void KeyPress(QChar &Key) override;
    void CMExit(TMessage &Message) override;
    void WndProc(TMessage &Message) override;

private:
    TCheckBoxState GetFieldState() const;
    void DataChange();
    void UpdateData();
    static bool ValueMatch(const QString &ValueList, const QString &Value);
    std::unique_ptr<TDBControlLink> FDataLink;
    QString FValueCheck = QStringLiteral("True");
    QString FValueUncheck = QStringLiteral("False");
};

void InitializeVelmDBActives();
