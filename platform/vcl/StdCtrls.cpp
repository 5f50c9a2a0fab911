#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Controls_p.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/Classes.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

// ---- TLabel ---------------------------------------------------------------------------------------

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FParentColor = true;
    SetBounds(0, 0, 65, 13);
}

unsigned TLabel::DrawTextFlags() const
{
    static const unsigned align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    unsigned f = DT_EXPANDTABS | align[FAlignment];
    // a word wider than the label breaks rather than run past its edge
    if (FWordWrap)
        f |= DT_WORDBREAK | DT_EDITCONTROL;
    if (!FShowAccelChar)
        f |= DT_NOPREFIX;
    return f;
}

void TLabel::Paint()
{
    TCanvas *c = Canvas();
    c->SetFont(Font());
    if (!FTransparent) {
        c->Brush()->SetColor(FColor);
        c->FillRect(ClientRect());
    }
    c->Brush()->SetStyle(bsClear);
    QRect r = ClientRect();
    if (FLayout != tlTop) {
        QRect calc = r;
        DrawText(c, FText, calc, DrawTextFlags() | DT_CALCRECT);
        r.translate(0, FLayout == tlBottom ? r.height() - calc.height() : (r.height() - calc.height()) / 2);
    }
    if (!FEnabled)
        c->Font()->SetColor(clGrayText);
    DrawText(c, FText, r, DrawTextFlags());
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize || ComponentState() & csLoading)
        return;
    TCanvas measure;
    measure.SetFont(Font());
    QRect r(0, 0, FWidth, 0);
    QString text = FText;
    if (text.isEmpty() || (FShowAccelChar && text == QLatin1String("&")))
        text += QLatin1Char(' ');   // an empty label keeps a line's height
    DrawText(&measure, text, r, DrawTextFlags() | DT_CALCRECT);
    int left = FLeft;
    if (!FWordWrap && FAlignment == taRightJustify)
        left += FWidth - r.width();
    else if (!FWordWrap && FAlignment == taCenter)
        left += (FWidth - r.width()) / 2;
    SetBounds(left, FTop, FWordWrap ? FWidth : r.width(), r.height());
}

QChar TLabel::AccelChar() const
{
    if (!FShowAccelChar)
        return {};
    for (int i = 0; i + 1 < FText.size(); ++i) {
        if (FText[i] != QLatin1Char('&'))
            continue;
        if (FText[i + 1] != QLatin1Char('&'))
            return FText[i + 1];
        ++i;
    }
    return {};
}

void TLabel::SetAlignment(TAlignment Value) { FAlignment = Value; AdjustBounds(); Invalidate(); }
void TLabel::SetLayout(TTextLayout Value) { FLayout = Value; Invalidate(); }
void TLabel::SetAutoSize(bool Value) { FAutoSize = Value; AdjustBounds(); }
void TLabel::SetWordWrap(bool Value) { FWordWrap = Value; AdjustBounds(); Invalidate(); }
void TLabel::SetTransparent(bool Value) { FTransparent = Value; Invalidate(); }
void TLabel::CMDialogChar(TMessage &Message)
{
    const QChar accel = AccelChar();
    if (!FFocusControl || !Enabled() || accel.isNull() || accel.toUpper() != QChar(char16_t(Message.WParam)).toUpper())
        return;
    if (FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
    }
}

void TLabel::SetShowAccelChar(bool Value) { FShowAccelChar = Value; AdjustBounds(); Invalidate(); }
void TLabel::Loaded() { TGraphicControl::Loaded(); AdjustBounds(); }

void TLabel::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TLabel::CMTextChanged(TMessage &Message)
{
    AdjustBounds();
    TGraphicControl::CMTextChanged(Message);
}

void TLabel::CMFontChanged(TMessage &Message)
{
    AdjustBounds();
    TGraphicControl::CMFontChanged(Message);
}

// ---- edits ----------------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent *AOwner) : TCustomEdit(AOwner, new QLineEdit) {}

TCustomEdit::TCustomEdit(TComponent *AOwner, QWidget *AWidget) : TWinControl(AOwner, AWidget)
{
    FTabStop = true;
    Widget()->setFocusPolicy(Qt::StrongFocus);
}

QString TCustomEdit::SelText() const
{
    return FText.mid(SelStart(), SelLength());
}

void TCustomEdit::SelectAll()
{
    SetSelStart(0);
    SetSelLength(int(FText.size()));
}

void TCustomEdit::SetReadOnly(bool Value) { FReadOnly = Value; }
void TCustomEdit::SetMaxLength(int Value) { FMaxLength = Value; }
void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyFrame();
}

