#pragma once
// The 32-flag bit patterns of the DNA's bit commands. A pattern holds flag k in
// bit k, flag 31 being the sign: the 32-bit two's-complement pattern of the value,
// with one exception on the way back: the pattern with only the sign flag set
// reads as 0, so -2147483648 never comes out of a pattern.

#include <cstdint>

namespace Bitwise {

using BitArray = std::uint32_t;

constexpr std::uint32_t SignFlag = 0x80000000u;

constexpr BitArray ToBitArray(std::int32_t v) { return static_cast<std::uint32_t>(v); }

constexpr std::int32_t FromBitArray(BitArray b) { return b == SignFlag ? 0 : static_cast<std::int32_t>(b); }

constexpr BitArray BitArrayNot(BitArray b) { return ~b; }
// Ripple carry or borrow over all 32 flags; the carry out of flag 31 is lost.
constexpr BitArray BitArrayIncrement(BitArray b) { return b + 1u; }
constexpr BitArray BitArrayDecrement(BitArray b) { return b - 1u; }
// Up: flag 0 becomes clear, flag 31 is lost. Down: flag 31 (the sign) stays.
constexpr BitArray BitArrayShiftUp(BitArray b) { return b << 1; }
constexpr BitArray BitArrayShiftDown(BitArray b) { return (b >> 1) | (b & SignFlag); }
constexpr BitArray BitArrayAnd(BitArray a, BitArray b) { return a & b; }
constexpr BitArray BitArrayOr(BitArray a, BitArray b) { return a | b; }
constexpr BitArray BitArrayXor(BitArray a, BitArray b) { return a ^ b; }

}  // namespace Bitwise
