// inlay-embed: the build-time generator behind the CMake functions of inlay. It runs one
// embedding operation and writes a header declaring the value, a C++ source defining it
// over static storage (constant-initialised: nothing runs or copies at start-up), and a
// depfile naming the files the value depends on (and the generator itself), so the
// build reruns it when one of them changes. A walked tree's depfile also names every
// folder the walk listed, so adding or removing an entry reruns it too.
//
//   inlay-embed OPERATION --name NAME --header H --source S --depfile D
//               [--depfile-target T] [--depfile-for make|ninja] [--namespace NS]
//               [--project-relative] [--source-file F] [--] PATH...
//
// OPERATION and the declared type of NAME:
//   file, one-file-of            const std::string_view
//   file-if-exists               const std::optional<std::string_view>
//   dir                          const std::array<std::pair<std::string_view,
//                                                           std::string_view>, n>
//   dir-listing                  const std::array<std::string_view, n>
//   string-file, one-string-file-of
//                                const char (&)[n + 1], bound to a string literal of
//                                the UTF-8 text
// With --project-relative every PATH is first resolved against the nearest directory
// above the source file F that holds a project file. The depfile's rule is for T, the
// name the build tool gives the source (by default S made absolute); it is written in
// Makefile syntax, which Ninja reads as well, for the tool named by --depfile-for (make
// by default), leaving out a path that tool cannot read back. Outputs are replaced
// whole or not at all; on any failure the message goes to standard error and the exit
// status is 1.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Data/Inlay.hpp"
#include "Data/Inlay/Files.hpp"

namespace Inlay = Data::Inlay;

namespace {

struct Options {
  std::string operation, name, header, source, depfile, depfileTarget, nameSpace, sourceFile;
  std::string depfileFor = "make";
  bool projectRelative = false;
  std::vector<std::string> paths;
};

[[noreturn]] void usage(const std::string& why) {
  throw std::invalid_argument(
      why +
      "\nusage: inlay-embed OPERATION --name NAME --header H --source S --depfile D"
      " [--depfile-target T] [--depfile-for make|ninja] [--namespace NS] [--project-relative]"
      " [--source-file F] [--] PATH...");
}

bool isIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (const char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// A namespace is identifiers joined by "::".
bool isNamespace(const std::string& s) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = s.find("::", start);
    if (!isIdentifier(s.substr(start, sep - start))) return false;
    if (sep == std::string::npos) return true;
    start = sep + 2;
  }
}

Options parse(int argc, char** argv) {
  Options o;
  if (argc < 2) usage("no operation");
  o.operation = argv[1];
  const std::map<std::string, std::string*> valued = {{"--name", &o.name},
                                                      {"--header", &o.header},
                                                      {"--source", &o.source},
                                                      {"--depfile", &o.depfile},
                                                      {"--depfile-target", &o.depfileTarget},
                                                      {"--depfile-for", &o.depfileFor},
                                                      {"--namespace", &o.nameSpace},
                                                      {"--source-file", &o.sourceFile}};
  bool onlyPaths = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (onlyPaths || arg.empty() || arg[0] != '-') {
      o.paths.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "--project-relative") {
      o.projectRelative = true;
    } else if (const auto it = valued.find(arg); it != valued.end()) {
      if (++i == argc) usage(arg + " needs a value");
      *it->second = argv[i];
    } else {
      usage("unknown option " + arg);
    }
  }
  if (!isIdentifier(o.name)) usage("--name must be a C++ identifier");
  if (!o.nameSpace.empty() && !isNamespace(o.nameSpace)) usage("--namespace must be A::B::C");
  if (o.header.empty() || o.source.empty() || o.depfile.empty())
    usage("--header, --source and --depfile are required");
  if (o.projectRelative && o.sourceFile.empty()) usage("--project-relative needs --source-file");
  if (o.depfileFor != "make" && o.depfileFor != "ninja") usage("--depfile-for is make or ninja");
  return o;
}

// The declaration (type and name, as in "T NAME") and the initialiser of the value.
struct Definition {
  std::string includes;
  std::string declarator;
  std::string initialiser;
};

std::string pairsOf(const std::vector<Inlay::DirEntry>& entries) {
  std::string out;
  for (const Inlay::DirEntry& e : entries)
    out += "    {" + Inlay::bsToExp(e.first) + ",\n     " + Inlay::bsToExp(e.second) + "},\n";
  return out;
}

std::string listOf(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += "    " + Inlay::bsToExp(n) + ",\n";
  return out;
}

// A braced list of n elements; an empty std::array takes no element list.
std::string braced(std::size_t n, const std::string& elements) {
  return n == 0 ? "{}" : "{{\n" + elements + "}}";
}

