#pragma once
// A glass button that edits an integer code field by choosing a record of a data view: it shows the
// decoded text of the current code (the view record's LookupDisplay fields, or "Cod inexistent: "
// and the code), and a click, a typed digit, letter or Enter opens the view's search form, whose
// chosen record's code goes back into the field.
#include "controls/VelmButtons.h"
#include "core/VelmDBTables.h"
#include "platform/rtl/Set.h"

#include <QStringList>
#include <functional>
#include <memory>

class TDataSource;
class TFieldDataLink;
class TVelmDBDataConnection;
class TVelmDBEventProxy;

VL_ENUM(TVelmDBLookupShowOption, lsoShowCaption, lsoShowText, lsoUsePicture, lsoTextOnButton, lsoTextRight, lsoDark)
using TVelmDBLookupShowOptions = TSet<TVelmDBLookupShowOption>;
using TOnPrepareView = std::function<void(QChar &Key, TVelmDBDataConnection *&Source)>;

class TVelmDBLookup : public TVelmGlassButton {
    VL_CLASS(TVelmDBLookup)
    explicit TVelmDBLookup(TComponent *AOwner);
    ~TVelmDBLookup() override;
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Click() override;
    bool MouseOverButton(const QPoint &P) override;
    void DrawItem(const TDrawItemStruct &S) override;
    void AddWiz() override;
    // The choice of a record is not recorded.
    void AddWizChoose(TObject *SearchForm) { (void)SearchForm; }

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    QString DataField() const;
    void SetDataField(const QString &Value);
    TDataSource *LookupSource() const;
    void SetLookupSource(TDataSource *Value);
    QString LookupField() const;
    void SetLookupField(const QString &Value);
    QString LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const QString &Value);
    QString Separator() const { return FSeparator; }
    void SetSeparator(const QString &Value) { FSeparator = Value; }
    int KeyValue() const { return FKeyValue; }
    void SetKeyValue(int Value);
    TVelmDBEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TVelmDBEditMode Value) { FEditMode = Value; }
    QString Text() const { return FText; }
    void SetText(const QString &Value) { FText = Value; }
    int TextToRightWidth() const { return FTextToRightWidth; }
    void SetTextToRightWidth(int Value);
    TVelmDBLookupShowOptions LookupShowOptions() const { return FLookupShowOptions; }
    void SetLookupShowOptions(TVelmDBLookupShowOptions Value);
    TVelmDBEventProxy *EventProxy() const { return FEventProxy; }
    void SetEventProxy(TVelmDBEventProxy *Value) { FEventProxy = Value; }
    // The key that opened the search; #13 for none.
    QChar InitialSearch() const { return FInitialSearch; }

    TOnPrepareView OnPrepareView;
    TNotifyEvent OnChange, OnTextChange, OnComeback;
    TVelmDBValidatePostEvent OnValidate;
    int OldCode = 0;   // the code when the last click began

    // Positions the view on the current code, filtering the view on it when it is not among the rows.
    void GetKeyValueRecord();
    // Rebuilds the decoded text from the view (or the server) and repaints.
    void UpdateLookupText();
    // Asks the owning data module to show the record of the code.
    void ShowLookupRecord();

protected:
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMParentColorChanged(TMessage &Message) override;

private:
    TVelmDBDataConnection *Connection() const;
    void DataChange();
    void UpdateData();
    void FieldActiveChange();
    void LookupActiveChange();
    void SnapshotDisplay();
    bool DisplayChanged() const;
    void TakeParentColor();

    std::unique_ptr<TFieldDataLink> FFieldLink;
    std::unique_ptr<TFieldDataLink> FLookupLink;
    bool FEnabled = false;
    QString FSeparator = QStringLiteral(";");
    int FKeyValue = 0;
    TVelmDBEditMode FEditMode{eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
    QChar FInitialSearch = QChar(13);
    QString FLookupDisplay;
    QString FText;
    int FTextToRightWidth = 0;
    QStringList FFieldList, FFieldValues;
    TBitmap *FLookupFace = nullptr;   // the repository's, not owned
    bool FAlreadyInLookupLinkActive = false;
    bool FIsSearchPos = false;
    TVelmDBLookupShowOptions FLookupShowOptions{lsoShowCaption, lsoShowText,  lsoUsePicture,
                                                lsoTextOnButton, lsoTextRight, lsoDark};
    TVelmDBEventProxy *FEventProxy = nullptr;   // not owned
};
