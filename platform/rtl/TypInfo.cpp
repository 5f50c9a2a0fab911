/*
 * Finds published properties, methods and fields by name at run time and moves property values in
 * and out of objects, as variants or as text. A lookup walks from a class up its Parent links and
 * compares names without regard to case. The get and set routines first follow a dotted path to
 * the object holding the last segment, then find the property there; setting a value also converts
 * it and checks its range before the setter runs. One registry, shared by the whole process and
 * guarded by a mutex, maps class names to class tables and type names to lists of named integers.
 * Classes and identifiers must be registered before a lookup by name can find them.
 */
#include "platform/rtl/TypInfo.h"

#include <QHash>
#include <QMutex>

// A name's position is its value. Empty parts are dropped before counting, so "A,,B" gives B the
// value 1.
TEnumInfo::TEnumInfo(const char *typeName, const char *commaNames) : TypeName(QString::fromLatin1(typeName))
{
    for (const QString &n : QString::fromLatin1(commaNames).split(QLatin1Char(','), Qt::SkipEmptyParts))
        Names << n.trimmed();
}

// Returns the position of the name, or -1 when it is unknown; callers test for a negative result.
int TEnumInfo::ValueOf(const QString &Name) const
{
    for (int i = 0; i < Names.size(); ++i)
        if (Names.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A value outside the list comes back as its decimal digits, so a damaged value can still be
// shown: with two names, 7 gives "7".
QString TEnumInfo::NameOf(int Value) const
{
    return Value >= 0 && Value < Names.size() ? Names.at(Value) : QString::number(Value);
}

const TEnumInfo &BooleanInfo()
{
    static const TEnumInfo info("Boolean", "False,True");
    return info;
}

// The tests run in order of precedence: an explicit refusal wins, an event counts only when a
// handler is assigned, and just then is the value compared with the default. A Tag of 0 is
// therefore not stored, a Tag of 5 is.
bool TPropInfo::IsStored(const TObject *Instance) const
{
    if (NotStored || (StoredFn && !StoredFn(Instance)))
        return false;
    if (Kind == tkMethod)
        return EventAssigned && EventAssigned(Instance);
    // Without a default or a getter there is nothing to compare, so the property is stored.
    if (!Default.isValid() || !Get)
        return true;
    return Get(Instance) != Default;
}

// A class counts as inheriting from itself. Tables are compared by address, not by name, so a copy
// of a TClassInfo would not match.
bool TClassInfo::InheritsFrom(const TClassInfo &Other) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        if (c == &Other)
            return true;
    return false;
}

// The nearest class wins, so a property published again hides its ancestor's entry. The name must
// be a single segment, and the result points into the class table, which must not change while it
// is in use.
const TPropInfo *TClassInfo::FindProp(const QString &PropName) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        for (const TPropInfo &p : c->Props)
            if (p.Name.compare(PropName, Qt::CaseInsensitive) == 0)
                return &p;
    return nullptr;
}

const TMethodEntry *TClassInfo::FindMethod(const QString &MethodName) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        for (const TMethodEntry &m : c->Methods)
            if (m.Name.compare(MethodName, Qt::CaseInsensitive) == 0)
                return &m;
    return nullptr;
}

const TFieldEntry *TClassInfo::FindField(const QString &FieldName) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        for (const TFieldEntry &f : c->Fields)
            if (f.Name.compare(FieldName, Qt::CaseInsensitive) == 0)
                return &f;
    return nullptr;
}

// A class can be registered and still have no factory; that is reported as EClassNotFound too.
TComponent *TClassInfo::Create(TComponent *AOwner) const
{
    if (!Factory)
        throw EClassNotFound(QStringLiteral("Class %1 cannot be created by name").arg(Name));
    return Factory(AOwner);
}

// The object model's own published part.
const TClassInfo &TObject::StaticClass()
{
    // Built on the first call and kept for the life of the process, since other code holds and
    // compares its address.
    static const TClassInfo info = [] {
        TClassInfo i;
        i.Name = QStringLiteral("TObject");
        return i;
    }();
    return info;
}

bool TObject::InheritsFrom(const TClassInfo &AClass) const
{
    return ClassType().InheritsFrom(AClass);
}

VL_BEGIN_CLASS(TPersistent, TObject)
VL_END_CLASS

VL_BEGIN_CLASS(TComponent, TPersistent)
    .Prop("Name", &TComponent::Name, &TComponent::SetName).NoStore()   // the resource's header carries it
    .Prop("Tag", &TComponent::Tag, &TComponent::Tag).Default(qint64(0))
VL_END_CLASS

