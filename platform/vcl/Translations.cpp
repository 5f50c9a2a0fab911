#include "platform/vcl/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

struct TEntry {
    const char *Context, *Source, *Romanian;
};

// The texts of the toolkit's dialogs that a user of this program sees, in the system's Romanian.
const TEntry RomanianTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "Abort", "Abandon"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Cancel", "Renunt"},
    {"QPlatformTheme", "Discard", "Renunt la modificari"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Valori implicite"},
    {"QDialogButtonBox", "OK", "OK"},
    {"QFileDialog", "Look in:", "Cauta in:"},
    {"QFileDialog", "File &name:", "&Nume fisier:"},
    {"QFileDialog", "Files of type:", "Fisiere de tipul:"},
    {"QFileDialog", "Directory:", "Director:"},
    {"QFileDialog", "Back", "Inapoi"},
    {"QFileDialog", "Forward", "Inainte"},
    {"QFileDialog", "Parent Directory", "Directorul parinte"},
    {"QFileDialog", "Create New Folder", "Director nou"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Detail View", "Detalii"},
    {"QFileDialog", "Open", "Deschide"},
    {"QFileDialog", "Save As", "Salveaza ca"},
    {"QFileDialog", "&Open", "&Deschide"},
    {"QFileDialog", "&Save", "&Salveaza"},
    {"QFileDialog", "&Choose", "&Alege"},
    {"QFileDialog", "Files", "Fisiere"},
    {"QFileDialog", "Directories", "Directoare"},
    {"QFileDialog", "All Files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "All files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "Find Directory", "Cauta director"},
    {"QFileDialog", "New Folder", "Director nou"},
    {"QFileDialog", "&New Folder", "Director &nou"},
    {"QFileDialog", "&Rename", "&Redenumeste"},
    {"QFileDialog", "&Delete", "&Sterge"},
    {"QFileDialog", "Delete", "Sterge"},
    {"QFileDialog", "Remove", "Elimina"},
    {"QFileDialog", "Show &hidden files", "Arata fisierele &ascunse"},
    {"QFileDialog", "Show ", "Arata "},
    {"QFileDialog", "Recent Places", "Locuri recente"},
    {"QFileDialog", "Sidebar", "Bara laterala"},
    {"QFileDialog", "List of places and bookmarks", "Locuri si semne de carte"},
    {"QFileDialog", "Go back", "Inapoi"},
    {"QFileDialog", "Go forward", "Inainte"},
    {"QFileDialog", "Go to the parent directory", "Mergi la directorul parinte"},
    {"QFileDialog", "Create a New Folder", "Creeaza un director nou"},
    {"QFileDialog", "Change to list view mode", "Afisare ca lista"},
    {"QFileDialog", "Change to detail view mode", "Afisare cu detalii"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigur stergi '%1'?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' este protejat la scriere.\nIl stergi totusi?"},
    {"QFileDialog", "Could not delete directory.", "Nu pot sterge directorul."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 exista deja.\nIl inlocuiesti?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nNu gasesc fisierul.\nVerificati numele fisierului."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nNu gasesc directorul.\nVerificati numele directorului."},
    {"QFileSystemModel", "Name", "Nume"},
    {"QFileSystemModel", "Size", "Marime"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Kind", "Fel"},
    {"QFileSystemModel", "Date Modified", "Data modificarii"},
    {"QFileSystemModel", "Computer", "Calculator"},
    {"QFileSystemModel", "My Computer", "Calculatorul meu"},
    {"QAbstractFileIconProvider", "Drive", "Unitate"},
    {"QAbstractFileIconProvider", "File", "Fisier"},
    {"QAbstractFileIconProvider", "File Folder", "Director"},
    {"QAbstractFileIconProvider", "Folder", "Director"},
    {"QAbstractFileIconProvider", "Alias", "Alias"},
    {"QAbstractFileIconProvider", "Shortcut", "Scurtatura"},
    {"QAbstractFileIconProvider", "Unknown", "Necunoscut"},
    {"QColorDialog", "Hu&e:", "&Nuanta:"},
    {"QColorDialog", "&Sat:", "&Saturatie:"},
    {"QColorDialog", "&Val:", "&Valoare:"},
    {"QColorDialog", "&Red:", "&Rosu:"},
    {"QColorDialog", "&Green:", "&Verde:"},
    {"QColorDialog", "Bl&ue:", "&Albastru:"},
    {"QColorDialog", "A&lpha channel:", "&Transparenta:"},
    {"QColorDialog", "&HTML:", "&HTML:"},
    {"QColorDialog", "Select Color", "Alege culoarea"},
    {"QColorDialog", "&Basic colors", "Culori de &baza"},
    {"QColorDialog", "&Custom colors", "Culori &proprii"},
    {"QColorDialog", "&Add to Custom Colors", "&Adauga la culorile proprii"},
    {"QColorDialog", "&Pick Screen Color", "&Ia culoarea de pe ecran"},
    {"QColorDialog", "Cursor at %1, %2\nPress ESC to cancel", "Cursorul la %1, %2\nApasa ESC pentru renuntare"},
    {"QFontDialog", "Select Font", "Alege fontul"},
    {"QFontDialog", "&Font", "&Font"},
    {"QFontDialog", "Font st&yle", "St&il"},
    {"QFontDialog", "&Size", "&Marime"},
    {"QFontDialog", "Effects", "Efecte"},
    {"QFontDialog", "Stri&keout", "&Taiat"},
    {"QFontDialog", "&Underline", "&Subliniat"},
    {"QFontDialog", "Sample", "Exemplu"},
    {"QFontDialog", "Wr&iting System", "S&istem de scriere"},
    {"QInputDialog", "Enter a value:", "Introduceti o valoare:"},
    {"QLineEdit", "&Undo", "&Anuleaza"},
    {"QLineEdit", "&Redo", "&Refa"},
    {"QLineEdit", "Cu&t", "&Taie"},
    {"QLineEdit", "&Copy", "&Copiaza"},
    {"QLineEdit", "&Paste", "&Lipeste"},
    {"QLineEdit", "Delete", "Sterge"},
    {"QLineEdit", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "&Undo", "&Anuleaza"},
    {"QWidgetTextControl", "&Redo", "&Refa"},
    {"QWidgetTextControl", "Cu&t", "&Taie"},
    {"QWidgetTextControl", "&Copy", "&Copiaza"},
    {"QWidgetTextControl", "&Paste", "&Lipeste"},
    {"QWidgetTextControl", "Delete", "Sterge"},
    {"QWidgetTextControl", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiaza &adresa legaturii"},
};

class TRomanianTranslator : public QTranslator {
public:
    TRomanianTranslator()
    {
        for (const TEntry &E : RomanianTexts)
            FTexts.insert(Key(E.Context, E.Source), QString::fromUtf8(E.Romanian));
    }
    QString translate(const char *Context, const char *Source, const char *, int) const override
    {
        return Context && Source ? FTexts.value(Key(Context, Source)) : QString();
    }
    bool isEmpty() const override { return false; }

private:
    static QByteArray Key(const char *Context, const char *Source) { return QByteArray(Context) + '\x04' + Source; }
    QHash<QByteArray, QString> FTexts;
};

std::unique_ptr<QTranslator> Romanian, Chosen;

}  // namespace

void UnloadToolkitTranslations()
{
    for (std::unique_ptr<QTranslator> *T : {&Chosen, &Romanian})
        if (*T) {
            QCoreApplication::removeTranslator(T->get());
            T->reset();
        }
}

void LoadToolkitTranslations(const QString &Language)
{
    UnloadToolkitTranslations();
    const QString Code = Language.toLower();
    if (Code == QLatin1String("en"))
        return;   // the toolkit's own texts are English
    if (!Code.isEmpty() && Code != QLatin1String("ro")) {
        auto T = std::make_unique<QTranslator>();
        if (T->load(QStringLiteral("qtbase_") + Code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            Chosen = std::move(T);
            QCoreApplication::installTranslator(Chosen.get());
            return;
        }
    }
    Romanian = std::make_unique<TRomanianTranslator>();
    QCoreApplication::installTranslator(Romanian.get());
}
