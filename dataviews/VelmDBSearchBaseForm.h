#pragma once
// The base of the choose-a-record forms of a data view. Waiting for the search forms issue: here
// only what the view properties hand over and call (the bound view, the start key and code, the
// hidden-column count, the grid's drawing hooks, showing the form modally, the short text of the
// current record). Missing: the grid, the edit and add flows, the layout, the translation per view.
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmForms.h"

class TVelmDBDataViewProps;
class TVelmDBEditForm;

class TVelmDBSearchBaseForm : public TVelmTitleForm {
    VL_CLASS(TVelmDBSearchBaseForm)
    using TVelmTitleForm::TVelmTitleForm;

    TVelmDBDataViewProps *View() const { return FViewProps; }
    void SetView(TVelmDBDataViewProps *Value) { FViewProps = Value; }
    TVelmDBEditForm *EditForm() const { return nullptr; }   // missing: made on demand by the search forms issue
    QChar SearchStart = QChar(13);
    int64_t SearchInitCode = -1;
    int HiddenColl = 0;
    TVelmDBDrawTreeIconEvent OnDrawTreeIcon;
    TVelmDBCheckNodeTypeEvent OnCheckNodeType;
    TVelmDBDrawACellEvent OnDrawACell;

    // Missing: sizing and placing under Control; here the form is only shown modally.
    virtual int ShowForm(TControl *Control, int NewWidth, int NewHeight);
    // Missing: the caption and the grid row's field texts; here "?" as for a failure.
    virtual QString GetTextFromGrid() { return QStringLiteral("?"); }

private:
    TVelmDBDataViewProps *FViewProps = nullptr;   // not owned
};
