#pragma once
// A glass-look button bound to a data source: enabled only while its dataset edits or inserts, or,
// inverted, only while it does not.
#include "controls/VelmButtons.h"

#include <memory>

class TDataSource;
class TVelmDBButtonStateDataLink;

class TVelmDBGlassButton : public TVelmGlassButton {
    VL_CLASS(TVelmDBGlassButton)
    explicit TVelmDBGlassButton(TComponent *AOwner);
    ~TVelmDBGlassButton() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    bool InvertDSState() const { return FInvertDSState; }
    void SetInvertDSState(bool Value);
    // During the recorder's playback on its edit form the button and the playback panel's data
    // panel show the step being played.
    void Click() override;

private:
    std::unique_ptr<TVelmDBButtonStateDataLink> FDataLink;
    bool FInvertDSState = false;
};

// Makes the data-aware buttons known to form resources.
void RegisterVelmDBButtons();
