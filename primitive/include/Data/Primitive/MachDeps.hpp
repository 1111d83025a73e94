// Data/Primitive/MachDeps.hpp: the size and alignment, in bytes, of the basic element
// types, as named constants (they equal sizeOf and alignment of Data/Primitive/Types.hpp).
// Page: docs/primitive.md.
#pragma once

#include <cstdint>

namespace Data::Primitive::MachDeps {

// clang-format off
inline constexpr std::int64_t sIZEOF_CHAR = 4, aLIGNMENT_CHAR = 4;
inline constexpr std::int64_t sIZEOF_INT = 8, aLIGNMENT_INT = 8;
inline constexpr std::int64_t sIZEOF_WORD = 8, aLIGNMENT_WORD = 8;
inline constexpr std::int64_t sIZEOF_DOUBLE = 8, aLIGNMENT_DOUBLE = 8;
inline constexpr std::int64_t sIZEOF_FLOAT = 4, aLIGNMENT_FLOAT = 4;
inline constexpr std::int64_t sIZEOF_PTR = 8, aLIGNMENT_PTR = 8;
inline constexpr std::int64_t sIZEOF_FUNPTR = 8, aLIGNMENT_FUNPTR = 8;
inline constexpr std::int64_t sIZEOF_STABLEPTR = 8, aLIGNMENT_STABLEPTR = 8;
inline constexpr std::int64_t sIZEOF_INT8 = 1, aLIGNMENT_INT8 = 1;
inline constexpr std::int64_t sIZEOF_WORD8 = 1, aLIGNMENT_WORD8 = 1;
inline constexpr std::int64_t sIZEOF_INT16 = 2, aLIGNMENT_INT16 = 2;
inline constexpr std::int64_t sIZEOF_WORD16 = 2, aLIGNMENT_WORD16 = 2;
inline constexpr std::int64_t sIZEOF_INT32 = 4, aLIGNMENT_INT32 = 4;
inline constexpr std::int64_t sIZEOF_WORD32 = 4, aLIGNMENT_WORD32 = 4;
inline constexpr std::int64_t sIZEOF_INT64 = 8, aLIGNMENT_INT64 = 8;
inline constexpr std::int64_t sIZEOF_WORD64 = 8, aLIGNMENT_WORD64 = 8;
// clang-format on

}  // namespace Data::Primitive::MachDeps
