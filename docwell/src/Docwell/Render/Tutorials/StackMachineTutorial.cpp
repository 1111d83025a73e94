// Docwell.Render.Tutorials.StackMachineTutorial: the example HTML renderer on the
// style stack machine.
#include "Docwell/Render/Tutorials/StackMachineTutorial.hpp"

#include <string>
#include <tuple>
#include <vector>

#include "Docwell/Render/Util/Panic.hpp"
#include "support/FatalError.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Render::Tutorials::StackMachineTutorial {

namespace sm = Util::StackMachine;
using Internal::core::StreamKind;

// Only builds the machine: the stream is read when the machine is run. s.core() is captured by
// value, so that later run does not go through the reference s.
Machine renderStackMachine(const Internal::SimpleDocStream<SimpleHtml>& s) {
  return Machine([stream = s.core()](std::vector<SimpleHtml> stack) {
    std::string out;
    // Each element is one machine step run from the stack the previous one left.
    auto step = [&](const auto& machine) {
      auto [x, w, next] = machine.run(std::move(stack));
      out += w;
      // stack was moved from for the run, so it must be refilled here before the next step.
      stack = std::move(next);
      return x;
    };
    std::string c;
    // The loop has no end test; it is left through SEmpty or the panic on SFail, so a stream has
    // to end in one of these.
    for (const auto* n = stream.step();; n = n->tail.step()) {
      const Internal::core::Element& e = n->head;
      switch (e.kind) {
        case StreamKind::SFail: Util::Panic::panicUncaughtFail();
        case StreamKind::SEmpty:
          return std::tuple{support::Unit{}, std::move(out), std::move(stack)};
        case StreamKind::SChar:
          c.clear();
          support::appendUtf8(c, Internal::core::textCharacter(e.ch));
          step(sm::writeOutput<SimpleHtml>(c));
          break;
        case StreamKind::SText: step(sm::writeOutput<SimpleHtml>(e.text->text)); break;
        case StreamKind::SLine:
          step(sm::writeOutput<SimpleHtml>(
              std::string("\n").append(Internal::textSpaces(e.number))));
          break;
        case StreamKind::SAnnPush: {
          const SimpleHtml& a = Internal::annotationIn<SimpleHtml>(*e.ann);
          // The style stays on the stack until its SAnnPop, which carries no style that is read
          // here.
          step(sm::pushStyle<std::string>(a));
          step(sm::writeOutput<SimpleHtml>(htmlTag(a).first));
          break;
        }
        case StreamKind::SAnnPop: {
          // The closing tag comes from the style popped, so pushes of a then b close as b, then a.
          const SimpleHtml a = step(sm::unsafePopStyle<std::string, SimpleHtml>());
          step(sm::writeOutput<SimpleHtml>(htmlTag(a).second));
          break;
        }
      }
    }
  });
}

std::string render(const Internal::SimpleDocStream<SimpleHtml>& s) {
  auto [out, stack] = sm::execStackMachine({}, renderStackMachine(s));
  // Each push needs its pop: two SAnnPush and one SAnnPop leave one style, and the output is
  // dropped for an error.
  if (!stack.empty())
    support::raiseAt("There are " + std::to_string(stack.size()) +
                         " unpaired styles! Please report this as a bug.",
                     "docwell", "Docwell.Render.Tutorials.StackMachineTutorial");
  // A structured binding is not moved implicitly on return, so without std::move the text could be
  // copied.
  return std::move(out);
}

}  // namespace Docwell::Render::Tutorials::StackMachineTutorial