namespace {

// The lock covers both tables. The class table keeps pointers only, so a registered TClassInfo
// must outlive its use here.
struct Registry {
    QMutex lock;
    QHash<QString, const TClassInfo *> classes;   // by upper-cased name
    QHash<QString, std::vector<std::pair<QString, qint64>>> idents;   // by upper-cased type name
};

// A local static is constructed on first use, so registrations made during static initialisation
// of other units find it ready.
Registry &registry()
{
    static Registry r;
    return r;
}

[[noreturn]] void unknownProperty(const QString &name)
{
    throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(name));
}

// Follows "Font.Name" to the object that holds the last segment.
const TObject *walkPath(const TObject *Instance, const QString &Path, QString &Last)
{
    // "Font.Name" has two parts and makes the loop run once; a plain "Name" skips the loop and
    // returns Instance itself, even when null. Callers that use the result directly must therefore
    // pass a non-null Instance.
    const QStringList parts = Path.split(QLatin1Char('.'));
    const TObject *obj = Instance;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const TPropInfo *p = obj ? obj->ClassType().FindProp(parts.at(i)) : nullptr;
        // The message carries the path up to the failing segment: if B fails in "A.B.C", it names
        // "A.B".
        if (!p || p->Kind != tkClass)
            unknownProperty(parts.mid(0, i + 1).join(QLatin1Char('.')));
        obj = p->GetObject(obj);
        if (!obj)
            throw EPropertyError(QStringLiteral("Property %1 is nil").arg(parts.at(i)));
    }
    Last = parts.last();
    return obj;
}

// Resources, layouts and translations come from files: a number that does not fit the property
// must not reach the object, where it would be cut to the value type or overflow later.
void checkRange(const TPropInfo &Prop, const QVariant &Value, const QString &PropName)
{
    const auto outOfRange = [&](const QString &allowed) {
        return EPropertyError(QStringLiteral("Value %1 is out of range for property %2 (%3)").arg(Value.toString(), PropName, allowed));
    };
    switch (Prop.Kind) {
    case tkInteger:
    case tkInt64: {
        const qint64 v = Value.toLongLong();
        if (v < Prop.MinValue || v > Prop.MaxValue)
            throw outOfRange(QStringLiteral("%1..%2").arg(Prop.MinValue).arg(Prop.MaxValue));
        break;
    }
    case tkEnumeration: {
        const qint64 v = Value.toLongLong();
        // With three names the values 0 to 2 pass. Without name information the value is not
        // checked.
        if (Prop.Enum && (v < 0 || v >= Prop.Enum->Names.size()))
            throw outOfRange(QStringLiteral("0..%1").arg(Prop.Enum->Names.size() - 1));
        break;
    }
    case tkSet:
        // Bits beyond the last name must be zero: with three names, 7 >> 3 is 0 and passes, while
        // 8 >> 3 is 1 and is refused. The size test comes first because shifting a 64-bit value by
        // 64 or more is undefined.
        if (Prop.Enum && Prop.Enum->Names.size() < 64 && (Value.toULongLong() >> Prop.Enum->Names.size()) != 0)
            throw outOfRange(QStringLiteral("a set of %1").arg(Prop.Enum->TypeName));
        break;
    default:
        break;
    }
}

}  // namespace

// Registering a name again, in whatever case, replaces the earlier entry.
void RegisterClass(const TClassInfo &AClass)
{
    Registry &r = registry();
    QMutexLocker g(&r.lock);
    r.classes.insert(AClass.Name.toUpper(), &AClass);
}

// The lock is taken anew for each class, so another thread may see part of the list registered.
void RegisterClasses(std::initializer_list<const TClassInfo *> Classes)
{
    for (const TClassInfo *c : Classes)
        RegisterClass(*c);
}

// Returns null for an unknown name; FindClass turns that into an exception.
const TClassInfo *GetClass(const QString &ClassName)
{
    Registry &r = registry();
    QMutexLocker g(&r.lock);
    return r.classes.value(ClassName.toUpper());
}

const TClassInfo &FindClass(const QString &ClassName)
{
    if (const TClassInfo *c = GetClass(ClassName))
        return *c;
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(ClassName));
}

void RegisterIntegerConsts(const QString &TypeName, const std::vector<std::pair<QString, qint64>> &Idents)
{
    Registry &r = registry();
    QMutexLocker g(&r.lock);
    auto &list = r.idents[TypeName.toUpper()];
    // The latest registration is searched first, so a unit can give a value a name of its own.
    list.insert(list.begin(), Idents.begin(), Idents.end());
}

// Each pair removes one entry at most, the most recently registered, so a list registered twice
// has to be unregistered twice. Here the name must match in case as well as in value.
void UnregisterIntegerConsts(const QString &TypeName, const std::vector<std::pair<QString, qint64>> &Idents)
{
    Registry &r = registry();
    QMutexLocker g(&r.lock);
    auto &list = r.idents[TypeName.toUpper()];
    for (const auto &ident : Idents) {
        const auto it = std::find(list.begin(), list.end(), ident);
        if (it != list.end())
            list.erase(it);
    }
}

