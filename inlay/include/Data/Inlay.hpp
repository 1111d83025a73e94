// Data/Inlay.hpp: files and directories embedded into a program when it is built, paths
// resolved against the project they belong to, and space reserved in a program for data
// injected after the build (parts/DummySpace.hpp). Page: docs/inlay.md.
//
//   std::vector<std::string> deps;
//   std::string bytes = Data::Inlay::embedFile("assets/logo.png", deps);  // deps: the file
//   std::string source = Data::Inlay::bsToExp(bytes);  // C++ source of a std::string_view
//
// The compilers have no way to read a file while compiling, so embedding is done in two
// halves. The functions here read what an embedding needs, return it, and append every
// file the result depends on to a caller's sink (`Dependencies`). The build-time
// generator `inlay-embed` (installed with the CMake functions `inlay_embed_file`,
// `inlay_embed_dir`, ... of `find_package(inlay)`) calls them and writes C++ source that
// defines the value over static storage, plus a depfile of the recorded dependencies so
// that the build reruns the generator when one of them changes. `bsToExp` and `strToExp`
// are the pure emitters of that source.
//
// Files are regular files only: a directory, FIFO, socket or device is never read as a
// file (a walk skips it; naming it directly is an error), so a build cannot block on a
// pipe. Text is UTF-8; ill-formed text is an error, whatever the locale.
//
// Errors:
//   - input/output failures are std::system_error with the errno and the path in the
//     message (missing file, not permitted, a directory, not a regular file, ill-formed
//     UTF-8 as EILSEQ, a directory cycle through a symbolic link as ELOOP);
//   - `embedOneFileOf` / `embedOneStringFileOf` with no existing file:
//     support::FatalError "Cannot find file to embed as resource";
//   - no project file above the source: support::FatalError
//     "Could not find .cabal file for path: " followed by the canonical source path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Data/Inlay/parts/DummySpace.hpp"

namespace Data::Inlay {

// Where an operation records the files its result depends on, in the order read.
using Dependencies = std::vector<std::string>;

// A file of a walked tree: its path relative to the walked directory, and its bytes.
using DirEntry = std::pair<std::string, std::string>;

// ---------------------------------------------------------------------------------------
// Emitters: C++ source of a value
// ---------------------------------------------------------------------------------------
// Both emit string literals in which every byte that needs it is an escape: quotes,
// backslashes, a "?" after a "?" (no trigraph can form), NUL and every other control
// byte, and every byte above 0x7f (as its three-digit octal escape, so the compiler's
// source and execution character sets play no part). Long values are split into
// adjacent literals of 64 KiB each. O(n) in the size of the value.

// An expression of type std::string_view over the bytes, exactly as given (embedded
// NUL bytes included): `std::string_view{"...", n}`.
[[nodiscard]] std::string bsToExp(std::string_view bytes);

// A string literal of the text, which builds any string type (a `const char[]`, a
// std::string, a std::string_view). The text must be well-formed UTF-8; otherwise
// std::system_error EILSEQ naming the offset of the first ill-formed byte.
[[nodiscard]] std::string strToExp(std::string_view text);

// ---------------------------------------------------------------------------------------
// Embedding operations
// ---------------------------------------------------------------------------------------

// The file's bytes; records the path.
[[nodiscard]] std::string embedFile(const std::string& path, Dependencies& deps);

// The file's bytes, recording the path, or nothing (and nothing recorded) when the path
// does not exist. Every other failure, a directory included, is an error.
[[nodiscard]] std::optional<std::string> embedFileIfExists(const std::string& path,
                                                           Dependencies& deps);

// The bytes of the first path that is an existing regular file (every path is tested
// before one is chosen); records that path. None: "Cannot find file to embed as
// resource".
[[nodiscard]] std::string embedOneFileOf(const std::vector<std::string>& paths, Dependencies& deps);

// Every regular file under the directory, as `getDir` gives them; records
// dir + "/" + relative path for each.
[[nodiscard]] std::vector<DirEntry> embedDir(const std::string& dir, Dependencies& deps);

// The relative paths of `getDir`, in its order. Records nothing: the listing stands
// for the names, and a file's contents do not change it.
[[nodiscard]] std::vector<std::string> embedDirListing(const std::string& dir, Dependencies& deps);

// The file's text (UTF-8, checked); records the path.
[[nodiscard]] std::string embedStringFile(const std::string& path, Dependencies& deps);

// The text of the first existing regular file of the list, chosen as by
// `embedOneFileOf`; records that path.
[[nodiscard]] std::string embedOneStringFileOf(const std::vector<std::string>& paths,
                                               Dependencies& deps);

// ---------------------------------------------------------------------------------------
// Walking and conversion
// ---------------------------------------------------------------------------------------

// Every regular file under dir (symbolic links followed), with its path relative to
// dir ("a/c") and its bytes, sorted by relative path as byte strings ("a-b" before
// "a/c"). Names beginning with "." are skipped at every level; entries that are
// neither regular files nor directories (FIFOs, sockets, devices, dangling links) are
// left out. A directory met again below itself (a cycle through a symbolic link) is
// std::system_error ELOOP naming its path.
[[nodiscard]] std::vector<DirEntry> getDir(const std::string& dir);

// One byte per character: the low 8 bits of each.
[[nodiscard]] std::string stringToBs(std::u32string_view s);

// ---------------------------------------------------------------------------------------
// Project-relative paths
// ---------------------------------------------------------------------------------------
// The source file is made canonical (absolute, symbolic links resolved), then its
// directory and each ancestor up to the root are searched in turn for an entry whose
// name passes the test (every name is offered, "." and ".." included). rel is joined
// to the nearest such directory ("/" between them unless the directory ends in one; an
// absolute rel comes back unchanged). None found: "Could not find .cabal file for
// path: " and the canonical source path, whatever the test.

[[nodiscard]] std::string makeRelativeToLocationPredicate(
    const std::function<bool(std::string_view)>& test, const std::string& rel,
    const std::string& sourceFile = __builtin_FILE());

// The test is: the name's extension, taken from its last dot, is ".cabal" (so a name
// that is only ".cabal" matches, and "x.cabal.bak" does not).
[[nodiscard]] std::string makeRelativeToProject(const std::string& rel,
                                                const std::string& sourceFile = __builtin_FILE());

}  // namespace Data::Inlay
