#pragma once
// Sets of enumeration values, as the Parts use them ([akLeft, akTop], ssShift in Shift).
#include <cstdint>
#include <initializer_list>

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
