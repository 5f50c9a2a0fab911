/*
 * Runs the open, save, font and colour dialogs on Qt's own widget dialogs. An Execute builds a Qt
 * dialog on the stack, fills it from the component's properties, hands it to Run and copies the
 * choice back only when Run returns true, so a cancelled dialog writes nothing back. Run wraps the
 * modal loop with the OnShow and OnClose events and the application's hook. The save and picture
 * dialogs reuse the open dialog's Execute, differing in Saving() and in the filter they start
 * with.
 */
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Controls_p.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/TypInfo.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

// OnShow fires before the dialog is on screen; OnClose fires after the modal loop has ended,
// whether the user accepted or cancelled.
bool TCommonDialog::Run(QDialog &Dialog)
{
    if (OnShow)
        OnShow(this);
    // The zero timer fires inside exec's event loop, so the hook meets a dialog that is already
    // running. The dialog is also the timer's context: once it is gone, the call is dropped.
    if (Application && Application->DialogHook)
        QTimer::singleShot(0, &Dialog, [&Dialog] {
            // An exception must not travel through Qt's event loop. It is handled here, and
            // reject() ends exec so that Run returns false instead of waiting on.
            try {
                Application->DialogHook(&Dialog);
            } catch (...) {
                HandleDispatchException(nullptr);
                Dialog.reject();
            }
        });
    const bool ok = Dialog.exec() == QDialog::Accepted;
    if (OnClose)
        OnClose(this);
    return ok;
}

// FFiles belongs to the dialog and is deleted in the destructor; Files() hands out the live list.
TOpenDialog::TOpenDialog(TComponent *AOwner) : TCommonDialog(AOwner), FFiles(new TStringList) {}

TOpenDialog::~TOpenDialog()
{
    delete FFiles;
}

TStrings *TOpenDialog::Files() const { return FFiles; }

// Splits at the bars and takes the parts in pairs: "Text|*.txt;*.log|All files|*.*" gives "Text
// (*.txt *.log)" and "All files (*)".
QStringList TOpenDialog::NameFilters(const QString &Filter)
{
    QStringList result;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // A last description without patterns is dropped. An empty filter splits into one empty part,
    // so the result is an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");   // every file, also one without an extension
        }
        // a description that already shows its patterns is not given them twice
        const QString shown = QStringLiteral("(%1)").arg(parts[i + 1].trimmed());
        // "Pics (*.bmp;*.png)" loses its own bracket and gets "(*.bmp *.png)", since Qt separates
        // patterns by spaces. With "*" among the patterns the other branch runs: "All (*.*)"
        // becomes "All (*.*) (*)".
        if (parts[i].trimmed().endsWith(shown) && !patterns.contains(QStringLiteral("*")))
            result << parts[i].trimmed().chopped(shown.size()) + QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
        else
            result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return result;
}

