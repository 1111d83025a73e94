// Data/Functor/WithIndex/Instances.cpp: the vectors of the common element types,
// compiled once here for every user of the module.
#include "Data/Functor/WithIndex/Instances.hpp"

#include <cstdint>
#include <string>

template class support::Vector<std::int64_t>;
template class support::Vector<std::string>;
