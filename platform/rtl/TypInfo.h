#pragma once
// Published properties, events and method tables, reached by name: form resources, translation, the
// settings store and the recorder read and write every framework object through this registry.
#include "platform/rtl/Component.h"
#include "platform/rtl/Set.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <any>
#include <functional>
#include <limits>
#include <type_traits>
#include <typeindex>
#include <vector>

enum TTypeKind {
    tkUnknown, tkInteger, tkInt64, tkFloat, tkString, tkEnumeration, tkSet, tkClass, tkMethod,
    tkStrings,   // a list of strings, read and written as QStringList
    tkBinary,    // binary data of a resource (pictures), read and written as QByteArray
};

const TEnumInfo &BooleanInfo();

struct TPropInfo {
    QString Name;
    TTypeKind Kind = tkUnknown;
    QString TypeName;                          // "Integer", "TColor", "TAlign", "TFont"...
    const TEnumInfo *Enum = nullptr;           // tkEnumeration, and the element type of tkSet
    const TClassInfo *PropClass = nullptr;     // tkClass
    // Scalars travel as QVariant: integers and ordinals as qint64, sets as quint64 bits, floats as double,
    // strings, QStringList (tkStrings), QByteArray (tkBinary).
    std::function<QVariant(const TObject *)> Get;
    std::function<void(TObject *, const QVariant &)> Set;   // empty: read-only
    std::function<TObject *(const TObject *)> GetObject;
    std::function<void(TObject *, TObject *)> SetObject;    // empty: only the sub-properties are written
    std::type_index EventType = typeid(void);
    std::function<void(TObject *, const std::any &)> SetEvent;
    std::function<bool(const TObject *)> EventAssigned;
    // tkInteger/tkInt64: the values a writer by name may give; the value type's range unless the
    // property narrows it (Range). Enumerations and sets take only their named values.
    qint64 MinValue = std::numeric_limits<qint64>::min();
    qint64 MaxValue = std::numeric_limits<qint64>::max();
    QVariant Default;                          // invalid: no default, always stored
    std::function<bool(const TObject *)> StoredFn;
    bool NotStored = false;

    bool IsWritable() const { return bool(Set) || bool(SetObject) || bool(SetEvent); }
    // Whether a writer would store the value: stored and different from the default.
    bool IsStored(const TObject *Instance) const;
};

// A handler of a form's method table: creates the bound method (a std::function of EventType).
struct TMethodEntry {
    QString Name;
    std::type_index EventType = typeid(void);
    std::function<std::any(TObject *Self)> Bind;
};

// A published component field: set to the owned component of the same name after reading.
struct TFieldEntry {
    QString Name;
    const TClassInfo *FieldClass = nullptr;
    std::function<bool(TObject *Self, TComponent *Value)> Assign;   // false: the class does not fit
};

struct TClassInfo {
    QString Name;
    const TClassInfo *Parent = nullptr;
    std::vector<TPropInfo> Props;       // this class's own, in declaration order
    std::vector<TMethodEntry> Methods;
    std::vector<TFieldEntry> Fields;
    std::function<TComponent *(TComponent *AOwner)> Factory;   // the virtual constructor; may be empty

    bool InheritsFrom(const TClassInfo &Other) const;
    const TPropInfo *FindProp(const QString &PropName) const;   // own or inherited, case-insensitive
    const TMethodEntry *FindMethod(const QString &MethodName) const;
    const TFieldEntry *FindField(const QString &FieldName) const;
    // Raises EClassNotFound when the class cannot be created by name (abstract or no component).
    TComponent *Create(TComponent *AOwner) const;
};

VL_DECLARE_EXCEPTION(EClassNotFound, Exception)

// Streaming registration: classes created by name from form resources.
void RegisterClass(const TClassInfo &AClass);
void RegisterClasses(std::initializer_list<const TClassInfo *> Classes);
const TClassInfo *GetClass(const QString &ClassName);   // nullptr when not registered
const TClassInfo &FindClass(const QString &ClassName);  // raises EClassNotFound

// Named integer constants of a type ("clRed" of TColor, "crHourGlass" of TCursor), for streaming. A later
// registration is searched before the earlier ones; unregistering removes one registration's entries.
void RegisterIntegerConsts(const QString &TypeName, const std::vector<std::pair<QString, qint64>> &Idents);
void UnregisterIntegerConsts(const QString &TypeName, const std::vector<std::pair<QString, qint64>> &Idents);
bool IdentToInt(const QString &TypeName, const QString &Ident, qint64 &Value);
bool IntToIdent(const QString &TypeName, qint64 Value, QString &Ident);

