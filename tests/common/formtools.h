#pragma once
// Small helpers for tests that drive the framework's forms: answering the message form and checking
// that a grid's columns follow its width.
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmMessage.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

// Answers the next modal form, which must be the message form, with Result and keeps its text.
inline void AnswerMessage(TTestHarness &H, int Result, QString *Text = nullptr)
{
    H.OnModal([Result, Text](TCustomForm *F) {
        auto *M = dynamic_cast<TMessageForm *>(F);
        ASSERT_NE(M, nullptr) << F->ClassName().toStdString();
        if (Text)
            *Text = M->MsgLAbel->Caption();
        F->SetModalResult(Result);
    });
}

// Every character of a label's text lies inside what shows of the label: the text laid out as the
// label draws it fits the label; the label lies inside the client area of each of its parents, under
// no windowed control beside it; and its form lies on the screen, unless OnScreen is false (a form
// wider than the test's screen).
inline void ExpectTextWhole(TLabel *L, bool OnScreen = true)
{
    SCOPED_TRACE(L->Name().toStdString() + ": " + L->Caption().left(60).toStdString());
    TCanvas Measure;
    Measure.SetFont(L->Font());
    QRect Text(0, 0, L->Width(), 0);
    DrawText(&Measure, L->Caption(), Text, L->DrawTextFlags() | DT_CALCRECT);
    EXPECT_LE(Text.width(), L->Width()) << "past the label's side";
    EXPECT_LE(Text.height(), L->Height()) << "past the label's bottom";
    const QRect Shown(L->ClientOrigin(), L->ClientRect().size());
    const TControl *Child = L;
    for (TWinControl *P = L->Parent(); P; Child = P, P = P->Parent()) {
        EXPECT_TRUE(Child->Visible()) << Child->Name().toStdString() << " hidden";
        EXPECT_TRUE(QRect(P->ClientOrigin(), P->ClientRect().size()).contains(Shown))
            << "cut by " << P->Name().toStdString();
        for (int I = 0; I < P->ControlCount(); ++I) {
            auto *Beside = dynamic_cast<TWinControl *>(P->Controls(I));
            if (Beside && Beside != Child && Beside->Visible()) {
                EXPECT_FALSE(QRect(P->ClientToScreen(Beside->BoundsRect().topLeft()), Beside->BoundsRect().size())
                                 .intersects(Shown))
                    << "under " << Beside->Name().toStdString();
            }
        }
        if (!P->Parent() && OnScreen) {
            EXPECT_TRUE(QRect(0, 0, Screen->Width(), Screen->Height()).contains(P->BoundsRect())) << "off the screen";
        }
    }
}

// The width the visible columns take, with their lines.
inline int ColumnsSpan(TVelmDBGrid *G)
{
    int span = 0;
    for (int i = 0; i < G->Columns()->Count(); ++i)
        if (G->Columns()->Items(i)->Visible())
            span += G->Columns()->Items(i)->Width() + G->GridLineWidth();
    return span;
}

// A form's resize handler spreads the grid's dynamic columns: once the columns fill the grid (the first
// widening), each further widening of the form widens them by what the grid grew (to a pixel per column
// for the rounding).
inline void ExpectColumnsFollowTheWidth(TCustomForm *Form, TVelmDBGrid *G, int Wider = 120)
{
    ASSERT_TRUE(G->Columns()->Count() > 0);
    int dynamic = 0;
    for (int i = 0; i < G->Columns()->Count(); ++i)
        if (G->VelmColumn(i)->Visible() && G->VelmColumn(i)->DynamicWidth())
            ++dynamic;
    ASSERT_GT(dynamic, 0) << "no column spreads";
    Form->SetWidth(Form->Width() + Wider);
    const int before = ColumnsSpan(G), gridBefore = G->Width();
    Form->SetWidth(Form->Width() + Wider);
    const int grown = G->Width() - gridBefore;
    ASSERT_GT(grown, 0) << "the grid does not follow the form";
    EXPECT_NEAR(ColumnsSpan(G) - before, grown, dynamic);
}
