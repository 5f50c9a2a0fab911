#pragma once
// Enumerations with the names of their values, and sets of them ([akLeft, akTop], ssShift in Shift).
#include <QStringList>
#include <cstdint>
#include <initializer_list>

// Names of an enumeration's values, in order from 0.
struct TEnumInfo {
    TEnumInfo(const char *typeName, const char *commaNames);
    QString TypeName;
    QStringList Names;
    int ValueOf(const QString &Name) const;   // case-insensitive; -1 when unknown
    QString NameOf(int Value) const;
};

// Declares an enumeration together with the names of its values for streaming:
// VL_ENUM(TAlign, alNone, alTop, ...). The values count from 0 without gaps.
#define VL_ENUM(Type, ...)                                                   \
    enum Type { __VA_ARGS__ };                                               \
    inline const TEnumInfo &EnumInfoOf(Type)                                 \
    {                                                                        \
        static const TEnumInfo info(#Type, #__VA_ARGS__);                    \
        return info;                                                         \
    }

template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            FBits |= bit(e);
    }
    static constexpr TSet FromBits(uint64_t bits)
    {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr uint64_t Bits() const { return FBits; }
    constexpr bool Contains(E e) const { return (FBits & bit(e)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet &Include(E e) { FBits |= bit(e); return *this; }
    constexpr TSet &Exclude(E e) { FBits &= ~bit(e); return *this; }
    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
    constexpr bool operator==(const TSet &) const = default;

private:
    static constexpr uint64_t bit(E e) { return uint64_t(1) << unsigned(e); }
    uint64_t FBits = 0;
};

// Text alignment of fields and controls alike.
VL_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
