#include "toolforms/FindText.h"

// Not built yet: the dialog comes with the tool forms.
void TFrmFindText::ExecuteTree(TWinControl *, TTreeView *, void *) {}
void TFrmFindText::FindTreeNext(TWinControl *, TTreeView *) {}
void TFrmFindText::Execute(TWinControl *, TVelmDBCustomGrid *, const QString &) {}
void TFrmFindText::FindNext(TWinControl *, TVelmDBCustomGrid *) {}
void TFrmFindText::ExecuteString(TComponent *, TStringGrid *, const QString &) {}
void TFrmFindText::FindStringNext(TComponent *, TStringGrid *) {}