void TCustomEdit::SetBevelKind(TBevelKind Value)
{
    FBevelKind = Value;
    ApplyFrame();
    Invalidate();
}

void TCustomEdit::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    ApplyFrame();
    Invalidate();
}

void TCustomEdit::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    ApplyFrame();
    Invalidate();
}

int TCustomEdit::BevelEdgeSize() const
{
    if (FBevelKind == bkNone)
        return 0;
    return (FBevelInner != bvNone ? 1 : 0) + (FBevelOuter != bvNone ? 1 : 0);
}

void TCustomEdit::WMPaint(TMessage &Message)
{
    TWinControl::WMPaint(Message);
    if (BevelEdgeSize() == 0)
        return;
    QPainter p(Widget());
    QRect r = Widget()->rect();
    // One pixel per cut: a flat bevel is the shadow line outside and the face colour inside; the
    // others light the top-left edges of a raised cut and the bottom-right ones of a lowered cut.
    auto edge = [&](TBevelCut cut, bool outer) {
        if (cut == bvNone)
            return;
        if (cut != bvSpace) {
            QColor topLeft, bottomRight;
            if (FBevelKind == bkFlat) {
                topLeft = bottomRight = ToQColor(outer ? clBtnShadow : clBtnFace);
            } else {
                const bool raised = cut == bvRaised;
                topLeft = ToQColor(raised ? clBtnHighlight : clBtnShadow);
                bottomRight = ToQColor(raised ? clBtnShadow : clBtnHighlight);
            }
            p.setPen(topLeft);
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(bottomRight);
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        r.adjust(1, 1, -1, -1);
    };
    edge(FBevelOuter, true);
    edge(FBevelInner, false);
}

void TCustomEdit::Change()
{
    FModified = true;
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

static QLineEdit *lineEdit(const TWinControl *c)
{
    return static_cast<QLineEdit *>(c->Widget());
}

TEdit::TEdit(TComponent *AOwner) : TCustomEdit(AOwner)
{
    FColor = clWindow;
    Perform(CM_COLORCHANGED);   // else the widget shows its parent's colour until Color is set
    SetBounds(0, 0, 121, 21);
    QObject::connect(lineEdit(this), &QLineEdit::textChanged, FHandle, [this] {
        if (!FSyncing)
            WidgetTextChanged();
    });
}

void TEdit::WidgetTextChanged()
{
    QString t = lineEdit(this)->text();
    if (FCharCase != ecNormal) {
        const QString cased = FCharCase == ecUpperCase ? t.toUpper() : t.toLower();
        if (cased != t) {
            const int pos = lineEdit(this)->cursorPosition();
            FSyncing = true;
            lineEdit(this)->setText(cased);
            lineEdit(this)->setCursorPosition(pos);
            FSyncing = false;
            t = cased;
        }
    }
    if (t == FText)
        return;
    FText = t;
    Change();
}

void TEdit::CMTextChanged(TMessage &Message)
{
    if (lineEdit(this)->text() != FText) {
        FSyncing = true;
        lineEdit(this)->setText(FText);
        FSyncing = false;
        FText = lineEdit(this)->text();   // a maximum length may have cut it
        Change();
    }
    TCustomEdit::CMTextChanged(Message);
}

void TEdit::SetReadOnly(bool Value)
{
    TCustomEdit::SetReadOnly(Value);
    lineEdit(this)->setReadOnly(Value);
}

void TEdit::SetMaxLength(int Value)
{
    TCustomEdit::SetMaxLength(Value);
    lineEdit(this)->setMaxLength(Value > 0 ? Value : 32767);
}

void TEdit::ApplyFrame()
{
    // Without its frame the line edit paints no background of its own: the control's colour fills it.
    lineEdit(this)->setFrame(FBorderStyle != bsNone);
    lineEdit(this)->setAutoFillBackground(FBorderStyle == bsNone);
    const int e = BevelEdgeSize();
    lineEdit(this)->setContentsMargins(e, e, e, e);
}

void TEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    lineEdit(this)->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    if (Value != ecNormal)
        SetText(Value == ecUpperCase ? FText.toUpper() : FText.toLower());
}

int TEdit::SelStart() const
{
    const QLineEdit *e = lineEdit(this);
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TEdit::SetSelStart(int Value)
{
    lineEdit(this)->setCursorPosition(Value);
}

int TEdit::SelLength() const
{
    return int(lineEdit(this)->selectedText().size());
}

void TEdit::SetSelLength(int Value)
{
    QLineEdit *e = lineEdit(this);
    const int start = SelStart();
    e->setSelection(start, std::min(Value, int(e->text().size()) - start));
}

void TEdit::SetSelText(const QString &Value)
{
    lineEdit(this)->insert(Value);
}

TMaskEdit::TMaskEdit(TComponent *AOwner) : TEdit(AOwner) {}

QString TMaskEdit::ToQtMask(const QString &EditMask)
{
    const QStringList parts = EditMask.split(QLatin1Char(';'));
    const QString mask = parts.value(0);
    QString qt;
    static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\{}[]");
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '0': qt += QLatin1Char('9'); break;
        case '9': qt += QLatin1Char('0'); break;
        case '#': qt += QLatin1Char('#'); break;
        case 'L': qt += QLatin1Char('A'); break;
        case 'l': qt += QLatin1Char('a'); break;
        case 'A': qt += QLatin1Char('N'); break;
        case 'a': qt += QLatin1Char('n'); break;
        case 'C': qt += QLatin1Char('X'); break;
        case 'c': qt += QLatin1Char('x'); break;
        case '>': case '<': qt += c; break;
        case '!': break;
        case '\\':
            if (i + 1 < mask.size()) {
                qt += QLatin1Char('\\');
                qt += mask[++i];
            }
            break;
        default:
            if (qtMeta.contains(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
    }
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    return qt + QLatin1Char(';') + blank;
}

void TMaskEdit::SetEditMask(const QString &Value)
{
    FEditMask = Value;
    FSyncing = true;
    lineEdit(this)->setInputMask(Value.isEmpty() ? QString() : ToQtMask(Value));
    FSyncing = false;
    FText = MaskedText();
}

QString TMaskEdit::MaskedText() const
{
    if (FEditMask.isEmpty())
        return lineEdit(this)->text();
    const QStringList parts = FEditMask.split(QLatin1Char(';'));
    const QChar blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2][0] : QLatin1Char('_');
    QString shown = lineEdit(this)->displayText();
    if (parts.size() > 1 && parts[1] == QLatin1String("0"))   // literals not kept: only what was typed
        return lineEdit(this)->text().remove(blank);
    return shown.replace(blank, QLatin1Char(' '));
}

void TMaskEdit::WidgetTextChanged()
{
    const QString t = MaskedText();
    if (t == FText)
        return;
    FText = t;
    Change();
}

void TMaskEdit::CMTextChanged(TMessage &Message)
{
    if (FEditMask.isEmpty()) {
        TEdit::CMTextChanged(Message);
        return;
    }
    FSyncing = true;
    lineEdit(this)->setText(FText);
    FSyncing = false;
    const QString t = MaskedText();
    FText = t;
    Change();
    TCustomEdit::CMTextChanged(Message);
}

// ---- TMemo ----------------------------------------------------------------------------------------

static QPlainTextEdit *plainEdit(const TWinControl *c)
{
    return static_cast<QPlainTextEdit *>(c->Widget());
}

TMemo::TMemo(TComponent *AOwner) : TCustomEdit(AOwner, new QPlainTextEdit), FLines(new TStringList)
{
    FColor = clWindow;
    Perform(CM_COLORCHANGED);
    SetBounds(0, 0, 185, 89);
    plainEdit(this)->setTabChangesFocus(true);
    FLines->OnChange = [this](TObject *) {
        if (!FSyncing)
            SetText(FLines->Text().chopped(FLines->Count() ? 2 : 0));
    };
    QObject::connect(plainEdit(this), &QPlainTextEdit::textChanged, FHandle, [this] {
        if (FSyncing)
            return;
        const QString t = plainEdit(this)->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (t == FText)
            return;
        FText = t;
        FSyncing = true;
        FLines->SetText(t);
        FSyncing = false;
        Change();
    });
}

TMemo::~TMemo()
{
    delete FLines;
}

TStrings *TMemo::Lines() const { return FLines; }
void TMemo::SetLines(TStrings *Value) { FLines->Assign(*Value); }

QStringList TMemo::LinesList() const
{
    return LinesOf(*FLines);
}

void TMemo::SetLinesList(const QStringList &Value)
{
    SetText(Value.join(QLatin1String("\r\n")));
}

void TMemo::CMTextChanged(TMessage &Message)
{
    FSyncing = true;
    QString plain = FText;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (plainEdit(this)->toPlainText() != plain)
        plainEdit(this)->setPlainText(plain);
    FLines->SetText(FText);
    FSyncing = false;
    Change();
    TCustomEdit::CMTextChanged(Message);
}

void TMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    plainEdit(this)->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    const bool h = Value == ssHorizontal || Value == ssBoth, v = Value == ssVertical || Value == ssBoth;
    plainEdit(this)->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    plainEdit(this)->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool Value)
{
    TCustomEdit::SetReadOnly(Value);
    plainEdit(this)->setReadOnly(Value);
}

void TMemo::ApplyFrame()
{
    // The bevels take the frame's place: a plain box as wide as they are, drawn over on painting.
    if (const int e = BevelEdgeSize()) {
        plainEdit(this)->setFrameStyle(QFrame::Box | QFrame::Plain);
        plainEdit(this)->setLineWidth(e);
    } else {
        plainEdit(this)->setFrameStyle(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    }
}

// Positions count a line break as the two characters CR LF, as the original's do.
static int toWindowsPos(const QString &plain, int pos)
{
    return pos + int(plain.left(pos).count(QLatin1Char('\n')));
}

static int fromWindowsPos(const QString &plain, int pos)
{
    int p = 0;
    for (int i = 0; i < plain.size() && pos > 0; ++i, ++p)
        pos -= plain[i] == QLatin1Char('\n') ? 2 : 1;
    return p;
}

int TMemo::SelStart() const
{
    const QTextCursor c = plainEdit(this)->textCursor();
    return toWindowsPos(plainEdit(this)->toPlainText(), c.selectionStart());
}

void TMemo::SetSelStart(int Value)
{
    QTextCursor c = plainEdit(this)->textCursor();
    c.setPosition(fromWindowsPos(plainEdit(this)->toPlainText(), Value));
    plainEdit(this)->setTextCursor(c);
}

int TMemo::SelLength() const
{
    const QString plain = plainEdit(this)->toPlainText();
    const QTextCursor c = plainEdit(this)->textCursor();
    return toWindowsPos(plain, c.selectionEnd()) - toWindowsPos(plain, c.selectionStart());
}

void TMemo::SetSelLength(int Value)
{
    const QString plain = plainEdit(this)->toPlainText();
    QTextCursor c = plainEdit(this)->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(fromWindowsPos(plain, toWindowsPos(plain, start) + Value), QTextCursor::KeepAnchor);
    plainEdit(this)->setTextCursor(c);
}

void TMemo::SetSelText(const QString &Value)
{
    QString plain = Value;
    plainEdit(this)->insertPlainText(plain.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

QPoint TMemo::CaretPos() const
{
    const QTextCursor c = plainEdit(this)->textCursor();
    return QPoint(c.positionInBlock(), c.blockNumber());
}

void TMemo::Append(const QString &Line)
{
    QPlainTextEdit *e = plainEdit(this);
    if (Line.contains(QLatin1Char('\r')) || Line.contains(QLatin1Char('\n')) || (FLines->Count() == 0 && Line.isEmpty())) {
        FLines->Add(Line);
    } else {
        FSyncing = true;
        FText = FLines->Count() == 0 ? Line : FText + QLatin1String("\r\n") + Line;
        FLines->Add(Line);
        e->appendPlainText(Line);
        FSyncing = false;
        Change();
    }
    // the caret ends after the line added and the view follows it, as a line added to the original's
    // memo does: a log shows its last line, also after one of several lines, whose text is set anew
    e->moveCursor(QTextCursor::End);
    e->ensureCursorVisible();
}

int TMemo::HeightForRows(int Rows) const
{
    QPlainTextEdit *e = plainEdit(this);
    e->ensurePolished();
    int h = Rows * e->fontMetrics().lineSpacing() + 2 * int(std::ceil(e->document()->documentMargin())) +
            2 * e->frameWidth();
    if (e->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        h += e->horizontalScrollBar()->sizeHint().height();
    return h;
}

void TMemo::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantReturns ? LRESULT(DLGC_WANTALLKEYS) : 0) |
                     (FWantTabs ? LRESULT(DLGC_WANTTAB) : 0);
}

// ---- TButton --------------------------------------------------------------------------------------

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner, new QPushButton)
{
    FClickEvents = false;   // the widget says when it was clicked
    FTabStop = true;
    SetBounds(0, 0, 75, 25);
    auto *b = static_cast<QPushButton *>(Widget());
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, FHandle, [h = FHandle] {
        TMessage m{CN_COMMAND, WPARAM(BN_CLICKED) << 16, 0, 0};
        h->Deliver(m);
    });
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    static_cast<QPushButton *>(Widget())->setDefault(Value);
}

void TButton::Click()
{
    if (FModalResult != mrNone)
        if (TCustomForm *form = GetParentForm(this))
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::Dispatch(TMessage &Message)
{
    if ((Message.Msg == CN_COMMAND && Message.WParamHi() == BN_CLICKED) || Message.Msg == BM_CLICK) {
        Click();
        return;
    }
    TWinControl::Dispatch(Message);
}

void TButton::CMDialogKey(TMessage &Message)
{
    const bool mine = (Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel);
    if (mine && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TWinControl::CMDialogKey(Message);
}

void TButton::CMTextChanged(TMessage &Message)
{
    static_cast<QPushButton *>(Widget())->setText(FText);
    TWinControl::CMTextChanged(Message);
}

// ---- check box, radio button ----------------------------------------------------------------------

static QCheckBox *checkBox(const TWinControl *c)
{
    return static_cast<QCheckBox *>(c->Widget());
}

TCheckBox::TCheckBox(TComponent *AOwner) : TWinControl(AOwner, new QCheckBox)
{
    FClickEvents = false;
    FTabStop = true;
    FParentColor = true;
    SetBounds(0, 0, 97, 17);
    QObject::connect(checkBox(this), &QCheckBox::stateChanged, FHandle, [this](int s) {
        const TCheckBoxState st = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
        if (st != FState) {
            FState = st;
            Click();
        }
    });
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    if (Value == cbGrayed)
        checkBox(this)->setTristate(true);
    QSignalBlocker block(checkBox(this));
    checkBox(this)->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    checkBox(this)->setTristate(FAllowGrayed || Value == cbGrayed);
    Click();
}

void TCheckBox::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    checkBox(this)->setTristate(Value || FState == cbGrayed);
}

void TCheckBox::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    checkBox(this)->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::CMTextChanged(TMessage &Message)
{
    checkBox(this)->setText(FText);
    TWinControl::CMTextChanged(Message);
}

static QRadioButton *radio(const TWinControl *c)
{
    return static_cast<QRadioButton *>(c->Widget());
}

TRadioButton::TRadioButton(TComponent *AOwner) : TWinControl(AOwner, new QRadioButton)
{
    FClickEvents = false;
    FTabStop = true;
    FParentColor = true;
    SetBounds(0, 0, 113, 17);
    QObject::connect(radio(this), &QRadioButton::toggled, FHandle, [this](bool on) {
        if (on)
            Click();
    });
}

bool TRadioButton::Checked() const { return radio(this)->isChecked(); }

void TRadioButton::SetChecked(bool Value)
{
    if (Value == Checked())
        return;
    if (!Value)
        radio(this)->setAutoExclusive(false);   // an exclusive button refuses to uncheck itself
    radio(this)->setChecked(Value);
    radio(this)->setAutoExclusive(true);
}

void TRadioButton::CMTextChanged(TMessage &Message)
{
    radio(this)->setText(FText);
    TWinControl::CMTextChanged(Message);
}

// ---- list controls --------------------------------------------------------------------------------

class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TCustomListControl *AControl, QObject *Parent) : QStyledItemDelegate(Parent), FControl(AControl) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!FControl->IsOwnerDraw()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state.Include(odSelected);
        if (option.state & QStyle::State_HasFocus)
            state.Include(odFocused);
        if (!(option.state & QStyle::State_Enabled))
            state.Include(odDisabled);
        FControl->DrawItemOn(painter, index.row(), option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!FControl->IsOwnerDraw())
            return QStyledItemDelegate::sizeHint(option, index);
        return QSize(option.rect.width(), FControl->MeasureItem(index.row()));
    }

