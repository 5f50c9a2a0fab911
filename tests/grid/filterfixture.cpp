#include "tests/grid/filterfixture.h"

#include "forms/VelmMessage.h"
#include "platform/vcl/StdCtrls.h"

void FilterFixture::ExpectMessages(int Count)
{
    for (int i = 0; i < Count; ++i)
        H.OnModal([this](TCustomForm *F) {
            auto *M = dynamic_cast<TMessageForm *>(F);
            ASSERT_NE(M, nullptr);
            Shown << M->Titlu->Caption() + QStringLiteral(": ") + M->CurrentMess;
            F->SetModalResult(mrOk);
        });
}
