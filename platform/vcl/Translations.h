#pragma once
// The toolkit's own texts (the labels and buttons of the standard file, colour, font and input
// dialogs, the edit menus) in the interface's language, as the operating system once drew them in
// its own. GUI thread only.
#include <QString>

// For "RO", Romanian from a catalogue of our own (the toolkit ships none); for "EN", the toolkit's
// own English; for another language code ("DE", "FR"...), the toolkit's catalogue of that language,
// or Romanian, the program's own language, when the toolkit has none. Calling it again replaces
// what an earlier call installed.
void LoadToolkitTranslations(const QString &Language);
// Removes what LoadToolkitTranslations installed: the toolkit speaks English again.
void UnloadToolkitTranslations();
