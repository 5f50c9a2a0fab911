#pragma once
// The shared open and save file dialogs, and the wait clock's close. GUI thread only.
#include <QString>

class TOpenDialog;
class TSaveDialog;

// True when the user chose an existing file; FileName passes in the suggested file (its folder,
// or the executable's when it has none, its name and extension) and out the chosen one.
bool ExecuteOpenFileDialog(const QString &Filter, QString &FileName);
// True when the chosen name is new or the user agreed to replace the file.
bool ExecuteSaveFileDialog(const QString &Filter, QString &FileName);
void HideClock();

// The two dialogs, made on first use with the application as owner.
extern TOpenDialog *VelmOpenDialog;
extern TSaveDialog *VelmSaveDialog;
// Unit finalisation: forgets the dialogs (the application frees them).
void FinalizeVelmFileDialogs();