private:
    TCustomListControl *FControl;
};

TCustomListControl::TCustomListControl(TComponent *AOwner, QWidget *AWidget)
    : TWinControl(AOwner, AWidget), FItems(new TStringList)
{
    FTabStop = true;
    FColor = clWindow;
    Perform(CM_COLORCHANGED);   // else the widget shows its parent's colour until Color is set
    FItems->OnChange = [this](TObject *) { ItemsChanged(); };
}

TCustomListControl::~TCustomListControl()
{
    FItems->OnChange = nullptr;
    delete FItems;
}

TStrings *TCustomListControl::Items() const { return FItems; }
void TCustomListControl::SetItems(TStrings *Value) { FItems->Assign(*Value); }

QStringList TCustomListControl::ItemsList() const
{
    return LinesOf(*FItems);
}

void TCustomListControl::SetItemsList(const QStringList &Value)
{
    SetLinesOf(*FItems, Value);
}

void TCustomListControl::SetSorted(bool Value)
{
    FSorted = Value;
    FItems->SetSorted(Value);
}

void TCustomListControl::SetItemHeight(int Value)
{
    FItemHeight = Value;
    ItemsChanged();
}

void TCustomListControl::Clear() { FItems->Clear(); }

void TCustomListControl::InstallDelegate(QAbstractItemView *View)
{
    View->setItemDelegate(new TOwnerDrawDelegate(this, View));
}

