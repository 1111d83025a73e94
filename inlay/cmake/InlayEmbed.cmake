# The CMake functions of inlay: each embeds files into a target at build time by running
# the generator inlay-embed (target inlay::embed), which writes <NAME>.hpp (the
# declaration) and <NAME>.cpp (the definition over static storage) into
# <current binary dir>/inlay/, adds both to the target with that folder on its include
# path, and names what the value was read from in a depfile (for a directory, its
# folders too), so the build reruns the generator when one of those files changes or an
# entry is added to or removed from a folder. The definitions are C++20 (constinit), so
# the target is compiled as C++20 at least.
#
#   inlay_embed_file(app logo assets/logo.png)         // #include "logo.hpp": std::string_view
#   inlay_embed_dir(app assets assets NAMESPACE res)   // res::assets: array of (path, bytes)
#
# Functions (PATH arguments are relative to the current source directory):
#   inlay_embed_file(<target> <NAME> <PATH> [options])               std::string_view
#   inlay_embed_file_if_exists(<target> <NAME> <PATH> [options])     std::optional of it
#   inlay_embed_one_file_of(<target> <NAME> <PATH>... [options])     first existing file
#   inlay_embed_dir(<target> <NAME> <DIR> [options])                 std::array of pairs
#   inlay_embed_dir_listing(<target> <NAME> <DIR> [options])         std::array of paths
#   inlay_embed_string_file(<target> <NAME> <PATH> [options])        const char[], UTF-8
#   inlay_embed_one_string_file_of(<target> <NAME> <PATH>... [options])
# Options:
#   NAMESPACE <ns>        define the value in namespace ns (A::B allowed)
#   PROJECT_RELATIVE      resolve each PATH against the nearest directory above
#                         SOURCE_FILE that holds a project file
#   SOURCE_FILE <file>    the file that search starts from (default: the calling list file)
include_guard(GLOBAL)

# Ninja reads the generator's depfile as it is. Left to rewrite it for Ninja, CMake drops
# the escapes of "$" and "#", and Ninja then reads a name holding either as other names
# that never exist, rerunning the step on every build. The functions below record this
# setting and keep it wherever they are called.
cmake_policy(SET CMP0116 OLD)

function(_inlay_embed operation target name)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "PROJECT_RELATIVE" "NAMESPACE;SOURCE_FILE" "")
  set(paths ${ARG_UNPARSED_ARGUMENTS})
  if(NOT paths)
    message(FATAL_ERROR "inlay_embed: ${name} names no path")
  endif()
  set(options)
  if(ARG_NAMESPACE)
    list(APPEND options --namespace ${ARG_NAMESPACE})
  endif()
  if(ARG_PROJECT_RELATIVE)
    if(NOT ARG_SOURCE_FILE)
      set(ARG_SOURCE_FILE ${CMAKE_CURRENT_LIST_FILE})
    endif()
    get_filename_component(source_file "${ARG_SOURCE_FILE}" ABSOLUTE)
    list(APPEND options --project-relative --source-file ${source_file})
  else()
    set(absolute)
    foreach(path IN LISTS paths)
      get_filename_component(path "${path}" ABSOLUTE)
      list(APPEND absolute "${path}")
    endforeach()
    set(paths ${absolute})
  endif()

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/inlay)
  file(MAKE_DIRECTORY ${dir})
  set(source ${dir}/${name}.cpp)
  set(header ${dir}/${name}.hpp)
  # The rule names the source as the build tool does: Ninja by its path from the top of
  # the build tree (when it lies inside), Makefiles by any path to it. The generator
  # leaves out a path the tool cannot read back.
  set(depfile_target ${source})
  set(depfile_for make)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(depfile_for ninja)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH depfile_target ${CMAKE_BINARY_DIR} ${source})
    endif()
  endif()
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND inlay::embed ${operation} --name ${name} --header ${header} --source ${source}
            --depfile ${dir}/${name}.d --depfile-target ${depfile_target}
            --depfile-for ${depfile_for} ${options}
            -- ${paths}
    DEPENDS inlay::embed
    DEPFILE ${dir}/${name}.d
    COMMENT "Embedding ${name} (${operation})"
    VERBATIM)
  target_sources(${target} PRIVATE ${source} ${header})
  target_compile_features(${target} PRIVATE cxx_std_20)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

function(inlay_embed_file target name)
  _inlay_embed(file ${target} ${name} ${ARGN})
endfunction()

function(inlay_embed_file_if_exists target name)
  _inlay_embed(file-if-exists ${target} ${name} ${ARGN})
endfunction()

function(inlay_embed_one_file_of target name)
  _inlay_embed(one-file-of ${target} ${name} ${ARGN})
endfunction()

function(inlay_embed_dir target name)
  _inlay_embed(dir ${target} ${name} ${ARGN})
endfunction()

function(inlay_embed_dir_listing target name)
  _inlay_embed(dir-listing ${target} ${name} ${ARGN})
endfunction()

function(inlay_embed_string_file target name)
  _inlay_embed(string-file ${target} ${name} ${ARGN})
endfunction()

function(inlay_embed_one_string_file_of target name)
  _inlay_embed(one-string-file-of ${target} ${name} ${ARGN})
endfunction()
