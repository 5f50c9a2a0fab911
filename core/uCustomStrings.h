#pragma once
// Text items: the named texts of the text modules. An item's name is its translation key; its
// text is a table of lines, each line a row of cells written between single quotes.
#include "platform/rtl/Component.h"

#include <QString>

class TmlText : public TComponent {
    VL_CLASS(TmlText)
    using TComponent::TComponent;

    QString Text() const { return FText; }
    // One final CR LF of a text longer than one character is dropped.
    void SetText(const QString &Value);

    int RowCount() const;   // lines of the trimmed text
    int ColCount() const;   // quote pairs in the first line
    // Lines and cells count from 0 in the untrimmed text; a line index outside the text raises
    // EStringListError. A missing cell reads as empty, and writing it changes nothing.
    QString Linie(int Index) const;
    void SetLinie(int Index, const QString &Value);
    QString Celula(int X, int Y) const;
    void SetCelula(int X, int Y, const QString &Value);

private:
    QString FText;
};

// The unit initialisations and finalisations of the text modules: a module made here is freed
// here, the global cleared before the module goes.
template <class T>
void CreateTextModule(T *&Global)
{
    if (!Global)
        Global = New<T>(nullptr);
}
template <class T>
void FreeTextModule(T *&Global)
{
    T *Module = Global;
    Global = nullptr;
    delete Module;
}