void TCustomListControl::DrawItemOn(QPainter *Painter, int Index, const QRect &Rect, TOwnerDrawState State)
{
    QPainter *saved = PaintDC;
    PaintDC = Painter;
    try {
        Canvas()->SetFont(Font());
        Canvas()->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : FColor);
        Canvas()->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : Font()->Color());
        DrawItem(Index, Rect, State);
    } catch (...) {
        PaintDC = saved;
        HandleDispatchException(this);
        return;
    }
    PaintDC = saved;
}

void TCustomListControl::DrawItem(int Index, const QRect &Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    Canvas()->FillRect(Rect);
    if (Index >= 0 && Index < FItems->Count())
        Canvas()->TextOut(Rect.left() + 2, Rect.top(), FItems->Strings(Index));
}

int TCustomListControl::MeasureItem(int Index)
{
    int h = FItemHeight;
    if (OnMeasureItem)
        OnMeasureItem(this, Index, h);
    return h;
}

class TComboWidget : public QComboBox {
public:
    TComboBox *Owner = nullptr;
    void showPopup() override
    {
        if (Owner)
            Owner->DropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (Owner)
            Owner->CloseUp();
    }
};

static QComboBox *combo(const TWinControl *c)
{
    return static_cast<QComboBox *>(c->Widget());
}

