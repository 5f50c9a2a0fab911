#include "platform/rtl/Classes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <algorithm>
#include <numeric>

// ---------------------------------------------------------------- TStrings

TStrings::~TStrings() = default;

void TStrings::Error(const QString &Msg) const { throw EStringListError(Msg); }

void TStrings::Put(int Index, const QString &S)
{
    TObject *Obj = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, Obj);
}

TObject *TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject *) {}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const QString &S1, const QString &S2) const
{
    return S1.compare(S2, Qt::CaseInsensitive);
}

int TStrings::Add(const QString &S) { return AddObject(S, nullptr); }

int TStrings::AddObject(const QString &S, TObject *AObject)
{
    const int Index = Count();
    InsertItem(Index, S, AObject);
    return Index;
}

void TStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    const QString S = Strings(Index1);
    TObject *Obj = Objects(Index1);
    SetStrings(Index1, Strings(Index2));
    SetObjects(Index1, Objects(Index2));
    SetStrings(Index2, S);
    SetObjects(Index2, Obj);
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    const QString S = Strings(CurIndex);
    TObject *Obj = Objects(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, S, Obj);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings &Strings)
{
    BeginUpdate();
    for (int I = 0; I < Strings.Count(); ++I)
        AddObject(Strings.Strings(I), Strings.Objects(I));
    EndUpdate();
}

void TStrings::Assign(const TStrings &Source)
{
    if (&Source == this)
        return;
    BeginUpdate();
    NameValueSeparator = Source.NameValueSeparator;
    Delimiter = Source.Delimiter;
    QuoteChar = Source.QuoteChar;
    StrictDelimiter = Source.StrictDelimiter;
    Clear();
    AddStrings(Source);
    EndUpdate();
}

int TStrings::IndexOf(const QString &S) const
{
    for (int I = 0; I < Count(); ++I)
        if (CompareStrings(Get(I), S) == 0)
            return I;
    return -1;
}

