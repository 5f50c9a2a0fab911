/*
 * Runs a form that offers a program's commands as a tree. A callback from the host fills the tree;
 * a node's Data holds the object behind it, and a node without Data is treated as a group whose
 * open state can be remembered. The tree is either shown as a window of its own or moved with its
 * panels into another parent. Activating a childless node executes its action. Width, selection
 * and open groups are kept in one ini file per module and kind, keyed by caption, so the tree has
 * to be filled before LoadTree. In translation mode the same captions become editable, and
 * BOkClick writes them out.
 */
#include "toolforms/VelmTreeHolder.h"

#include "controls/VelmButtons.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "toolforms/ToolTip.h"

namespace {
// Data is an untyped pointer, so whatever fills the tree must store it as a TObject pointer; the
// dynamic_cast in NodeAction relies on that.
TObject *NodeObject(TTreeNode *Node) { return Node ? static_cast<TObject *>(Node->Data()) : nullptr; }
TBasicAction *NodeAction(TTreeNode *Node) { return dynamic_cast<TBasicAction *>(NodeObject(Node)); }
}  // namespace

TTreeHolder::TTreeHolder(TComponent *AOwner) : TVelmDBEditForm(AOwner) {}

void TTreeHolder::AfterConstruction()
{
    TVelmDBEditForm::AfterConstruction();
    // Owned by the form's owner, not by the form, which is why the destructor deletes it.
    WTXT = New<TToolTipFrm>(Owner());
    if (ImageSource)
        MenuTree->SetImages(ImageSource->AnimatedImg()->AnimatedGetImage(animBuline));
    WTXT->Master = MenuTree;
    MsgLabel = WTXT->MsgLabel;
    // With the label's top at 1, this leaves one pixel free above and below: a label 15 high gives
    // a client height of 17.
    WTXT->SetClientHeight(MsgLabel->Height() + 2);
    MsgLabel->SetTop(1);
    WTXT->Hide();
    // The tip can cover a node, so a double click on it or its label counts as one on the tree. It
    // acts on the selected node, whatever the tip shows.
    WTXT->OnDblClick = [this](TObject *S) { MenuTreeDblClick(S); };
    MsgLabel->OnDblClick = [this](TObject *S) { MenuTreeDblClick(S); };
    // The tree's events are bound here: the platform tree has no published mouse and key events of
    // the form's own methods in the resource.
    MenuTree->OnDblClick = [this](TObject *S) { MenuTreeDblClick(S); };
    MenuTree->OnKeyDown = [this](TObject *S, uint16_t &K, TShiftState Sh) { MenuTreeKeyDown(S, K, Sh); };
    MenuTree->OnMouseDown = [this](TObject *S, TMouseButton B, TShiftState Sh, int X, int Y) {
        MenuTreeMouseDown(S, B, Sh, X, Y);
    };
    MenuTree->OnChange = [this](TObject *S, TTreeNode *N) { MenuTreeChange(S, N); };
}

TTreeHolder::~TTreeHolder()
{
    // The tip's handlers capture this form, so the tip must not outlive it. MsgLabel belongs to
    // the tip and is cleared first.
    if (WTXT) {
        MsgLabel = nullptr;
        delete std::exchange(WTXT, nullptr);
    }
}

void TTreeHolder::HideToolTip()
{
    if (!WTXT || !WTXT->Visible())
        return;
    WTXT->Hide();
    WTXT->BringToFront();
    // Lets the hiding take effect on screen before the caller goes on. Other pending messages run
    // here too, so callers should read the tree's state afterwards.
    Application->ProcessMessages();
}

void TTreeHolder::MakeTree()
{
    // Without a handler the present nodes stay and only their pictures are set again.
    if (OnMakeTree)
        OnMakeTree(MenuTree);
    RefreshImages();
}

