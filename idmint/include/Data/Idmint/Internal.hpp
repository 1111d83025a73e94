// Data/Idmint/Internal.hpp: 128-bit UUIDs: building and taking them apart, their
// canonical text and 16-byte forms, version-stamping builders, random version-4
// values, hashing, the raw-memory layout and the binary encoding. The page is
// docs/idmint.md.
//
//   using namespace Data::Idmint::Internal;
//   UUID u = nextRandom();                                // version 4, from the OS
//   std::optional<UUID> v = fromText(toText(u));         // == u
//   std::string bytes = support::encode(u);              // the 16 bytes, byte 0 first
//
// A UUID is a value of two unsigned 64-bit halves; bytes 0 to 7 are the high half and
// 8 to 15 the low half, byte 0 most significant. Every text, byte and binary form
// lists the bytes in that order; only the raw-memory layout keeps its first three
// fields in the machine's byte order.
//
// The module is one header per family, under parts/:
//   Value.hpp    the value, nil, words, bytes, the unpacked record, equality and order
//   Chunks.hpp   lazy byte strings and ranges of chunks
//   Text.hpp     the canonical text: writers, parsers, the text forms of both types
//   Bytes.hpp    the 16-byte form, buildFromBytes, buildFromWords, ThreeByte
//   Random.hpp   random version-4 values from a generator or from the OS
//   Memory.hpp   hashing (support::Hash and std::hash) and the raw-memory layout
//   Binary.hpp   the binary encoding on support::Put / support::Get
// Data/Idmint/Internal/Builder.hpp holds the byte sources and consumers the builders use.
//
// Names keep their given spelling (toASCIIBytes, time_hi_and_version). Equality and
// order are the operators == and <=>; the derived text forms are the specialisations
// of support::Show and support::Read. No name here is a C++ keyword or ends in a prime.
//
// Errors: the parsers give an empty optional for malformed input and never throw;
// the binary decoder throws support::DecodeError "not enough bytes"; nextRandom
// throws std::system_error when the OS source fails. Nothing else fails.
#pragma once

#include "Data/Idmint/Internal/parts/Binary.hpp"
#include "Data/Idmint/Internal/parts/Bytes.hpp"
#include "Data/Idmint/Internal/parts/Chunks.hpp"
#include "Data/Idmint/Internal/parts/Memory.hpp"
#include "Data/Idmint/Internal/parts/Random.hpp"
#include "Data/Idmint/Internal/parts/Text.hpp"
#include "Data/Idmint/Internal/parts/Value.hpp"
