#pragma once
// The application-wide exception handler: database errors rewritten for an operator and shown as
// an error under "Eroare". It never re-raises.
#include "platform/rtl/Component.h"

class Exception;

extern bool InPostRecord;   // a record-editing dataset is posting; the lock error clears it

class TVelmGlobalException : public TObject {
public:
    void OnException(TObject *Sender, Exception *E);

    // The text the handler would show for E; E's message loses the layer's prefixes on the way.
    QString ShownText(Exception *E);

private:
    QString CleanDbErrorMessage();
    QString TranslateDbError(const QString &Text) const;

    Exception *FExcept = nullptr;   // not owned
    QString FMessage;               // the cleaned text of the last exception
};

extern TVelmGlobalException *VelmGlobalException;

// Unit initialisation: creates the handler and hooks Application->OnException. The finalisation
// unhooks it while the application exists and frees it.
void InitializeVelmErrors();
void FinalizeVelmErrors();
