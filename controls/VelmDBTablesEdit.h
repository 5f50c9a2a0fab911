#pragma once
// The part of the record-editing datasets (core/VelmDBTables.h) that the data-aware controls call:
// putting a control's dataset into edit, and pointing at the form's edit button when it cannot be.
class TField;
class TFieldDataLink;
class TWinControl;

// Whether the dataset behind the link (or the field) is now in edit; when it cannot be, the
// balloon points at the "BEdit" button of the owner's button toolbar. Never raises.
bool EditFromDataLink(TFieldDataLink *Link);
bool EditFromField(TField *Field, TWinControl *Control);
