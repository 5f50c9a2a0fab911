/*
 * Names the core units in one table, each row with a start-up routine, a shut-down routine and a
 * number. The rows stand in rising order of that number, 1 and then 17 to 30, so a new unit
 * belongs at the place its number gives it. A null routine marks a unit with nothing to do at that
 * end: DataClasses has no finalisation and VelmRights no initialisation.
 */
#include "core/VelmUnits.h"

#include "platform/db/DBClasses.h"
#include "platform/vcl/Forms.h"
#include "core/Texte1.h"
#include "core/Texte2.h"
#include "core/Texte3.h"
#include "core/Texte4.h"
#include "core/Texte5.h"
#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBTables.h"
#include "core/VelmErrors.h"
#include "core/VelmPersistent.h"
#include "core/VelmRights.h"
#include "core/VelmVora32Global.h"

// The platform's application and screen come first of all, as every form needs them.
std::span<const TVelmUnit> CoreUnits()
{
    // Static because the returned span only points at the rows and must stay valid after the
    // function returns.
    static const TVelmUnit Units[] = {
        {"Forms", InitializeForms, FinalizeForms, 1},
        {"TexteCtrl32", InitializeTexteCtrl32, FinalizeTexteCtrl32, 17},
        {"DataClasses", RegisterDataClasses, nullptr, 18},
        {"Texte1", InitializeTexte1, FinalizeTexte1, 19},
        {"VelmErrors", InitializeVelmErrors, FinalizeVelmErrors, 20},
        {"VelmDBTables", InitializeVelmDBTables, FinalizeVelmDBTables, 21},
        {"VelmVora32Global", VelmVora32GlobalInitialization, VelmVora32GlobalFinalization, 22},
        {"VelmCtrl32Global", InitializeVelmCtrl32Global, FinalizeVelmCtrl32Global, 23},
        {"VelmDBCtrl32Global", InitializeVelmDBCtrl32Global, FinalizeVelmDBCtrl32Global, 24},
        {"VelmRights", nullptr, FinalizeVelmRights, 25},
        {"Texte2", InitializeTexte2, FinalizeTexte2, 26},
        {"Texte3", InitializeTexte3, FinalizeTexte3, 27},
        {"Texte4", InitializeTexte4, FinalizeTexte4, 28},
        {"Texte5", InitializeTexte5, FinalizeTexte5, 29},
        {"VelmPersistent", InitializeVelmPersistent, FinalizeVelmPersistent, 30},
    };
    return Units;
}