int TStrings::IndexOfName(const QString &Name) const
{
    for (int I = 0; I < Count(); ++I) {
        const QString S = Get(I);
        const qsizetype P = S.indexOf(NameValueSeparator);
        if (P >= 0 && CompareStrings(S.left(P), Name) == 0)
            return I;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject *AObject) const
{
    for (int I = 0; I < Count(); ++I)
        if (GetObject(I) == AObject)
            return I;
    return -1;
}

QString TStrings::Names(int Index) const
{
    const QString S = Get(Index);
    const qsizetype P = S.indexOf(NameValueSeparator);
    return P >= 0 ? S.left(P) : QString();
}

QString TStrings::ValueFromIndex(int Index) const
{
    const QString S = Get(Index);
    const qsizetype P = S.indexOf(NameValueSeparator);
    return P >= 0 ? S.mid(P + 1) : QString();
}

QString TStrings::Values(const QString &Name) const
{
    const int I = IndexOfName(Name);
    return I >= 0 ? ValueFromIndex(I) : QString();
}

void TStrings::SetValues(const QString &Name, const QString &Value)
{
    const int I = IndexOfName(Name);
    if (!Value.isEmpty()) {
        if (I < 0)
            Add(Name + NameValueSeparator + Value);
        else
            Put(I, Name + NameValueSeparator + Value);
    } else if (I >= 0) {
        Delete(I);
    }
}

QString TStrings::Text() const
{
    QString R;
    for (int I = 0; I < Count(); ++I) {
        R += Get(I);
        R += QStringLiteral("\r\n");
    }
    return R;
}

void TStrings::SetText(const QString &Value)
{
    BeginUpdate();
    Clear();
    const qsizetype N = Value.size();
    qsizetype I = 0;
    while (I < N) {
        const qsizetype Start = I;
        while (I < N && Value[I] != u'\r' && Value[I] != u'\n')
            ++I;
        Add(Value.mid(Start, I - Start));
        if (I < N && Value[I++] == u'\r' && I < N && Value[I] == u'\n')
            ++I;
    }
    EndUpdate();
}

QString TStrings::DelimitedText() const { return GetDelimited(Delimiter, QuoteChar); }
void TStrings::SetDelimitedText(const QString &Value) { SetDelimited(Value, Delimiter, QuoteChar); }
QString TStrings::CommaText() const { return GetDelimited(u',', u'"'); }
void TStrings::SetCommaText(const QString &Value) { SetDelimited(Value, u',', u'"'); }

QString TStrings::GetDelimited(QChar Delim, QChar Quote) const
{
    if (Count() == 1 && Get(0).isEmpty())
        return QString(2, Quote);
    QString R;
    for (int I = 0; I < Count(); ++I) {
        const QString S = Get(I);
        const bool NeedsQuotes = std::any_of(S.begin(), S.end(), [&](QChar C) {
            return C == Quote || C == Delim || C == QChar(0) || (!StrictDelimiter && C <= u' ');
        });
        if (I > 0)
            R += Delim;
        if (NeedsQuotes) {
            QString Q = S;
            Q.replace(Quote, QString(2, Quote));
            R += Quote + Q + Quote;
        } else {
            R += S;
        }
    }
    return R;
}

void TStrings::SetDelimited(const QString &Value, QChar Delim, QChar Quote)
{
    BeginUpdate();
    Clear();
    const qsizetype N = Value.size();
    qsizetype P = 0;
    const auto SkipBlanks = [&] {
        if (!StrictDelimiter)
            while (P < N && Value[P] <= u' ')
                ++P;
    };
    SkipBlanks();
    while (P < N) {
        QString S;
        if (Value[P] == Quote) {
            ++P;
            while (P < N) {
                if (Value[P] == Quote) {
                    if (P + 1 < N && Value[P + 1] == Quote) {
                        S += Quote;
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                S += Value[P++];
            }
        } else {
            const qsizetype Start = P;
            while (P < N && Value[P] != Delim && (StrictDelimiter || Value[P] > u' '))
                ++P;
            S = Value.mid(Start, P - Start);
        }
        Add(S);
        SkipBlanks();
        if (P < N && Value[P] == Delim) {
            if (P + 1 == N)
                Add(QString());
            ++P;
            SkipBlanks();
        }
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromFile(const QString &FileName)
{
    const QString Text = ReadTextFile(FileName);
    SetText(Text);
}

void TStrings::SaveToFile(const QString &FileName) const { WriteTextFile(FileName, Text()); }

// ---------------------------------------------------------------- TStringList

TStringList::~TStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    if (OwnsObjects)
        for (const TItem &It : FList)
            delete It.Obj;
}

void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= FList.size())
        Error(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const QString &S1, const QString &S2) const
{
    return S1.compare(S2, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return FList[Index].S;
}

void TStringList::Put(int Index, const QString &S)
{
    if (FSorted)
        Error(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(Index);
    Changing();
    FList[Index].S = S;
    Changed();
}

TObject *TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return FList[Index].Obj;
}

void TStringList::PutObject(int Index, TObject *AObject)
{
    CheckIndex(Index);
    Changing();
    TObject *Old = std::exchange(FList[Index].Obj, AObject);
    if (OwnsObjects && Old != AObject)
        delete Old;
    Changed();
}

void TStringList::InsertItem(int Index, const QString &S, TObject *AObject)
{
    if (FSorted)
        Error(QStringLiteral("Operation not allowed on sorted list"));
    if (Index < 0 || Index > FList.size())
        Error(QStringLiteral("List index out of bounds (%1)").arg(Index));
    Changing();
    FList.insert(Index, TItem{S, AObject});
    Changed();
}

int TStringList::AddObject(const QString &S, TObject *AObject)
{
    if (!FSorted)
        return TStrings::AddObject(S, AObject);
    int Index;
    if (Find(S, Index)) {
        if (Duplicates == dupIgnore)
            return Index;
        if (Duplicates == dupError)
            Error(QStringLiteral("String list does not allow duplicates"));
        while (Index < FList.size() && CompareStrings(FList[Index].S, S) == 0)
            ++Index;   // after its equals, so equal items keep the order they came in
    }
    Changing();
    FList.insert(Index, TItem{S, AObject});
    Changed();
    return Index;
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    TObject *Obj = FList[Index].Obj;
    FList.remove(Index);
    if (OwnsObjects)
        delete Obj;
    Changed();
}

void TStringList::Clear()
{
    if (FList.isEmpty())
        return;
    Changing();
    const QList<TItem> Old = std::exchange(FList, {});
    if (OwnsObjects)
        for (const TItem &It : Old)
            delete It.Obj;
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    FList.swapItemsAt(Index1, Index2);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    if (FSorted)
        Error(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    Changing();
    FList.move(CurIndex, NewIndex);
    Changed();
}

bool TStringList::Find(const QString &S, int &Index) const
{
    int L = 0, H = int(FList.size());
    while (L < H) {
        const int M = (L + H) / 2;
        if (CompareStrings(FList[M].S, S) < 0)
            L = M + 1;
        else
            H = M;
    }
    Index = L;
    return L < FList.size() && CompareStrings(FList[L].S, S) == 0;
}

int TStringList::IndexOf(const QString &S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    int Index;
    return Find(S, Index) ? Index : -1;
}

void TStringList::CustomSort(const TStringListSortCompare &Compare)
{
    if (FList.size() < 2)
        return;
    Changing();
    std::vector<int> Order(FList.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Compare(*this, A, B) < 0; });
    QList<TItem> Sorted;
    Sorted.reserve(FList.size());
    for (int I : Order)
        Sorted.append(FList[I]);
    FList = std::move(Sorted);
    Changed();
}

void TStringList::Sort()
{
    CustomSort([](TStringList &List, int A, int B) {
        return List.CompareStrings(List.FList[A].S, List.FList[B].S);
    });
}

void TStringList::SetSorted(bool Value)
{
    if (Value && !FSorted)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (Value == FCaseSensitive)
        return;
    FCaseSensitive = Value;
    if (FSorted)
        Sort();
}
