#pragma once
// Form resources: the component tree of a form or data module as text, one file per class under
// resources/forms/<ClassName>.form, compiled in with Qt's resource system. The syntax:
//
//   object FrmLogin: TFrmLogin          // the root; a derived class's file starts with "inherited"
//     Caption = 'Autentificare'         // strings in single quotes, '' for a quote, #13 for a code
//     Left = 10
//     Color = clBtnFace                 // identifiers: enumerations, registered constants, handlers
//     Font.Style = [fsBold]             // sets; a path reaches a property's sub-properties
//     Items = ('one' 'two')             // string lists
//     Columns = <item Width = 10 end item Width = 20 end>    // collections
//     Picture = {89504E47}              // binary data in hex
//     OnClick = BtnOKClick              // a handler of the root class's method table
//     object BtnOK: TButton             // an owned component, placed on its enclosing control
//       ModalResult = 1
//     end
//     inherited Panel1: TPanel          // in a derived class's file: a component of an ancestor's file
//   end
#include "platform/rtl/Component.h"

#include <functional>

QString FormResourcePath(const QString &ClassName);

// Reads the resources of Instance's classes, from the first one below StopClass down to its own class;
// then binds the published fields and calls Loaded on the root and on everything read. False when
// none of these classes has a resource.
bool InitInheritedComponent(TComponent *Instance, const TClassInfo &StopClass);
// Reads one resource text into Root, as one level of the above (Origin names it in errors). Raises
// EReadError on a syntax error; problems with single properties go to the read-error handler.
void ReadComponentResText(TComponent *Root, const QString &Text, const QString &Origin);

// Where unknown properties, classes and handlers are reported (default: a warning on stderr).
using TReadErrorHandler = std::function<void(const QString &Message)>;
TReadErrorHandler SetReadErrorHandler(TReadErrorHandler Handler);   // returns the previous one
