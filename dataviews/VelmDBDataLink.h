#pragma once
// Data links that follow a dataset's state: one enables a control while the dataset edits (or,
// inverted, while it browses), the other switches a data grid between row selection and editing.
#include "platform/db/DataSource.h"

class TControl;

class TVelmDBButtonStateDataLink : public TDataLink {
public:
    explicit TVelmDBButtonStateDataLink(TControl *AControl) : FControl(AControl) {}
    bool Inverted = false;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    bool EditingState() const;
    TControl *FControl;   // not owned
};

// The control must be a data grid; anything else raises EInvalidCast when the state changes.
class TVelmDBGridStateDataLink : public TDataLink {
public:
    explicit TVelmDBGridStateDataLink(TControl *AControl) : FControl(AControl) {}

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    TControl *FControl;   // not owned
};