void TTreeHolder::ShowTreeHolder(const TNotifyEvent &MakeLexTree)
{
    // A callback passed in takes the place of OnMakeTree for this call.
    if (MakeLexTree) {
        MakeLexTree(MenuTree);
        RefreshImages();
    } else {
        MakeTree();
    }
    SetFormStyle(fsStayOnTop);
    if (TranslationEditMode)
        ShowModal();
    else
        Show();
}

void TTreeHolder::HookTreeHolder(TWinControl *aParent)
{
    MakeTree();
    // Only these controls move to the new parent; the form stays their owner object and still
    // handles their events, so it must live as long as they are used.
    for (TControl *C : std::initializer_list<TControl *>{PMenuTree, Split, PTop, PTopX})
        C->SetParent(aParent);
    PTopX->SetTop(PMenuTree->Top());
    PTop->SetTop(PMenuTree->Top());
    Split->SetLeft(PMenuTree->Left() + PMenuTree->Width());
    MenuTree->SetParentColor(true);
    PMenuTree->SendToBack();
    Split->SendToBack();
    // Posted rather than sent, so it is handled from the message queue after the moves above are
    // finished.
    PostMessage(MenuTree->Handle(), WM_HSCROLL, 2, 1);
}

// Module 7 with Liste gives "VLEMenuListe_7.ini". LoadTree and SaveTree cut the last four
// characters, so the extension must keep that length.
QString TTreeHolder::TreeFileName(int ModuleID, bool Liste)
{
    return QStringLiteral("VLEMenu") + (Liste ? QStringLiteral("Liste") : QStringLiteral("Date")) + u'_' +
           QString::number(ModuleID) + QStringLiteral(".ini");
}

void TTreeHolder::LoadTree(int ModuleID, bool Liste)
{
    QString Name = TreeFileName(ModuleID, Liste);
    Name.chop(4);
    const std::unique_ptr<TMemIniFile> Ini = OpenExeIniFile(Name);
    const QString Selected = Ini->ReadString(QStringLiteral("MenuTree"), QStringLiteral("Selected"), QString());
    PMenuTree->SetWidth(Ini->ReadInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), 300));
    TTreeNodes *Nodes = MenuTree->Items();
    for (int i = 0; i < Nodes->Count(); ++i) {
        TTreeNode *N = Nodes->Item(i);
        // Only groups are looked up, and those already visible and open are skipped. Groups with
        // equal captions share one entry, and a caption that has changed since saving no longer
        // finds its own.
        if (!N->Data() && (!N->IsVisible() || !N->Expanded()) &&
            Ini->ReadString(QStringLiteral("VisibleNodes"), N->Text(), QStringLiteral("0")) == QLatin1String("1")) {
            N->MakeVisible();
            N->SetExpanded(true);
        }
        // The loop goes on after a match, so among equal captions the last node ends up selected.
        if (!Selected.isEmpty() && N->Text() == Selected) {
            N->MakeVisible();
            MenuTree->SetSelected(N);
        }
    }
}

void TTreeHolder::SaveTree(int ModuleID, bool Liste)
{
    TTreeNodes *Nodes = MenuTree->Items();
    // An empty tree leaves the earlier file untouched instead of wiping it.
    if (Nodes->Count() == 0)
        return;
    QString Name = TreeFileName(ModuleID, Liste);
    Name.chop(4);
    const std::unique_ptr<TMemIniFile> Ini = OpenExeIniFile(Name);
    // Drops the old entries; otherwise groups closed since the last save would open again.
    Ini->Clear();
    if (TTreeNode *S = MenuTree->Selected())
        Ini->WriteString(QStringLiteral("MenuTree"), QStringLiteral("Selected"), S->Text());
    Ini->WriteInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), PMenuTree->Width());
    for (int i = 0; i < Nodes->Count(); ++i) {
        TTreeNode *N = Nodes->Item(i);
        // An open group inside a closed parent is left out: LoadTree makes each listed group
        // visible, which would force the parent open.
        if (!N->Data() && N->IsVisible() && N->Expanded())
            Ini->WriteString(QStringLiteral("VisibleNodes"), N->Text(), QStringLiteral("1"));
    }
    // The ini file is held in memory; nothing reaches the disk before this call.
    Ini->UpdateFile();
}

