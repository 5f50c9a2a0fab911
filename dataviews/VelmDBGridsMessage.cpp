/*
 * Builds a hidden panel with one label, fits it to a text near a point of the grid and takes it
 * away again. Show notes the row in FRow, and Hide compares with it to decide whether the panel
 * stays. A click calls Hide with column 0, which hides the panel whatever the row.
 */
#include "dataviews/VelmDBGridsMessage.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QPoint>

namespace {

const TColor MessagePanelColor = 8454016;

}  // namespace

TVelmDBGridCellMessage::TVelmDBGridCellMessage(TWinControl *Grid) : FGrid(Grid), FPanel(std::make_unique<TPanel>(nullptr))
{
    FPanel->SetColor(MessagePanelColor);
    FLabel = new TLabel(FPanel.get());
    FLabel->SetParent(FPanel.get());
    FLabel->SetLeft(12);
    FLabel->SetTop(12);
    FLabel->Font()->SetStyle(FLabel->Font()->Style() + TFontStyles{fsBold});
    FLabel->SetAutoSize(true);
    FLabel->SetName(QStringLiteral("Message"));
    FPanel->SetBevelInner(bvNone);
    FPanel->SetBevelOuter(bvNone);
    FPanel->SetBorderWidth(10);
    FPanel->SetBorderStyle(bsSingle);
    FPanel->SetVisible(false);
    FPanel->OnClick = [this](TObject *) { Hide(0, 0); };
    FLabel->OnClick = [this](TObject *) { Hide(0, 0); };
}

TVelmDBGridCellMessage::~TVelmDBGridCellMessage()
{
    // The label belongs to the panel and goes with it.
    FPanel.reset();
    FLabel = nullptr;
}

bool TVelmDBGridCellMessage::Showing() const { return FPanel && FPanel->Visible(); }

void TVelmDBGridCellMessage::Hide(int ACol, int ARow)
{
    if (!Showing())
        return;
    if (ACol != 0 && ARow == FRow)
        return;
    FPanel->Hide();
    // Without this the next text would be measured with wrapping still on.
    FLabel->SetWordWrap(false);
    Application->ProcessMessages();
}

void TVelmDBGridCellMessage::Show(int ACol, int ARow, const QString &Text, const QPoint &P)
{
    if (FPanel->Visible())
        Hide(ACol, ARow);
    FLabel->SetCaption(Text);
    FRow = ARow;
    FPanel->SetParent(FGrid);
    int left = P.x() + 5, top = P.y() + 25;
    int width = FLabel->Width() + 32, height = FLabel->Height() + 31;
    // In a grid 400 wide, x 300 and a label of 150 give 305 + 182 = 487, past 380, so left becomes
    // 123.
    if (left + width > FGrid->Width() - 20)
        left -= width;
    // No room on either side: the text is wrapped and measured again.
    if (left < 0) {
        left = 0;
        FLabel->SetWordWrap(true);
        FLabel->SetWidth(FGrid->Width() - 50);
        width = FLabel->Width() + 32;
        height = FLabel->Height() + 31;
    }
    if (top < 0)
        top = 0;
    if (top + height > FGrid->Height())
        top = FGrid->Height() - height;
    FPanel->SetBounds(left, top, width, height);
    FPanel->Show();
    FPanel->BringToFront();
}