// Property access by name. A path may go through object properties ("Font.Name"). A value outside
// the property's range raises EPropertyError before the object sees it.
// GetPropValue gives enumerations, booleans and sets as their names ("alTop", "True", "[akLeft,akTop]").
const TPropInfo *FindPropInfo(const TObject *Instance, const QString &PropName);
const TPropInfo &GetPropInfo(const TObject *Instance, const QString &PropName);   // raises EPropertyError
bool IsPublishedProp(const TObject *Instance, const QString &PropName);
std::vector<const TPropInfo *> GetPropList(const TClassInfo &AClass);   // ancestors' first
QVariant GetPropValue(const TObject *Instance, const QString &PropName, bool PreferStrings = true);
void SetPropValue(TObject *Instance, const QString &PropName, const QVariant &Value);
QString GetPropText(const TObject *Instance, const QString &PropName);
TObject *GetObjectProp(const TObject *Instance, const QString &PropName);
void SetObjectProp(TObject *Instance, const QString &PropName, TObject *Value);
// Binds an event to a bound method (TMethodEntry::Bind); raises EPropertyError when the types differ.
void SetMethodProp(TObject *Instance, const QString &PropName, const std::any &Method);
// Text of a value as a resource or settings file holds it, and back.
QString PropValueToText(const TPropInfo &Prop, const QVariant &Value);
QVariant TextToPropValue(const TPropInfo &Prop, const QString &Text);   // raises EPropertyError

namespace vl_typinfo {

template <class T> struct IsSet : std::false_type {};
template <class E> struct IsSet<TSet<E>> : std::true_type { using Elem = E; };

template <class F> struct MethodSig;
template <class C, class R, class... A> struct MethodSig<R (C::*)(A...)> { using Sig = R(A...); };

// The std::function an event field is, or derives from (an event that also takes an older shape of handler).
template <class Sig> std::function<Sig> FunctionOf(const std::function<Sig> *);

// Fills the kind and the conversions of a property whose value type is V.
template <class V>
void DescribeValue(TPropInfo &p)
{
    if constexpr (std::is_same_v<V, bool>) {
        p.Kind = tkEnumeration;
        p.Enum = &BooleanInfo();
        p.TypeName = QStringLiteral("Boolean");
    } else if constexpr (std::is_enum_v<V>) {
        p.Kind = tkEnumeration;
        p.Enum = &EnumInfoOf(V{});
        p.TypeName = p.Enum->TypeName;
    } else if constexpr (std::is_integral_v<V>) {
        p.Kind = sizeof(V) > 4 ? tkInt64 : tkInteger;
        p.TypeName = sizeof(V) > 4 ? QStringLiteral("Int64") : QStringLiteral("Integer");
        p.MinValue = qint64(std::numeric_limits<V>::min());
        if constexpr (sizeof(V) < sizeof(qint64) || std::is_signed_v<V>)
            p.MaxValue = qint64(std::numeric_limits<V>::max());
    } else if constexpr (std::is_floating_point_v<V>) {
        p.Kind = tkFloat;
        p.TypeName = QStringLiteral("Double");
    } else if constexpr (std::is_same_v<V, QString>) {
        p.Kind = tkString;
        p.TypeName = QStringLiteral("string");
    } else if constexpr (std::is_same_v<V, QStringList>) {
        p.Kind = tkStrings;
        p.TypeName = QStringLiteral("TStrings");
    } else if constexpr (std::is_same_v<V, QByteArray>) {
        p.Kind = tkBinary;
        p.TypeName = QStringLiteral("Binary");
    } else if constexpr (IsSet<V>::value) {
        p.Kind = tkSet;
        p.Enum = &EnumInfoOf(typename IsSet<V>::Elem{});
        p.TypeName = p.Enum->TypeName;
    } else {
        static_assert(sizeof(V) == 0, "no published representation for this type");
    }
}

template <class V>
QVariant ToVariant(const V &v)
{
    if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V> || std::is_integral_v<V>)
        return QVariant(qint64(v));
    else if constexpr (IsSet<V>::value)
        return QVariant(quint64(v.Bits()));
    else
        return QVariant::fromValue(v);
}

template <class V>
V FromVariant(const QVariant &q)
{
    if constexpr (std::is_same_v<V, bool>)
        return q.toLongLong() != 0;
    else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
        return V(q.toLongLong());
    else if constexpr (IsSet<V>::value)
        return V::FromBits(q.toULongLong());
    else
        return q.value<V>();
}

}  // namespace vl_typinfo

