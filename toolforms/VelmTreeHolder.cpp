#include "toolforms/VelmTreeHolder.h"

#include "core/VelmGlobals.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"

TTreeHolder::TTreeHolder(TComponent *AOwner) : TVelmDBEditForm(AOwner) {}

void TTreeHolder::MakeTree()
{
    if (OnMakeTree)
        OnMakeTree(MenuTree);
}

void TTreeHolder::HookTreeHolder(TWinControl *aParent)
{
    MakeTree();
    for (TControl *C : std::initializer_list<TControl *>{PMenuTree, Split, PTop, PTopX})
        C->SetParent(aParent);
    PTopX->SetTop(PMenuTree->Top());
    PTop->SetTop(PMenuTree->Top());
    Split->SetLeft(PMenuTree->Left() + PMenuTree->Width());
    MenuTree->SetParentColor(true);
    PMenuTree->SendToBack();
    Split->SendToBack();
}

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
        if (!N->Data() && (!N->IsVisible() || !N->Expanded()) &&
            Ini->ReadString(QStringLiteral("VisibleNodes"), N->Text(), QStringLiteral("0")) == QLatin1String("1")) {
            N->MakeVisible();
            N->SetExpanded(true);
        }
        if (!Selected.isEmpty() && N->Text() == Selected) {
            N->MakeVisible();
            MenuTree->SetSelected(N);
        }
    }
}

void TTreeHolder::SaveTree(int ModuleID, bool Liste)
{
    TTreeNodes *Nodes = MenuTree->Items();
    if (Nodes->Count() == 0)
        return;
    QString Name = TreeFileName(ModuleID, Liste);
    Name.chop(4);
    const std::unique_ptr<TMemIniFile> Ini = OpenExeIniFile(Name);
    Ini->Clear();
    if (TTreeNode *S = MenuTree->Selected())
        Ini->WriteString(QStringLiteral("MenuTree"), QStringLiteral("Selected"), S->Text());
    Ini->WriteInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), PMenuTree->Width());
    for (int i = 0; i < Nodes->Count(); ++i) {
        TTreeNode *N = Nodes->Item(i);
        if (!N->Data() && N->IsVisible() && N->Expanded())
            Ini->WriteString(QStringLiteral("VisibleNodes"), N->Text(), QStringLiteral("1"));
    }
    Ini->UpdateFile();
}

VL_BEGIN_CLASS(TTreeHolder, TVelmDBEditForm)
    .Field("PTop", &TTreeHolder::PTop)
    .Field("PTopX", &TTreeHolder::PTopX)
    .Field("PMenuTree", &TTreeHolder::PMenuTree)
    .Field("MenuTree", &TTreeHolder::MenuTree)
    .Field("Split", &TTreeHolder::Split)
VL_END_CLASS