namespace {

// The toolkit sizes the detail view's columns for short samples ("10/29/81 02:02PM", "mp3Folder")
// and the side panel for short places, so that sizes, types, dates and long names showed cut. The
// columns follow their contents, the name taking what is left; as a folder's entries come in, the
// dialog widens (within the screen) until every column shows whole, and the side panel is as wide
// as its widest place.
void FitFileDialog(QFileDialog &Dialog)
{
    Dialog.setViewMode(QFileDialog::Detail);
    // These are the object names inside Qt's widget dialog, so DontUseNativeDialog has to be set
    // before this function is called.
    auto *Tree = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *Side = Dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *Split = Dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!Tree || !Side || !Split || !Tree->model())
        return;   // not the toolkit's own layout: its own sizes
    QHeaderView *Header = Tree->header();
    Header->setStretchLastSection(false);
    Header->setSectionResizeMode(QHeaderView::ResizeToContents);
    Header->setSectionResizeMode(0, QHeaderView::Stretch);
    const QAbstractItemView *SideView = Side, *TreeView = Tree;   // their contents' widths are public there
    // Measures and widens. It may run many times while the dialog is open; the pointers it holds
    // are parts of the dialog, and the timer that calls it is the dialog's child.
    const auto Fit = [&Dialog, Tree, TreeView, Side, SideView, Split, Header] {
        QList<int> Sizes = Split->sizes();
        const int SideWidth = SideView->sizeHintForColumn(0) + 2 * Side->frameWidth();
        // The side panel takes its missing width from the file list, keeping the sum: {90, 500}
        // with a need of 130 becomes {130, 460}.
        if (Sizes.size() == 2 && Sizes[0] < SideWidth) {
            Sizes[1] -= SideWidth - Sizes[0];
            Sizes[0] = SideWidth;
            Split->setSizes(Sizes);
        }
        int Columns = 0;
        for (int C = 0; C < Header->count(); ++C)
            if (!Header->isSectionHidden(C))
                Columns += std::max(TreeView->sizeHintForColumn(C), Header->sectionSizeHint(C));
        const int More = Columns - Tree->viewport()->width();
        // The dialog only grows. This also ends the chain in which a resize changes the sections
        // and sectionResized starts the timer again.
        if (More <= 0)
            return;
        const QRect Avail = Dialog.screen()->availableGeometry();
        // With 520 pixels of columns in a viewport of 400, More is 120 and a dialog 700 wide
        // becomes 820, or the screen's width if that is less.
        const int Width = std::min(Dialog.width() + More, Avail.width());
        // Width is at most the screen's, so the clamp's upper bound is not below its lower one. On
        // a screen 1000 wide starting at 0, a dialog 820 wide moves from x 300 to 180.
        Dialog.move(std::clamp(Dialog.x(), Avail.left(), Avail.left() + Avail.width() - Width), Dialog.y());
        Dialog.resize(Width, Dialog.height());
    };
    auto *Later = new QTimer(&Dialog);   // once for each batch of entries that came in
    Later->setSingleShot(true);
    Later->setInterval(0);
    QObject::connect(Later, &QTimer::timeout, &Dialog, Fit);
    // Starting a running timer restarts it, so a burst of signals ends in one Fit.
    const auto Start = [Later] { Later->start(); };
    QObject::connect(Tree->model(), &QAbstractItemModel::rowsInserted, Later, Start);
    QObject::connect(Tree->model(), &QAbstractItemModel::layoutChanged, Later, Start);
    QObject::connect(Tree->model(), &QAbstractItemModel::modelReset, Later, Start);
    QObject::connect(Header, &QHeaderView::sectionResized, Later, Start);
    // The first fit waits for the event loop, which starts turning in exec.
    Later->start();
}

}  // namespace

