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