// Value is left untouched when the result is false.
bool IdentToInt(const QString &TypeName, const QString &Ident, qint64 &Value)
{
    Registry &r = registry();
    QMutexLocker g(&r.lock);
    for (const auto &[name, value] : r.idents.value(TypeName.toUpper()))
        if (name.compare(Ident, Qt::CaseInsensitive) == 0) {
            Value = value;
            return true;
        }
    return false;
}

// When several names share a value, the one found first in the list wins, which favours the latest
// registration.
bool IntToIdent(const QString &TypeName, qint64 Value, QString &Ident)
{
    Registry &r = registry();
    QMutexLocker g(&r.lock);
    for (const auto &[name, value] : r.idents.value(TypeName.toUpper()))
        if (value == Value) {
            Ident = name;
            return true;
        }
    return false;
}

const TPropInfo *FindPropInfo(const TObject *Instance, const QString &PropName)
{
    if (!Instance)
        return nullptr;
    // A bad segment or a nil object along the path becomes a null result, so "Font.Name" counts as
    // not published while Font is nil.
    try {
        QString last;
        const TObject *obj = walkPath(Instance, PropName, last);
        return obj->ClassType().FindProp(last);
    } catch (const EPropertyError &) {
        return nullptr;
    }
}

// Every failure of the search, a nil object on the path included, is reported as a property that
// does not exist.
const TPropInfo &GetPropInfo(const TObject *Instance, const QString &PropName)
{
    if (const TPropInfo *p = FindPropInfo(Instance, PropName))
        return *p;
    unknownProperty(PropName);
}

bool IsPublishedProp(const TObject *Instance, const QString &PropName)
{
    return FindPropInfo(Instance, PropName) != nullptr;
}

std::vector<const TPropInfo *> GetPropList(const TClassInfo &AClass)
{
    // Ancestors go to the front so that their properties are listed before those of descendants.
    std::vector<const TClassInfo *> chain;
    for (const TClassInfo *c = &AClass; c; c = c->Parent)
        chain.insert(chain.begin(), c);
    std::vector<const TPropInfo *> list;
    for (const TClassInfo *c : chain)
        for (const TPropInfo &p : c->Props) {
            // a class that publishes a property again replaces its ancestor's entry in place
            auto same = std::find_if(list.begin(), list.end(), [&](const TPropInfo *q) {
                return q->Name.compare(p.Name, Qt::CaseInsensitive) == 0;
            });
            if (same != list.end())
                *same = &p;
            else
                list.push_back(&p);
        }
    return list;
}

