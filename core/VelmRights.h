#pragma once
// The logged-in user's rights: one access level per function code, loaded on first use from the
// admin schema into a memory table; a function is allowed when bit 0 of its level is set.
#include <QString>

class TControl;
class TFDMemTable;

extern int CurrentUserId;                 // 0: no user known, everything allowed
extern TFDMemTable *RightsTable;          // nil until loaded; owned here
extern double RightsLoadStart;            // time of day the last load started
extern TControl *RightsStatusControl;     // shows the option key of the last check; nil unless set
extern TControl *RightsOptionControl;     // shows "Optiune " and the option's name; nil unless set
extern QString RightsStatusText;          // put back into RightsStatusControl after every check

// The level of Code (2147483647 while no user is known, 0 for a code not in the table). Extra is
// the caller's option key: "@" switches the status updates off, "?" keeps the status control.
int CheckAccess(const QString &Code, bool UpdateStatus, const QString &Extra);
// True when denied; the denial is shown.
bool AccessDenied(const QString &Code, const QString &Extra);
// True when allowed; a denial is only traced.
bool HasAccess(const QString &Code, const QString &Extra);
void ShowAccessDenied(const QString &Code, const QString &Extra);
QString RightsFunctionName(const QString &Code);
void LoadUserRights(int UserId);
void FreeUserRights();
// The unit's finalisation frees the table.
void FinalizeVelmRights();
