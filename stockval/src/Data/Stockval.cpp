// Data/Stockval.cpp: the defaults of the GMP number types.
#include "Data/Stockval.hpp"

namespace Data::Stockval {

mpz_class Default<mpz_class>::def() { return mpz_class(0); }

// Numerator 0 and denominator 1 set directly; the pair is already canonical.
mpq_class Default<mpq_class>::def() { return mpq_class(mpz_class(0), mpz_class(1)); }

}  // namespace Data::Stockval
