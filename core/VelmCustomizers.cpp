/*
 * Maps a class to its customizer classes through two parallel lists: a class and its customizer
 * list share one index, so registration must grow both together.
 */
#include "core/VelmCustomizers.h"

TVelmGlobalCustomizersManager::~TVelmGlobalCustomizersManager()
{
    for (TVelmCustomizerClasses &C : FCustomizersList)
        C.clear();
    FCustomizersList.clear();
    FObjectClasses.clear();
}

void TVelmGlobalCustomizersManager::RegisterCustomizer(const TClassInfo *ObjectClass,
                                                       TVelmCustomizerClass CustomizerClass, bool)
{
    int I = int(FObjectClasses.indexOf(ObjectClass));
    if (I < 0) {
        FObjectClasses.append(ObjectClass);
        I = int(FObjectClasses.size()) - 1;
    }
    if (size_t(I) >= FCustomizersList.size())
        FCustomizersList.emplace_back();
    FCustomizersList[size_t(I)].push_back(CustomizerClass);
}

// A miss returns a reference to one shared empty list. A reference to a found list holds only
// until the next registration, which may move the lists.
const TVelmCustomizerClasses &TVelmGlobalCustomizersManager::GetCustomizers(const TClassInfo *ObjectClass) const
{
    static const TVelmCustomizerClasses None;
    const int I = int(FObjectClasses.indexOf(ObjectClass));
    return I >= 0 ? FCustomizersList[size_t(I)] : None;
}
