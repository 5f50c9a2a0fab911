#pragma once
// Data-aware edit, memo and combo box: each shows one field of the current record through a field
// data link and writes the user's change back when the record is updated (the focus leaves, the
// dataset posts). Typing first puts the dataset into edit; a dataset that cannot edit takes no key.
#include "platform/vcl/StdCtrls.h"
#include "platform/db/DataSource.h"

#include <functional>
#include <memory>

// The field data link of a data-aware control, wired to it: data and active changes show the
// field, the link answers CM_GETDATALINK, follows its data source's freeing and gives the record the
// control's value when the focus leaves. Its events are dropped before it goes, while the control
// that handles them is already half gone.
class TDBControlLink : public TFieldDataLink {
public:
    TDBControlLink(TWinControl *AControl, TNotifyEvent Show, TNotifyEvent EditingChange, TNotifyEvent UpdateData);
    ~TDBControlLink() override;

    // The new source is watched for its freeing (and the old one no longer); the field is shown
    // through the link's data-change handler, a descendant's own when it set one.
    void SetControlDataSource(TDataSource *Value);
    // For the control's Notification: a freed source is let go.
    void SourceFreed(TComponent *AComponent, TOperation Operation);
    // Answers CM_GETDATALINK with the link; false for every other message.
    bool AnswerDataLink(TMessage &Message);
    // The record takes the control's value; when the field refuses it, Refused runs (a control may
    // select its text), the focus comes back to the control and the error goes on.
    void UpdateOnExit(const std::function<void()> &Refused = {});

private:
    TWinControl *FControl;
};

class TDBEdit : public TMaskEdit {
    VL_CLASS(TDBEdit)
    explicit TDBEdit(TComponent *AOwner);
    ~TDBEdit() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *Value);
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &Value) { FDataLink->SetFieldName(Value); }
    TField *Field() const { return FDataLink->Field(); }
    // The link's: a read-only edit never puts the dataset into edit.
    bool DBReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) override;

protected:
    // Puts the dataset into edit; whether the text may change now.
    virtual bool EditCanModify();
    void Change() override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    // Entering shows the field's edit text, leaving its display text.
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void WndProc(TMessage &Message) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    TFieldDataLink *DataLink() const { return FDataLink.get(); }

private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    std::unique_ptr<TDBControlLink> FDataLink;
    bool FShowing = false;   // the field's text is being shown: not a user's change
};

class TDBMemo : public TMemo {
    VL_CLASS(TDBMemo)
    explicit TDBMemo(TComponent *AOwner);
    ~TDBMemo() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *Value);
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &Value) { FDataLink->SetFieldName(Value); }
    TField *Field() const { return FDataLink->Field(); }
    void SetReadOnly(bool Value) override;

protected:
    void Change() override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void CMExit(TMessage &Message) override;
    void WndProc(TMessage &Message) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    TFieldDataLink *DataLink() const { return FDataLink.get(); }

private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    std::unique_ptr<TDBControlLink> FDataLink;
    bool FShowing = false;
};

class TDBComboBox : public TComboBox {
    VL_CLASS(TDBComboBox)
    explicit TDBComboBox(TComponent *AOwner);
    ~TDBComboBox() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *Value);
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &Value) { FDataLink->SetFieldName(Value); }
    TField *Field() const { return FDataLink->Field(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

protected:
    void Change() override;
    void KeyPress(QChar &Key) override;
    void CMExit(TMessage &Message) override;
    void WndProc(TMessage &Message) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    TFieldDataLink *DataLink() const { return FDataLink.get(); }
    // The text shown: the item selected for the list styles, else the edit's text.
    QString ComboText() const;
    void SetComboText(const QString &Value);
    bool FShowing = false;   // the field's text is being shown: not a user's change

private:
    void DataChange();
    std::unique_ptr<TDBControlLink> FDataLink;
};