bool TOpenDialog::Execute()
{
    QFileDialog dialog(nullptr, FTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Saving() is what makes this same method serve TSaveDialog.
    dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (Saving())
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (FOptions.Contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(FOptions.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    const QStringList filters = NameFilters(FFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and is forced into range: with three filters, 0 picks the
        // first and 9 the third.
        dialog.selectNameFilter(filters.value(std::clamp(FFilterIndex, 1, int(filters.size())) - 1));
    }
    // InitialDir wins over the folder of FileName. The file is then selected by its bare name, so
    // the directory has to be set first.
    QString dir = FInitialDir;
    if (dir.isEmpty() && !FFileName.isEmpty())
        dir = QFileInfo(FFileName).absolutePath();
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    if (!FFileName.isEmpty())
        dialog.selectFile(QFileInfo(FFileName).fileName());
    if (!FDefaultExt.isEmpty())
        dialog.setDefaultSuffix(FDefaultExt);
    FitFileDialog(dialog);
    if (!Run(dialog))
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FFiles->Clear();
    for (QString f : chosen) {
        // DefaultExt is expected without its dot: "txt" turns "notes" into "notes.txt", while
        // "notes.md" stays as it is.
        if (!FDefaultExt.isEmpty() && QFileInfo(f).suffix().isEmpty())
            f += QLatin1Char('.') + FDefaultExt;
        FFiles->Add(f);
    }
    FFileName = FFiles->Strings(0);
    // Back to counting from 1; a filter that is not in the list gives 0.
    if (!filters.isEmpty())
        FFilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

TFontDialog::TFontDialog(TComponent *AOwner) : TCommonDialog(AOwner), FFont(new TFont) {}

TFontDialog::~TFontDialog()
{
    delete FFont;
}

// The pointer is not kept: FFont remains the dialog's own object, which the destructor deletes.
void TFontDialog::SetFont(TFont *Value) { FFont->Assign(Value); }

bool TFontDialog::Execute()
{
    QFontDialog dialog(ToQFont(*FFont));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (!Run(dialog))
        return false;
    const QFont f = dialog.selectedFont();
    FFont->SetName(f.family());
    // QFont reports a pixel size of -1 when its size was given in points. Then the point size is
    // used, rounded: 10.5 becomes 11.
    if (f.pixelSize() > 0)
        FFont->SetHeight(-f.pixelSize());
    else
        FFont->SetSize(qRound(f.pointSizeF()));
    // Built from an empty set, so a style the user switched off is cleared as well.
    TFontStyles style;
    if (f.bold())
        style.Include(fsBold);
    if (f.italic())
        style.Include(fsItalic);
    if (f.underline())
        style.Include(fsUnderline);
    if (f.strikeOut())
        style.Include(fsStrikeOut);
    FFont->SetStyle(style);
    return true;
}

TColorDialog::TColorDialog(TComponent *AOwner) : TCommonDialog(AOwner), FCustomColors(new TStringList) {}

TColorDialog::~TColorDialog()
{
    delete FCustomColors;
}

TStrings *TColorDialog::CustomColors() const { return FCustomColors; }

bool TColorDialog::Execute()
{
    // the sixteen custom colours go in and come back out
    for (int i = 0; i < 16; ++i) {
        bool ok = false;
        const QString v = FCustomColors->Values(QStringLiteral("Color") + QChar(u'A' + i));
        // A missing or unreadable entry leaves ok false and its slot untouched. Qt keeps the
        // custom colours for the whole application, not for one dialog.
        const TColor c = TColor(v.toUInt(&ok, 16));
        if (ok && !v.isEmpty())
            QColorDialog::setCustomColor(i, ToQColor(c));
    }
    QColorDialog dialog(ToQColor(FColor));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!Run(dialog))
        return false;
    const QColor q = dialog.selectedColor();
    // TColor holds red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
    FColor = TColor(q.red() | (q.green() << 8) | (q.blue() << 16));
    for (int i = 0; i < 16; ++i) {
        const QColor cc = QColorDialog::customColor(i);
        const TColor c = TColor(cc.red() | (cc.green() << 8) | (cc.blue() << 16));
        // Padded to six digits with red last, so pure red (255) is stored as "0000FF".
        FCustomColors->SetValues(QStringLiteral("Color") + QChar(u'A' + i), QString::number(c, 16).toUpper().rightJustified(6, u'0'));
    }
    return true;
}

// The defaults in these tables repeat the initial values of the fields in the header, such as
// FilterIndex 1 and Color clBlack; change both together.
VL_BEGIN_CLASS(TCommonDialog, TComponent)
    .Event("OnClose", &TCommonDialog::OnClose)
    .Event("OnShow", &TCommonDialog::OnShow)
VL_END_CLASS

VL_BEGIN_CLASS(TOpenDialog, TCommonDialog)
    .Prop("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
    .Prop("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName)
    .Prop("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter)
    .Prop("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(qint64(1))
    .Prop("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
    .Prop("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions).Default(quint64(TOpenOptions{ofHideReadOnly, ofEnableSizing}.Bits()))
    .Prop("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle)
VL_END_CLASS

VL_BEGIN_CLASS(TSaveDialog, TOpenDialog)
VL_END_CLASS

VL_BEGIN_CLASS(TFontDialog, TCommonDialog)
    .Prop("Font", &TFontDialog::Font, &TFontDialog::SetFont)
VL_END_CLASS

VL_BEGIN_CLASS(TColorDialog, TCommonDialog)
    .Prop("Color", &TColorDialog::Color, &TColorDialog::SetColor).TypeName("TColor").Default(qint64(clBlack))
    .Prop("Options", &TColorDialog::Options, &TColorDialog::SetOptions).Default(quint64(0))
VL_END_CLASS

TOpenPictureDialog::TOpenPictureDialog(TComponent *AOwner) : TOpenDialog(AOwner)
{
    // The descriptions already show their patterns, so NameFilters rewrites the brackets instead
    // of adding a second pair.
    SetFilter(QStringLiteral("All (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico|"
                             "Bitmaps (*.bmp)|*.bmp|PNG (*.png)|*.png|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg"));
}

VL_BEGIN_CLASS(TOpenPictureDialog, TOpenDialog)
VL_END_CLASS
