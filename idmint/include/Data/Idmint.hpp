// Data/Idmint.hpp: UUIDs, the public face of Data/Idmint/Internal.hpp (which holds
// every operation and its contract); this header only brings the names users reach
// for into Data::Idmint. The page is docs/idmint.md.
//
//   Data::Idmint::UUID u = Data::Idmint::nextRandom();
//   std::string text = Data::Idmint::toString(u);        // "1b4e28ba-2fa1-4d2b-..."
//   auto back = Data::Idmint::fromString(text);           // == u
#pragma once

#include "Data/Idmint/Internal.hpp"

namespace Data::Idmint {

using Internal::UUID;
using Internal::UnpackedUUID;
using Internal::nil;
using Internal::null;
using Internal::toWords64;
using Internal::fromWords64;
using Internal::toWords;
using Internal::fromWords;
using Internal::toList;
using Internal::fromList;
using Internal::unpack;
using Internal::pack;

using Internal::toChars;
using Internal::toString;
using Internal::toText;
using Internal::toASCIIBytes;
using Internal::toLazyASCIIBytes;
using Internal::fromString;
using Internal::fromText;
using Internal::fromASCIIBytes;
using Internal::fromLazyASCIIBytes;

using Internal::LazyByteString;
using Internal::toByteString;
using Internal::fromByteString;
using Internal::buildFromBytes;
using Internal::buildFromWords;

using Internal::uniformM;
using Internal::random;
using Internal::randomR;
using Internal::randoms;
using Internal::randomRs;
using Internal::nextRandom;

using Internal::hash;
using Internal::hashWithSalt;

}  // namespace Data::Idmint
