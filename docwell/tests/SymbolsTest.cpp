// Tests of the symbol documents and their enclosers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Symbols/Ascii.hpp"
#include "Docwell/Symbols/Unicode.hpp"
#include "Shape.hpp"

namespace {

using namespace Docwell::Internal;
namespace A = Docwell::Symbols::Ascii;
namespace U = Docwell::Symbols::Unicode;
using Docwell::Render::String::renderString;
using docwell_test::shape;

TEST(Symbols, EachIsOneSharedCharacter) {
  struct Case {
    // A pointer to the function is stored, not its result, so the loop can call it twice and
    // compare the two nodes.
    Doc<Void> (*symbol)();
    char32_t character;
  };
  const std::vector<Case> cases = {
      {A::squote, U'\''},       {A::dquote, U'"'},        {A::lparen, U'('},
      {A::rparen, U')'},        {A::langle, U'<'},        {A::rangle, U'>'},
      {A::lbracket, U'['},      {A::rbracket, U']'},      {A::lbrace, U'{'},
      {A::rbrace, U'}'},        {A::semi, U';'},          {A::colon, U':'},
      {A::comma, U','},         {A::space, U' '},         {A::dot, U'.'},
      {A::slash, U'/'},         {A::backslash, U'\\'},    {A::equals, U'='},
      {A::pipe, U'|'},          {U::b99dquote, 0x201E},   {U::t66dquote, 0x201C},
      {U::t99dquote, 0x201D},   {U::b9quote, 0x201A},     {U::t6quote, 0x2018},
      {U::t9quote, 0x2019},     {U::rdGuillemet, 0x00BB}, {U::ldGuillemet, 0x00AB},
      {U::rsGuillemet, 0x203A}, {U::lsGuillemet, 0x2039}, {U::bullet, 0x2022},
      {U::endash, 0x2013},      {U::euro, 0x20AC},        {U::cent, 0x00A2},
      {U::yen, 0x00A5},         {U::pound, 0x00A3},
  };
  for (const Case& k : cases) {
    const Doc<Void> d = k.symbol();
    // The assertion ends the test on a wrong kind, before character() is read from a node that may
    // have none.
    ASSERT_EQ(d.kind(), DocKind::Char);
    EXPECT_EQ(d.character(), k.character);
    EXPECT_TRUE(ptrEq(d, k.symbol()));
  }
}

TEST(Symbols, EnclosersPutTheDocumentBetweenTheirSymbols) {
  const Doc<Void> w = Text(4, "word");
  struct Case {
    Doc<Void> doc;
    std::string text;
  };
  // The expected texts are UTF-8 bytes, so \xe2\x80\x9e is U+201E. A hex escape runs on as long as
  // hex digits follow, and it ends here because 'w' is not one; a sample word starting with a to f
  // would be swallowed into the escape.
  const std::vector<Case> cases = {
      {A::squotes(w), "'word'"},
      {A::dquotes(w), "\"word\""},
      {A::parens(w), "(word)"},
      {A::angles(w), "<word>"},
      {A::brackets(w), "[word]"},
      {A::braces(w), "{word}"},
      {U::d9966quotes(w), "\xe2\x80\x9eword\xe2\x80\x9c"},
      {U::d6699quotes(w), "\xe2\x80\x9cword\xe2\x80\x9d"},
      {U::s96quotes(w), "\xe2\x80\x9aword\xe2\x80\x98"},
      {U::s69quotes(w), "\xe2\x80\x98word\xe2\x80\x99"},
      {U::dGuillemetsIn(w), "\xc2\xbbword\xc2\xab"},
      {U::dGuillemetsOut(w), "\xc2\xabword\xc2\xbb"},
      {U::sGuillemetsIn(w), "\xe2\x80\xbaword\xe2\x80\xb9"},
      {U::sGuillemetsOut(w), "\xe2\x80\xb9word\xe2\x80\xba"},
  };
  // The short word fits the default page, so the opening symbol, the word and the closing symbol
  // come out on one line.
  for (const Case& k : cases)
    EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions(), k.doc)), k.text);
  // The closing symbol is joined to the document first and the opening one is put before the pair.
  // An empty document keeps its Empty node.
  EXPECT_EQ(shape(A::parens(Empty())), "Cat (Char '(') (Cat Empty (Char ')'))");
  // Annotated documents keep their annotation type.
  const Doc<int> braced = A::braces(annotate(3, w));
  // The brace symbols carry no annotations, yet the result is a Doc<int> with annotation 3 still
  // around the inner text, so the encloser adapts its symbols to the type of its argument.
  EXPECT_EQ(shape(braced), "Cat (Char '{') (Cat (Annotated 3 (Text 4 \"word\")) (Char '}'))");
}

}  // namespace