TComboBox::TComboBox(TComponent *AOwner) : TCustomListControl(AOwner, new TComboWidget)
{
    static_cast<TComboWidget *>(Widget())->Owner = this;
    SetBounds(0, 0, 145, 21);
    SetStyle(csDropDown);
    combo(this)->setInsertPolicy(QComboBox::NoInsert);
    InstallDelegate(combo(this)->view());
    QObject::connect(combo(this), &QComboBox::activated, FHandle, [this](int) {
        GuardedHandler(this, [this] {
            FText = combo(this)->currentText();
            Change();
            if (OnSelect)
                OnSelect(this);
            Click();
        });
    });
    QObject::connect(combo(this), &QComboBox::editTextChanged, FHandle, [this](const QString &t) {
        if (FSyncing || t == FText)
            return;
        FText = t;
        if (combo(this)->lineEdit() && combo(this)->lineEdit()->hasFocus())
            GuardedHandler(this, [this] { Change(); });
    });
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

TComboBox::~TComboBox()
{
    // the list may close while the widget goes: nothing of this control is left to hear of it
    static_cast<TComboWidget *>(Widget())->Owner = nullptr;
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
    FStyle = Value;
    combo(this)->setEditable(Value == csDropDown || Value == csSimple);
    if (combo(this)->lineEdit()) {
        combo(this)->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        combo(this)->setCompleter(nullptr);
    }
}

void TComboBox::ItemsChanged()
{
    FSyncing = true;
    const int index = combo(this)->currentIndex();
    const QString text = FText;
    combo(this)->clear();
    combo(this)->addItems(ItemsList());
    if (IsOwnerDraw())
        for (int i = 0; i < FItems->Count(); ++i)
            combo(this)->setItemData(i, QSize(10, MeasureItem(i)), Qt::SizeHintRole);
    combo(this)->setCurrentIndex(index < FItems->Count() ? index : -1);
    if (combo(this)->isEditable())
        combo(this)->setEditText(text);
    FSyncing = false;
}

int TComboBox::ItemIndex() const
{
    const int i = combo(this)->currentIndex();
    if (combo(this)->isEditable() && i >= 0 && combo(this)->currentText() != FItems->Strings(i))
        return -1;   // the edit holds text of no item
    return i;
}

void TComboBox::SetItemIndex(int Value)
{
    if (Value >= FItems->Count())
        Value = -1;
    FSyncing = true;
    combo(this)->setCurrentIndex(Value);
    FText = Value >= 0 ? FItems->Strings(Value) : QString();
    if (combo(this)->isEditable())
        combo(this)->setEditText(FText);
    FSyncing = false;
}

void TComboBox::CMTextChanged(TMessage &Message)
{
    FSyncing = true;
    const int i = FItems->IndexOf(FText);
    if (combo(this)->isEditable()) {
        combo(this)->setCurrentIndex(i);
        combo(this)->setEditText(FText);
    } else {
        combo(this)->setCurrentIndex(i);
    }
    FSyncing = false;
    Change();
    TCustomListControl::CMTextChanged(Message);
}

int TComboBox::DropDownCount() const { return combo(this)->maxVisibleItems(); }
void TComboBox::SetDropDownCount(int Value) { combo(this)->setMaxVisibleItems(Value); }
bool TComboBox::DroppedDown() const { return combo(this)->view()->isVisible(); }

void TComboBox::SetDroppedDown(bool Value)
{
    if (Value)
        combo(this)->showPopup();
    else
        combo(this)->hidePopup();
}

void TComboBox::SetMaxLength(int Value)
{
    FMaxLength = Value;
    if (combo(this)->lineEdit())
        combo(this)->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
}

void TComboBox::SelectAll()
{
    if (combo(this)->lineEdit())
        combo(this)->lineEdit()->selectAll();
}

void TComboBox::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? LRESULT(DLGC_WANTALLKEYS) : 0);
}