// Selects the first node carrying Act and opens the way to it. The selection stays as it was when
// Act is null or not in the tree.
void TTreeHolder::FindAction(TObject *Act)
{
    if (!Act || (MenuTree->Selected() && NodeObject(MenuTree->Selected()) == Act))
        return;
    TTreeNodes *Nodes = MenuTree->Items();
    for (int i = 0; i < Nodes->Count(); ++i)
        if (NodeObject(Nodes->Item(i)) == Act) {
            TTreeNode *N = Nodes->Item(i);
            N->MakeVisible();
            MenuTree->SetSelected(N);
            return;
        }
}

// ---- node pictures ---------------------------------------------------------------------------------

int TTreeHolder::NodeImage(TTreeNode *Node) const
{
    if (Node->Selected())
        return 2;
    return Node->HasChildren() ? 0 : 1;
}

// Picture 0 is for nodes with children, 1 for childless ones and 2 for the selected one, as in
// NodeImage. Whether a node has children is read once here, so this must run again after the tree
// is refilled.
void TTreeHolder::RefreshImages()
{
    TTreeNodes *Nodes = MenuTree->Items();
    for (int i = 0; i < Nodes->Count(); ++i) {
        TTreeNode *N = Nodes->Item(i);
        N->SetImageIndex(N->HasChildren() ? 0 : 1);
        N->SetSelectedIndex(2);
    }
}

void TTreeHolder::MenuTreeChange(TObject *, TTreeNode *) { MenuTree->Invalidate(); }

// ---- the form's own layout -------------------------------------------------------------------------

void TTreeHolder::ReadChild()
{
    // A damaged or hand-edited layout may hold any number; the form's blending takes only 0..255.
    SetAlphaBlendValue(std::clamp(LoadInteger(QStringLiteral("AlphaBlendValue"), AlphaBlendValue()), 0, 255));
    // A stored width under 100 is accepted here and raised only when the form is shown.
    SetWidth(LoadInteger(QStringLiteral("Width"), 100));
}

void TTreeHolder::WriteChild()
{
    SaveInteger(QStringLiteral("Width"), Width(), -1);
    SaveInteger(QStringLiteral("AlphaBlendValue"), AlphaBlendValue(), -1);
}

void TTreeHolder::PMenuTreeResize(TObject *)
{
    // Makes the tree wider than its panel by a vertical scroll bar and one pixel, pushing the bar
    // past the panel's edge: a panel of 300 and a bar of 17 give 318.
    MenuTree->SetWidth(PMenuTree->Width() + GetSystemMetrics(SM_CXVSCROLL) + 1);
}

// ---- activation ------------------------------------------------------------------------------------

void TTreeHolder::ExecuteNode(TTreeNode *Node)
{
    // A node with children is never executed, even if its Data is an action.
    if (!Node || Node->HasChildren())
        return;
    if (TBasicAction *A = NodeAction(Node))
        A->Execute();
}

// Opens or closes the whole subtree, then scrolls the node to the top so that its children have
// the most room below it.
void TTreeHolder::ToggleGroup(TTreeNode *Node)
{
    if (Node->Expanded())
        Node->Collapse(true);
    else
        Node->Expand(true);
    MenuTree->SetTopItem(Node);
}

void TTreeHolder::MenuTreeDblClick(TObject *)
{
    HideToolTip();
    // Read after HideToolTip, which processes messages and may thereby change the selection.
    TTreeNode *N = MenuTree->Selected();
    if (N && !TranslationEditMode)
        ExecuteNode(N);
}

