#pragma once
// TStrings (the list operations over a few primitives a descendant supplies) and TStringList
// (the stored, optionally sorted list). Indexes count from 0.
#include "platform/rtl/Component.h"

#include <QChar>
#include <QList>
#include <QString>

#include <functional>

class TStrings : public TObject {
public:
    ~TStrings() override;

    int Count() const { return GetCount(); }
    QString Strings(int Index) const { return Get(Index); }
    QString operator[](int Index) const { return Get(Index); }
    void SetStrings(int Index, const QString &S) { Put(Index, S); }
    TObject *Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject *AObject) { PutObject(Index, AObject); }

    virtual int Add(const QString &S);
    virtual int AddObject(const QString &S, TObject *AObject);
    void Insert(int Index, const QString &S) { InsertItem(Index, S, nullptr); }
    void InsertObject(int Index, const QString &S, TObject *AObject) { InsertItem(Index, S, AObject); }
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    void AddStrings(const TStrings &Strings);
    virtual void Assign(const TStrings &Source);

    virtual int IndexOf(const QString &S) const;
    int IndexOfName(const QString &Name) const;
    int IndexOfObject(const TObject *AObject) const;

    // name=value lines
    QChar NameValueSeparator = u'=';
    QString Names(int Index) const;              // "" when the line has no separator
    QString ValueFromIndex(int Index) const;     // "" when the line has no separator
    QString Values(const QString &Name) const;
    void SetValues(const QString &Name, const QString &Value);   // an empty value deletes the line

    // Every line followed by CR LF; set: lines end at CR, LF or CR LF.
    QString Text() const;
    virtual void SetText(const QString &Value);

    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    bool StrictDelimiter = false;               // when false, blanks separate items as well
    QString DelimitedText() const;
    void SetDelimitedText(const QString &Value);
    QString CommaText() const;                  // DelimitedText with ',' and '"'
    void SetCommaText(const QString &Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void LoadFromFile(const QString &FileName);        // encoding as ReadTextFile
    void SaveToFile(const QString &FileName) const;    // UTF-8, whole or not at all

protected:
    virtual int GetCount() const = 0;
    virtual QString Get(int Index) const = 0;
    virtual void Put(int Index, const QString &S);
    virtual TObject *GetObject(int Index) const;
    virtual void PutObject(int Index, TObject *AObject);
    virtual void InsertItem(int Index, const QString &S, TObject *AObject) = 0;
    // Called with true by the first BeginUpdate and with false by the last EndUpdate.
    virtual void SetUpdateState(bool Updating);
    virtual int CompareStrings(const QString &S1, const QString &S2) const;
    [[noreturn]] void Error(const QString &Msg) const;

private:
    QString GetDelimited(QChar Delim, QChar Quote) const;
    void SetDelimited(const QString &Value, QChar Delim, QChar Quote);
    int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(bool OwnsObjects) : OwnsObjects(OwnsObjects) {}
    ~TStringList() override;
    TStringList(const TStringList &) = delete;
    TStringList &operator=(const TStringList &) = delete;

    // When set, the list deletes an item's object as the item goes (Delete, Clear, destruction,
    // replacing it through SetObjects).
    bool OwnsObjects = false;
    TDuplicates Duplicates = dupIgnore;   // consulted only while Sorted
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    int AddObject(const QString &S, TObject *AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    void Exchange(int Index1, int Index2) override;
    void Move(int CurIndex, int NewIndex) override;
    int IndexOf(const QString &S) const override;
    // Binary search of a sorted list: the first position of S, or where it would go.
    bool Find(const QString &S, int &Index) const;
    virtual void Sort();
    using TStringListSortCompare = std::function<int(TStringList &List, int Index1, int Index2)>;
    virtual void CustomSort(const TStringListSortCompare &Compare);

protected:
    int GetCount() const override { return int(FList.size()); }
    QString Get(int Index) const override;
    void Put(int Index, const QString &S) override;
    TObject *GetObject(int Index) const override;
    void PutObject(int Index, TObject *AObject) override;
    void InsertItem(int Index, const QString &S, TObject *AObject) override;
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const QString &S1, const QString &S2) const override;
    // Notification around every change; the base fires OnChanging/OnChange outside BeginUpdate.
    virtual void Changing();
    virtual void Changed();

private:
    struct TItem {
        QString S;
        TObject *Obj;
    };
    void CheckIndex(int Index) const;
    QList<TItem> FList;
    bool FSorted = false;
    bool FCaseSensitive = false;
};
