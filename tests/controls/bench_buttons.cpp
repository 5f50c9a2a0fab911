// A form of 200 glass and nice buttons, painted offscreen; then the mouse goes from one button to
// the next 1,000 times and the form is painted after each move. The last line compares the mean
// paint after a move with one full paint of the form: a move should repaint only the two buttons
// whose light changed, the glass ones from their face caches.
#include "controls/VelmButtons.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/units.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace {

// Counts the paints each widget gets.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject *Obj, QEvent *E) override
    {
        if (E->type() == QEvent::Paint)
            ++Paints[Obj];
        return false;
    }
    QHash<QObject *, int> Paints;
    int Total() const
    {
        int n = 0;
        for (int v : Paints)
            n += v;
        return n;
    }
};

// Whatever is pending for the window (enter and leave, focus, the repaint of what changed) is done.
void Settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int moves = argc > 1 ? atoi(argv[1]) : 1000;
    TTestHarness H;
    vltest::TUnits Units("VelmImageSource");   // what the buttons stand on

    constexpr int Cols = 20, Rows = 10, W = 96, Hgt = 34;
    TForm *Form = CreateNew<TForm>(Application);
    Form->SetBounds(0, 0, Cols * (W + 4) + 4, Rows * (Hgt + 4) + 4);
    Form->SetColor(0x5A4A3F);
    std::vector<TVelmNiceButton *> Buttons;
    for (int i = 0; i < Cols * Rows; ++i) {
        TVelmNiceButton *B;
        if (i % 2 == 0) {
            auto *G = new TVelmGlassButton(Form);
            G->SetTipBulina(1 + i / 2 % 19);
            G->SetKind(mkSave);
            B = G;
        } else {
            B = new TVelmNiceButton(Form, mkOK);
        }
        B->SetCaption(QStringLiteral("Buton %1").arg(i));
        B->SetParent(Form);
        B->SetBounds(4 + i % Cols * (W + 4), 4 + i / Cols * (Hgt + 4), W, Hgt);
        Buttons.push_back(B);
    }
    Form->Show();
    Settle();

    // Every button lighted once, so that each glass button has its normal and lighted faces cached.
    for (TVelmNiceButton *B : Buttons) {
        TTestHarness::Hover(B, QPoint(W / 2, Hgt / 2));
        Settle();
    }

    TPaintCounter Counter;
    app.installEventFilter(&Counter);
    QWidget *Top = Form->Widget();
    QElapsedTimer t;
    t.start();
    const int fulls = 20;
    double fullMs = 0;
    for (int i = 0; i < fulls; ++i) {
        // the form and every button, through the same window-system path as the paint after a move
        Top->update();
        for (TVelmNiceButton *B : Buttons)
            B->Invalidate();
        t.restart();
        Settle();
        fullMs += t.nsecsElapsed() / 1e6;
    }
    fullMs /= fulls;
    const int paintsPerFull = Counter.Total() / fulls;
    Counter.Paints.clear();

    double moveMs = 0;
    int wrong = 0;
    for (int m = 0; m < moves; ++m) {
        TVelmNiceButton *B = Buttons[size_t(m % Buttons.size())];
        TTestHarness::Hover(B, QPoint(W / 2, Hgt / 2));
        t.restart();
        Settle();
        moveMs += t.nsecsElapsed() / 1e6;
        if (!B->Lighted() || LastLightedButton != B)
            ++wrong;
    }
    const double perMove = moveMs / moves;
    std::printf("%d buttons, full paint: %.3f ms (%d widgets painted)\n", int(Buttons.size()), fullMs, paintsPerFull);
    std::printf("%d moves, paint after a move: %.4f ms (%.2f widgets painted per move)\n", moves, perMove,
                double(Counter.Total()) / moves);
    delete Form;
    Units.Stop();
    if (wrong) {
        std::printf("%d moves left the wrong button lighted\n", wrong);
        return 1;
    }
    std::printf("repaint ratio %.4f\n", perMove / fullMs);
    return 0;
}