void TTreeHolder::MenuTreeKeyDown(TObject *Sender, uint16_t &Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    // Marks the key as handled, so the control does not process Return as well.
    Key = 0;
    TTreeNode *N = MenuTree->Selected();
    if (N && N->HasChildren())
        ToggleGroup(N);
    else
        MenuTreeDblClick(Sender);
}

// The right button needs no double click: it selects the node under the mouse and toggles or
// executes it at once. A click beside the nodes changes nothing.
void TTreeHolder::MenuTreeMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbRight)
        return;
    TTreeNode *N = MenuTree->GetNodeAt(X, Y);
    if (!N)
        return;
    MenuTree->SetSelected(N);
    if (N->HasChildren())
        ToggleGroup(N);
    else
        ExecuteNode(N);
    if (!N->IsVisible())
        MenuTree->SetTopItem(N);
}

void TTreeHolder::BExpandClick(TObject *Sender)
{
    TTreeNode *N = MenuTree->Selected();
    if (!N)
        return;
    // BCollapse as the sender opens the selected node with its whole subtree; any other sender
    // closes it.
    if (Sender == BCollapse)
        N->Expand(true);
    else
        N->Collapse(true);
    if (!N->IsVisible())
        MenuTree->SetTopItem(N);
}

void TTreeHolder::PTitluClick(TObject *) { HideToolTip(); }

// Steps the opacity by 50 and wraps: 200 gives 250, then 300 % 255 = 45 is lifted to 50. The floor
// of 50 keeps the form from fading out of sight.
void TTreeHolder::PTitluDblClick(TObject *) { SetAlphaBlendValue(std::max(50, (AlphaBlendValue() + 50) % 255)); }

// ---- translation editing ---------------------------------------------------------------------------

void TTreeHolder::VelmDBEditFormShow(TObject *)
{
    if (Width() < 100)
        SetWidth(100);
    if (!TranslationEditMode)
        return;
    // Editing needs an opaque form, editable captions and every node in view.
    SetAlphaBlend(false);
    PTrad->Show();
    MenuTree->SetShowButtons(true);
    MenuTree->SetReadOnly(false);
    if (TCustomForm *Main = Application->MainForm()) {
        SetWidth(Main->Width() - 100);
        SetLeft(100);
    }
    MenuTree->FullExpand();
}

void TTreeHolder::VelmDBEditFormClose(TObject *, TCloseAction &) { HideToolTip(); }

void TTreeHolder::BOkClick(TObject *)
{
    auto *Main = dynamic_cast<TVelmMainWnd *>(Owner());
    if (!Main)
        return;
    TVelmPersistenceTrad::SetPersistencePath(Main->Name());
    IVelmWriter *W = TVelmPersistenceTrad::GetWriter();
    // Releases the writer on every way out, exceptions included. On the normal way that is after
    // SolveComponents, at the end of the function.
    struct TRelease {
        ~TRelease() { TVelmPersistenceTrad::ReleaseWriter(); }
    } Release;
    TTreeNodes *Nodes = MenuTree->Items();
    for (int i = 0; i < Nodes->Count(); ++i) {
        TTreeNode *N = Nodes->Item(i);
        if (!N->Data())
            continue;
        // MenuOrigItems is keyed by the object's address in decimal, so Data must be the very
        // pointer registered there. The value found names the entry, independent of the caption's
        // current language.
        const QString Orig = Main->MenuOrigItems->Values(QString::number(quintptr(N->Data())));
        W->WriteProperty(QStringLiteral("Item.") + Orig, 1, QString(N->Text()).remove(u'&'));
    }
    W->Flush();
    Main->SolveComponents(false, Main);
}