Definition define(const Options& o, Inlay::Dependencies& deps) {
  const std::string& op = o.operation;
  const auto one = [&]() -> const std::string& {
    if (o.paths.size() != 1) usage(op + " takes one path");
    return o.paths[0];
  };
  const std::string sv = "#include <string_view>\n";
  if (op == "file")
    return {sv, "const std::string_view " + o.name, Inlay::bsToExp(Inlay::embedFile(one(), deps))};
  if (op == "one-file-of")
    return {sv, "const std::string_view " + o.name,
            Inlay::bsToExp(Inlay::embedOneFileOf(o.paths, deps))};
  if (op == "file-if-exists") {
    const auto bytes = Inlay::embedFileIfExists(one(), deps);
    return {"#include <optional>\n" + sv, "const std::optional<std::string_view> " + o.name,
            bytes ? "std::optional<std::string_view>{" + Inlay::bsToExp(*bytes) + "}"
                  : std::string("std::nullopt")};
  }
  // A walk depends on its folders as well as on its files.
  const auto withFolders = [&](const std::string& dir) {
    for (std::string& folder : Inlay::Files::listedFolders(dir)) deps.push_back(std::move(folder));
  };
  if (op == "dir") {
    const auto entries = Inlay::embedDir(one(), deps);
    withFolders(one());
    return {"#include <array>\n" + sv + "#include <utility>\n",
            "const std::array<std::pair<std::string_view, std::string_view>, " +
                std::to_string(entries.size()) + "> " + o.name,
            braced(entries.size(), pairsOf(entries))};
  }
  if (op == "dir-listing") {
    const auto names = Inlay::embedDirListing(one(), deps);
    withFolders(one());
    return {"#include <array>\n" + sv,
            "const std::array<std::string_view, " + std::to_string(names.size()) + "> " + o.name,
            braced(names.size(), listOf(names))};
  }
  if (op == "string-file" || op == "one-string-file-of") {
    const std::string text = op == "string-file" ? Inlay::embedStringFile(one(), deps)
                                                 : Inlay::embedOneStringFileOf(o.paths, deps);
    // A reference to the literal itself: clang builds an array initialised from a
    // literal element by element, at several times the memory.
    return {"", "const char (&" + o.name + ")[" + std::to_string(text.size() + 1) + "]",
            Inlay::strToExp(text)};
  }
  usage("unknown operation " + op);
}

// The path from the root, for a relative one from the working directory.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) == nullptr)
    throw std::system_error(errno, std::generic_category(), "getcwd");
  return std::string(cwd) + "/" + path;
}

// Whether the build tool reads the path back from a depfile. Neither reads a newline in
// a name. A ":" is taken for the end of a target list by make, escaped or not (and the
// dependency files CMake writes for its Makefiles keep it bare), so make never sees
// such a path; a walk still depends on the folder that holds it.
bool readableBy(const std::string& tool, const std::string& path) {
  return path.find('\n') == std::string::npos &&
         (tool == "ninja" || path.find(':') == std::string::npos);
}

// In Makefile syntax: a space, "#" or "$" in a path must not end or comment the rule.
std::string depfilePath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Written beside the target and renamed over it, so a failed run leaves no half file.
void writeFile(const std::string& path, const std::string& contents) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      throw std::system_error(errno, std::generic_category(), "cannot write " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw std::system_error(error, std::generic_category(), "cannot replace " + path);
  }
}

std::string selfPath() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) == path.size())
    throw std::system_error(errno, std::generic_category(), "/proc/self/exe");
  path.resize(static_cast<std::size_t>(n));
  return path;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int run(int argc, char** argv) {
  Options o = parse(argc, argv);
  if (o.projectRelative)
    for (std::string& p : o.paths) p = Inlay::makeRelativeToProject(p, o.sourceFile);

  Inlay::Dependencies deps;
  const Definition d = define(o, deps);
  const std::string banner =
      "// Generated by inlay-embed (" + o.operation + " " + o.name + "); do not edit.\n";
  const std::string open = o.nameSpace.empty() ? "" : "namespace " + o.nameSpace + " {\n";
  const std::string close = o.nameSpace.empty() ? "" : "}  // namespace " + o.nameSpace + "\n";

  writeFile(o.header, banner + "#pragma once\n\n" + d.includes + "\n" + open + "extern " +
                          d.declarator + ";\n" + close);
  writeFile(o.source, banner + "#include \"" + baseName(o.header) + "\"\n\n" + open + "constinit " +
                          d.declarator + " =\n" + d.initialiser + ";\n" + close);
  // The generator itself comes first: it is an input of the step, and a rule without
  // prerequisites would be an empty depfile, which Ninja takes for a missing one and
  // reruns the step on every build.
  const std::string target = o.depfileTarget.empty() ? absolute(o.source) : o.depfileTarget;
  std::string rule = depfilePath(target) + ": " + depfilePath(selfPath());
  for (const std::string& dep : deps)
    if (readableBy(o.depfileFor, absolute(dep))) rule += " \\\n  " + depfilePath(absolute(dep));
  writeFile(o.depfile, rule + "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "inlay-embed: " << e.what() << '\n';
    return 1;
  }
}