// The builder of one class's published part, used once per class in VL_BEGIN_CLASS ... VL_END_CLASS.
// Prop takes a getter (member function or field) and optionally a setter (member function or field);
// Default/TypeName/NoStore/StoredIf apply to the property added last.
template <class T>
class TClassBuilder {
public:
    TClassBuilder(const char *name, const TClassInfo *parent)
    {
        FInfo.Name = QString::fromLatin1(name);
        FInfo.Parent = parent;
        if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent *> &&
                      !std::is_abstract_v<T>)
            FInfo.Factory = [](TComponent *AOwner) -> TComponent * { return New<T>(AOwner); };
    }

    template <class G>
    TClassBuilder &Prop(const char *name, G get)
    {
        return AddProp(name, get, nullptr);
    }
    template <class G, class S>
    TClassBuilder &Prop(const char *name, G get, S set)
    {
        return AddProp(name, get, set);
    }

    TClassBuilder &Default(const QVariant &v) { FInfo.Props.back().Default = v; return *this; }
    TClassBuilder &Range(qint64 min, qint64 max)
    {
        FInfo.Props.back().MinValue = min;
        FInfo.Props.back().MaxValue = max;
        return *this;
    }
    TClassBuilder &TypeName(const char *n) { FInfo.Props.back().TypeName = QString::fromLatin1(n); return *this; }
    TClassBuilder &NoStore() { FInfo.Props.back().NotStored = true; return *this; }
    template <class F>
    TClassBuilder &StoredIf(F f)
    {
        FInfo.Props.back().StoredFn = [f](const TObject *o) { return std::invoke(f, static_cast<const T *>(o)); };
        return *this;
    }

    template <class E>
    TClassBuilder &Event(const char *name, E T::*field)
    {
        using F = decltype(vl_typinfo::FunctionOf(static_cast<E *>(nullptr)));
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = tkMethod;
        p.TypeName = QStringLiteral("TMethod");
        p.EventType = typeid(F);
        p.SetEvent = [field](TObject *o, const std::any &m) {
            static_cast<T *>(o)->*field = m.has_value() ? std::any_cast<F>(m) : F();
        };
        p.EventAssigned = [field](const TObject *o) { return bool(static_cast<const T *>(o)->*field); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A handler that form resources can name: Method("BtnOKClick", &TMyDlg::BtnOKClick).
    template <class M>
    TClassBuilder &Method(const char *name, M member)
    {
        using Sig = typename vl_typinfo::MethodSig<M>::Sig;
        TMethodEntry e;
        e.Name = QString::fromLatin1(name);
        e.EventType = typeid(std::function<Sig>);
        e.Bind = [member](TObject *self) -> std::any { return BindMember<Sig>(static_cast<T *>(self), member); };
        FInfo.Methods.push_back(std::move(e));
        return *this;
    }

    // A component field bound by name after reading: Field("BtnOK", &TMyDlg::BtnOK).
    template <class C>
    TClassBuilder &Field(const char *name, C *T::*field)
    {
        TFieldEntry e;
        e.Name = QString::fromLatin1(name);
        e.FieldClass = &C::StaticClass();
        e.Assign = [field](TObject *self, TComponent *value) {
            C *typed = dynamic_cast<C *>(value);
            if (value && !typed)
                return false;
            static_cast<T *>(self)->*field = typed;
            return true;
        };
        FInfo.Fields.push_back(std::move(e));
        return *this;
    }

    TClassInfo Build() { return std::move(FInfo); }

private:
    template <class Sig, class M>
    static std::function<Sig> BindMember(T *self, M member)
    {
        return [self, member](auto &&...args) { return (self->*member)(std::forward<decltype(args)>(args)...); };
    }

    template <class G, class S>
    TClassBuilder &AddProp(const char *name, G get, S set)
    {
        using V = std::decay_t<std::invoke_result_t<G, const T &>>;
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        if constexpr (std::is_pointer_v<V>) {
            using C = std::remove_cv_t<std::remove_pointer_t<V>>;
            p.Kind = tkClass;
            p.PropClass = &C::StaticClass();
            p.TypeName = p.PropClass->Name;
            p.GetObject = [get](const TObject *o) -> TObject * { return std::invoke(get, *static_cast<const T *>(o)); };
            if constexpr (!std::is_same_v<S, std::nullptr_t>)
                p.SetObject = [set](TObject *o, TObject *v) {
                    C *typed = dynamic_cast<C *>(v);
                    if (v && !typed)
                        throw EPropertyError(QStringLiteral("Invalid property value"));
                    Assign(*static_cast<T *>(o), set, typed);
                };
        } else {
            vl_typinfo::DescribeValue<V>(p);
            p.Get = [get](const TObject *o) { return vl_typinfo::ToVariant<V>(std::invoke(get, *static_cast<const T *>(o))); };
            if constexpr (!std::is_same_v<S, std::nullptr_t>)
                p.Set = [set](TObject *o, const QVariant &v) {
                    Assign(*static_cast<T *>(o), set, vl_typinfo::FromVariant<V>(v));
                };
        }
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    template <class S, class V>
    static void Assign(T &obj, S set, V &&value)
    {
        if constexpr (std::is_member_object_pointer_v<S>)
            obj.*set = std::forward<V>(value);
        else
            (obj.*set)(std::forward<V>(value));
    }

    TClassInfo FInfo;
};

#define VL_BEGIN_CLASS(Class, Base)                                           \
    const TClassInfo &Class::StaticClass()                                    \
    {                                                                         \
        static const TClassInfo info = TClassBuilder<Class>(#Class, &Base::StaticClass())
#define VL_END_CLASS                                                          \
            .Build();                                                         \
        return info;                                                          \
    }
