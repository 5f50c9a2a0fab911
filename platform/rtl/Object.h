#pragma once
// The root of the platform's class tree: what a list can own, an event can name as its sender,
// and a test can dynamic_cast.
class TObject {
public:
    virtual ~TObject() = default;
};
