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

using Internal::fromList;
using Internal::fromWords;
using Internal::fromWords64;
using Internal::nil;
using Internal::null;
using Internal::pack;
using Internal::toList;
using Internal::toWords;
using Internal::toWords64;
using Internal::unpack;
using Internal::UnpackedUUID;
using Internal::UUID;

using Internal::fromASCIIBytes;
using Internal::fromLazyASCIIBytes;
using Internal::fromString;
using Internal::fromText;
using Internal::toASCIIBytes;
using Internal::toChars;
using Internal::toLazyASCIIBytes;
using Internal::toString;
using Internal::toText;

using Internal::buildFromBytes;
using Internal::buildFromWords;
using Internal::fromByteString;
using Internal::LazyByteString;
using Internal::toByteString;

using Internal::nextRandom;
using Internal::random;
using Internal::randomR;
using Internal::randomRs;
using Internal::randoms;
using Internal::uniformM;

using Internal::hash;
using Internal::hashWithSalt;

}  // namespace Data::Idmint
