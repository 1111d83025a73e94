// Must not compile under -Werror: changing the flags of binders whose result is
// dropped does nothing, so the compiler refuses it. Built with -DCONTROL, the result
// is kept and the file compiles, which shows the refusal is about the discarded result.
#include <Language/Haskell/TH/Datatype/TyVarBndr.hpp>

#include <vector>

int main() {
  using namespace Language::Haskell::TH::Datatype::TyVarBndr;
  const std::vector<Binder<support::Unit>> units{plainTVFlag(Name::plain("a"), support::unit)};
#ifdef CONTROL
  const auto specified =
      changeTVFlags(Language::Haskell::TH::Datatype::Syntax::SpecifiedSpec, units);
#else
  const std::vector<Binder<Specificity>> specified;
  changeTVFlags(Language::Haskell::TH::Datatype::Syntax::SpecifiedSpec, units);
#endif
  return static_cast<int>(specified.size());
}