// Enumerations and sets need Prop.Enum here. A set is written in bit order: with names A, B, C the
// value 5 gives "[A,C]".
QString PropValueToText(const TPropInfo &Prop, const QVariant &Value)
{
    switch (Prop.Kind) {
    case tkEnumeration:
        return Prop.Enum->NameOf(int(Value.toLongLong()));
    case tkSet: {
        QStringList names;
        const quint64 bits = Value.toULongLong();
        for (int i = 0; i < Prop.Enum->Names.size() && i < 64; ++i)
            if (bits & (quint64(1) << i))
                names << Prop.Enum->Names.at(i);
        return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case tkStrings:
        return Value.toStringList().join(QLatin1Char('\n'));
    case tkFloat:
        return QString::number(Value.toDouble(), 'g', 15);
    default:
        return Value.toString();
    }
}

QVariant TextToPropValue(const TPropInfo &Prop, const QString &Text)
{
    const QString t = Text.trimmed();
    bool ok = false;
    auto invalid = [&]() -> EPropertyError {
        return EPropertyError(QStringLiteral("Invalid property value %1 for %2").arg(Text, Prop.Name));
    };
    switch (Prop.Kind) {
    case tkInteger:
    case tkInt64: {
        qint64 v = 0;
        // Registered identifiers are tried before digits, so a name valid for the property's type
        // needs no special syntax.
        if (IdentToInt(Prop.TypeName, t, v))
            return v;
        // Hexadecimal takes a dollar sign, with any minus in front of it: "$FF" gives 255 and
        // "-$10" gives -16.
        if (t.startsWith(QLatin1Char('$')))
            v = t.mid(1).toLongLong(&ok, 16);
        else if (t.startsWith(QLatin1String("-$")))
            v = -t.mid(2).toLongLong(&ok, 16);
        else
            v = t.toLongLong(&ok);
        if (!ok)
            throw invalid();
        return v;
    }
    case tkFloat: {
        double d = t.toDouble(&ok);
        if (!ok)
            throw invalid();
        return d;
    }
    case tkEnumeration: {
        int v = Prop.Enum->ValueOf(t);
        // Text that is no known name may still be an ordinal within the list, so "1" is accepted
        // for a Boolean.
        if (v < 0) {
            v = t.toInt(&ok);
            if (!ok || v < 0 || v >= Prop.Enum->Names.size())
                throw invalid();
        }
        return qint64(v);
    }
    case tkSet: {
        // The brackets are required, blanks around names are not significant and "[]" gives 0.
        // With names A, B, C, "[A, C]" sets bits 0 and 2, giving 5; one unknown name rejects the
        // whole text.
        QString inner = t;
        if (!inner.startsWith(QLatin1Char('[')) || !inner.endsWith(QLatin1Char(']')))
            throw invalid();
        quint64 bits = 0;
        for (const QString &n : inner.mid(1, inner.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int v = Prop.Enum->ValueOf(n.trimmed());
            if (v < 0)
                throw invalid();
            bits |= quint64(1) << v;
        }
        return bits;
    }
    case tkString:
        // Returns the untrimmed text, because blanks at the ends belong to a string value.
        return Text;
    case tkStrings:
        return Text.split(QLatin1Char('\n'));
    default:
        throw EPropertyError(QStringLiteral("Property %1 cannot be set from text").arg(Prop.Name));
    }
}

QVariant GetPropValue(const TObject *Instance, const QString &PropName, bool PreferStrings)
{
    QString last;
    const TObject *obj = walkPath(Instance, PropName, last);
    const TPropInfo *p = obj->ClassType().FindProp(last);
    if (!p)
        unknownProperty(PropName);
    if (!p->Get)
        throw EPropertyError(QStringLiteral("Property %1 has no value to read").arg(PropName));
    QVariant v = p->Get(obj);
    // PreferStrings affects enumerations and sets only; other kinds keep the type their getter
    // returns.
    if (PreferStrings && (p->Kind == tkEnumeration || p->Kind == tkSet))
        return PropValueToText(*p, v);
    return v;
}

QString GetPropText(const TObject *Instance, const QString &PropName)
{
    const TPropInfo &p = GetPropInfo(Instance, PropName);
    return PropValueToText(p, GetPropValue(Instance, PropName, false));
}

void SetPropValue(TObject *Instance, const QString &PropName, const QVariant &Value)
{
    QString last;
    TObject *obj = const_cast<TObject *>(walkPath(Instance, PropName, last));
    const TPropInfo *p = obj->ClassType().FindProp(last);
    if (!p)
        unknownProperty(PropName);
    if (!p->Set)
        throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(PropName));
    QVariant v = Value;
    const bool text = Value.typeId() == QMetaType::QString;
    // Text meant for a property that is not a string is parsed by the property's kind, so "$10"
    // reaches an integer property as 16.
    if (text && p->Kind != tkString)
        v = TextToPropValue(*p, Value.toString());
    else if (p->Kind == tkString || p->Kind == tkStrings || p->Kind == tkBinary)
        v = Value;
    else if (p->Kind == tkFloat)
        v = Value.toDouble();
    else if (p->Kind == tkSet)
        v = Value.toULongLong();
    else
        v = Value.toLongLong();
    // The check reads the converted value and must stay ahead of the setter: with a MaxValue of
    // 255, "300" parses but raises EPropertyError and the object keeps its old value.
    checkRange(*p, v, PropName);
    p->Set(obj, v);
}

// Objects along the path must exist, but the last property may itself be nil, and null is then
// returned. A property of another kind is reported as not existing.
TObject *GetObjectProp(const TObject *Instance, const QString &PropName)
{
    QString last;
    const TObject *obj = walkPath(Instance, PropName, last);
    const TPropInfo *p = obj->ClassType().FindProp(last);
    if (!p || p->Kind != tkClass)
        unknownProperty(PropName);
    return p->GetObject(obj);
}

void SetObjectProp(TObject *Instance, const QString &PropName, TObject *Value)
{
    QString last;
    TObject *obj = const_cast<TObject *>(walkPath(Instance, PropName, last));
    const TPropInfo *p = obj->ClassType().FindProp(last);
    if (!p || p->Kind != tkClass)
        unknownProperty(PropName);
    if (!p->SetObject)
        throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(PropName));
    p->SetObject(obj, Value);
}

void SetMethodProp(TObject *Instance, const QString &PropName, const std::any &Method)
{
    QString last;
    TObject *obj = const_cast<TObject *>(walkPath(Instance, PropName, last));
    const TPropInfo *p = obj->ClassType().FindProp(last);
    if (!p || p->Kind != tkMethod)
        unknownProperty(PropName);
    // The type held in Method must be exactly EventType; a lambda stored directly does not match a
    // std::function type. An empty Method skips the test and is passed on to SetEvent.
    if (Method.has_value() && std::type_index(Method.type()) != p->EventType)
        throw EPropertyError(QStringLiteral("Handler does not fit event %1").arg(PropName));
    p->SetEvent(obj, Method);
}