// Replaces captions found in the lexicon and leaves the others alone. Only the tree changes;
// BOkClick stores the result, and only for nodes with Data.
void TTreeHolder::BTradClick(TObject *)
{
    if (!dynamic_cast<TVelmMainWnd *>(Owner()))
        return;
    CallWithLexicon([this](TFDMemTable *Lex) {
        TTreeNodes *Nodes = MenuTree->Items();
        for (int i = 0; i < Nodes->Count(); ++i) {
            TTreeNode *N = Nodes->Item(i);
            const QString Key = NormaliseLexiconKey(QString(N->Text()).remove(u'&'));
            if (!Key.isEmpty() && Lex->FindKey({Key}))
                N->SetText(Lex->FieldByName(QStringLiteral("Text"))->AsString());
        }
    });
}

void TTreeHolder::BGenLexClick(TObject *) { GenerateLexicon(); }

void TTreeHolder::MenuTree1ImplaceBtnClick(TObject *)
{
    auto *Main = dynamic_cast<TVelmMainWnd *>(Owner());
    TTreeNode *Sel = MenuTree->Selected();
    if (!Main || !Sel || !Sel->Data())
        return;
    const QString Old = Sel->Text();
    const QString Item = Main->MenuOrigItems->Values(QString::number(quintptr(Sel->Data())));
    // A temporary component for the editor to work on. The guard below deletes it on every exit,
    // including the exception thrown at the end.
    auto *Tmp = new TComponent(Main);
    struct TFree {
        TComponent *C;
        ~TFree() { delete C; }
    } Free{Tmp};
    const QString New = EditPropertyTranslation(Tmp, 1, Old, true, Item).remove(u'&');
    TTreeNodes *Nodes = MenuTree->Items();
    // Every node with the same old caption takes the new one, the selected node included. Old is a
    // copy, so the comparison still holds after that node has changed.
    for (int i = 0; i < Nodes->Count(); ++i)
        if (Nodes->Item(i)->Text() == Old)
            Nodes->Item(i)->SetText(New);
    // the editor's own work is done: the operation that called it ends quietly
    throw EAbort(QString());
}

// Makes fields and handlers reachable by name, so a renamed member must keep its string in step
// with the form's resource. The tree's own mouse and key handlers are absent because
// AfterConstruction binds them.
VL_BEGIN_CLASS(TTreeHolder, TVelmDBEditForm)
    .Field("TitleBar1", &TTreeHolder::TitleBar1)
    .Field("PTop", &TTreeHolder::PTop)
    .Field("PTopX", &TTreeHolder::PTopX)
    .Field("PMenuTree", &TTreeHolder::PMenuTree)
    .Field("PTitlu", &TTreeHolder::PTitlu)
    .Field("BExpand", &TTreeHolder::BExpand)
    .Field("BCollapse", &TTreeHolder::BCollapse)
    .Field("PDist", &TTreeHolder::PDist)
    .Field("PTrad", &TTreeHolder::PTrad)
    .Field("BGenLex", &TTreeHolder::BGenLex)
    .Field("BTrad", &TTreeHolder::BTrad)
    .Field("BOk", &TTreeHolder::BOk)
    .Field("VelmGlassButton1", &TTreeHolder::VelmGlassButton1)
    .Field("MenuTree", &TTreeHolder::MenuTree)
    .Field("Split", &TTreeHolder::Split)
    .Method("PMenuTreeResize", &TTreeHolder::PMenuTreeResize)
    .Method("BExpandClick", &TTreeHolder::BExpandClick)
    .Method("PTitluClick", &TTreeHolder::PTitluClick)
    .Method("PTitluDblClick", &TTreeHolder::PTitluDblClick)
    .Method("BOkClick", &TTreeHolder::BOkClick)
    .Method("BTradClick", &TTreeHolder::BTradClick)
    .Method("BGenLexClick", &TTreeHolder::BGenLexClick)
    .Method("MenuTree1ImplaceBtnClick", &TTreeHolder::MenuTree1ImplaceBtnClick)
    .Method("VelmDBEditFormShow", &TTreeHolder::VelmDBEditFormShow)
    .Method("VelmDBEditFormClose", &TTreeHolder::VelmDBEditFormClose)
VL_END_CLASS
