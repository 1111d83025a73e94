// Tests that the library's second module paths (Data/Text/Docwell/Doc/...), the main
// module Docwell and Docwell::Internal::Type name the very entities of the modules they
// stand for, and that each header brings in what its path promises.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Data/Text/Docwell/Doc.hpp"
#include "Data/Text/Docwell/Doc/Internal.hpp"
#include "Data/Text/Docwell/Doc/Internal/Debug.hpp"
#include "Data/Text/Docwell/Doc/Internal/Type.hpp"
#include "Data/Text/Docwell/Doc/Render/String.hpp"
#include "Data/Text/Docwell/Doc/Render/Text.hpp"
#include "Data/Text/Docwell/Doc/Render/Tutorials/StackMachineTutorial.hpp"
#include "Data/Text/Docwell/Doc/Render/Tutorials/TreeRenderingTutorial.hpp"
#include "Data/Text/Docwell/Doc/Render/Util/Panic.hpp"
#include "Data/Text/Docwell/Doc/Render/Util/SimpleDocTree.hpp"
#include "Data/Text/Docwell/Doc/Render/Util/StackMachine.hpp"
#include "Data/Text/Docwell/Doc/Symbols/Ascii.hpp"
#include "Data/Text/Docwell/Doc/Symbols/Unicode.hpp"
#include "Data/Text/Docwell/Doc/Util.hpp"

namespace {

namespace D = Data::Text::Docwell::Doc;

// The test is for identity, not convertibility, so a wrapper or a derived class on the second path
// would stop the build. A template cannot itself be an argument of is_same_v, so one instantiation
// stands for it.
static_assert(std::is_same_v<D::Doc<int>, Docwell::Internal::Doc<int>>);
static_assert(
    std::is_same_v<D::Internal::SimpleDocStream<int>, Docwell::Internal::SimpleDocStream<int>>);
static_assert(std::is_same_v<D::Internal::Type::PageWidth, Docwell::Internal::PageWidth>);
static_assert(std::is_same_v<Docwell::Doc<int>, Docwell::Internal::Doc<int>>);
// The last name appears twice because a namespace and the class template inside it share it.
static_assert(std::is_same_v<D::Render::Util::SimpleDocTree::SimpleDocTree<int>,
                             Docwell::Render::Util::SimpleDocTree::SimpleDocTree<int>>);
static_assert(
    std::is_same_v<D::Render::Util::StackMachine::StackMachine<std::string, int, int>,
                   Docwell::Render::Util::StackMachine::StackMachine<std::string, int, int>>);

TEST(ModulePaths, TheSecondPathsRenderTheSameDocument) {
  // Pieces reached through four different paths go into one document, which needs no conversion
  // because their Doc types are one. The line() stands in no group, so it breaks although "(a b)"
  // would fit, and b starts at column 0 because nothing nests it.
  const D::Doc<D::Void> doc = D::Symbols::Ascii::parens(
      D::Internal::Type::unsafeTextWithoutNewlines("a") + D::line() + D::Util::reflow("b"));
  const auto stream = D::layoutPretty(D::defaultLayoutOptions(), doc);
  const std::string viaText = D::Render::Text::renderStrict(stream);
  EXPECT_EQ(viaText, "(a\nb)");
  EXPECT_EQ(D::Render::String::renderString(stream), viaText);
  // The document is laid out afresh through the main module instead of reusing the stream above,
  // so this compares the layout functions as well as the renderers.
  EXPECT_EQ(Docwell::Render::Text::renderStrict(
                Docwell::layoutPretty(Docwell::defaultLayoutOptions(), doc)),
            viaText);
}

}  // namespace