static QListWidget *listWidget(const TWinControl *c)
{
    return static_cast<QListWidget *>(c->Widget());
}

TListBox::TListBox(TComponent *AOwner) : TCustomListControl(AOwner, new QListWidget)
{
    SetBounds(0, 0, 121, 97);
    // a list box scrolls up and down only: a long item is cut at its right edge, not shortened
    listWidget(this)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget(this)->setTextElideMode(Qt::ElideNone);
    listWidget(this)->setUniformItemSizes(false);
    InstallDelegate(listWidget(this));
    QObject::connect(listWidget(this), &QListWidget::itemClicked, FHandle, [this] { GuardedHandler(this, [this] { Click(); }); });
    QObject::connect(listWidget(this), &QListWidget::itemDoubleClicked, FHandle,
                     [this] { GuardedHandler(this, [this] { DblClick(); }); });
    FClickEvents = false;
}

void TListBox::SetStyle(TListBoxStyle Value)
{
    FStyle = Value;
    ItemsChanged();
}

void TListBox::ItemsChanged()
{
    QListWidget *w = listWidget(this);
    const int index = w->currentRow();
    QSignalBlocker block(w);
    w->clear();
    w->addItems(ItemsList());
    if (IsOwnerDraw())
        for (int i = 0; i < w->count(); ++i)
            w->item(i)->setSizeHint(QSize(10, MeasureItem(i)));
    if (index < w->count())
        w->setCurrentRow(index);
}

int TListBox::ItemIndex() const { return listWidget(this)->currentRow(); }

void TListBox::SetItemIndex(int Value)
{
    QListWidget *w = listWidget(this);
    if (Value < 0 || Value >= w->count()) {
        w->setCurrentRow(-1);
        w->clearSelection();
        return;
    }
    w->setCurrentRow(Value, FMultiSelect ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
}

void TListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    listWidget(this)->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int Index) const
{
    const QListWidgetItem *item = listWidget(this)->item(Index);
    if (!item)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return item->isSelected();
}

void TListBox::SetSelected(int Index, bool Value)
{
    QListWidgetItem *item = listWidget(this)->item(Index);
    if (!item)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    if (!FMultiSelect && Value)
        listWidget(this)->setCurrentItem(item);
    item->setSelected(Value);
}

int TListBox::SelCount() const
{
    return FMultiSelect ? int(listWidget(this)->selectedItems().size()) : -1;
}

int TListBox::TopIndex() const
{
    const QModelIndex i = listWidget(this)->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

void TListBox::SetTopIndex(int Value)
{
    if (QListWidgetItem *item = listWidget(this)->item(Value))
        listWidget(this)->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int TListBox::ItemAtPos(const QPoint &Pos, bool Existing) const
{
    const QPoint vp = listWidget(this)->viewport()->mapFrom(Widget(), Pos);
    const QModelIndex i = listWidget(this)->indexAt(vp);
    if (i.isValid())
        return i.row();
    return Existing ? -1 : listWidget(this)->count();
}

QRect TListBox::ItemRect(int Index) const
{
    QListWidgetItem *item = listWidget(this)->item(Index);
    if (!item)
        return {};
    const QRect r = listWidget(this)->visualItemRect(item);
    return QRect(listWidget(this)->viewport()->mapTo(Widget(), r.topLeft()), r.size());
}

void TListBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    listWidget(this)->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TListBox::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- TGroupBox ------------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent *AOwner) : TGroupBox(AOwner, new QGroupBox) {}

TGroupBox::TGroupBox(TComponent *AOwner, QWidget *AWidget) : TWinControl(AOwner, AWidget)
{
    FParentColor = true;
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::CMTextChanged(TMessage &Message)
{
    static_cast<QGroupBox *>(Widget())->setTitle(FText);
    TWinControl::CMTextChanged(Message);
}

// ---- published ------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TLabel, TGraphicControl)
    .Prop("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(qint64(taLeftJustify))
    .Prop("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(qint64(true))
    .Prop("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl)
    .Prop("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(qint64(tlTop))
    .Prop("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(qint64(true))
    .Prop("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(qint64(false))
    .Prop("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TCustomEdit, TWinControl)
    .Prop("BevelInner", &TCustomEdit::BevelInner, &TCustomEdit::SetBevelInner).Default(qint64(bvRaised))
    .Prop("BevelKind", &TCustomEdit::BevelKind, &TCustomEdit::SetBevelKind).Default(qint64(bkNone))
    .Prop("BevelOuter", &TCustomEdit::BevelOuter, &TCustomEdit::SetBevelOuter).Default(qint64(bvLowered))
    .Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(qint64(bsSingle))
    .Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(qint64(0))
    .Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(qint64(false))
    .Prop("TabStop", &TCustomEdit::TabStop, &TCustomEdit::SetTabStop).Default(qint64(true))
    .Prop("Text", &TCustomEdit::Text, &TCustomEdit::SetText)
    .Event("OnChange", &TCustomEdit::OnChange)
VL_END_CLASS

VL_BEGIN_CLASS(TEdit, TCustomEdit)
    .Prop("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(qint64(ecNormal))
    .Prop("PasswordChar", &TEdit::PasswordCharText, &TEdit::SetPasswordCharText).Default(QString())
VL_END_CLASS

VL_BEGIN_CLASS(TMaskEdit, TEdit)
    .Prop("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask)
VL_END_CLASS

VL_BEGIN_CLASS(TMemo, TCustomEdit)
    .Prop("Lines", &TMemo::LinesList, &TMemo::SetLinesList)
    .Prop("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(qint64(ssNone))
    .Prop("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(qint64(true))
    .Prop("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(qint64(false))
    .Prop("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TRichEdit, TMemo)
VL_END_CLASS

VL_BEGIN_CLASS(TButton, TWinControl)
    .Prop("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(qint64(false))
    .Prop("Default", &TButton::Default, &TButton::SetDefault).Default(qint64(false))
    .Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(qint64(mrNone))
    .Prop("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TCheckBox, TWinControl)
    .Prop("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(qint64(taRightJustify))
    .Prop("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(qint64(false))
    .Prop("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).NoStore()
    .Prop("State", &TCheckBox::State, &TCheckBox::SetState).Default(qint64(cbUnchecked))
    .Prop("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TRadioButton, TWinControl)
    .Prop("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(qint64(false))
    .Prop("TabStop", &TRadioButton::TabStop, &TRadioButton::SetTabStop).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TCustomListControl, TWinControl)
    .Prop("ItemHeight", &TCustomListControl::ItemHeight, &TCustomListControl::SetItemHeight).Default(qint64(16))
    .Prop("Items", &TCustomListControl::ItemsList, &TCustomListControl::SetItemsList)
    .Prop("Sorted", &TCustomListControl::Sorted, &TCustomListControl::SetSorted).Default(qint64(false))
    .Prop("TabStop", &TCustomListControl::TabStop, &TCustomListControl::SetTabStop).Default(qint64(true))
    .Event("OnDrawItem", &TCustomListControl::OnDrawItem)
    .Event("OnMeasureItem", &TCustomListControl::OnMeasureItem)
VL_END_CLASS

VL_BEGIN_CLASS(TComboBox, TCustomListControl)
    .Prop("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(qint64(8))
    .Prop("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(qint64(-1))
    .Prop("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(qint64(0))
    .Prop("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(qint64(csDropDown))
    .Prop("Text", &TComboBox::Text, &TComboBox::SetText)
    .Event("OnChange", &TComboBox::OnChange)
    .Event("OnCloseUp", &TComboBox::OnCloseUp)
    .Event("OnDropDown", &TComboBox::OnDropDown)
    .Event("OnSelect", &TComboBox::OnSelect)
VL_END_CLASS

VL_BEGIN_CLASS(TListBox, TCustomListControl)
    .Prop("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle).Default(qint64(bsSingle))
    .Prop("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex).Default(qint64(-1))
    .Prop("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(qint64(false))
    .Prop("Style", &TListBox::Style, &TListBox::SetStyle).Default(qint64(lbStandard))
VL_END_CLASS

VL_BEGIN_CLASS(TGroupBox, TWinControl)
VL_END_CLASS
