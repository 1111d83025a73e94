# Fuzz targets for every reader of outside input, found by their location alone:
#   <lib>/fuzz/<target>.cpp   defines LLVMFuzzerTestOneInput; linked against <lib>
#   tests/fuzz/<target>/      its seed corpus (a handful of small files)
# A new target needs nothing but those two paths.
#
# In a test build (SUITE_TESTS) each target is linked with a replay driver
# (cmake/FuzzReplay.cpp) and ctest runs every corpus file through it as
# replay-<target>, with whatever sanitizers the build uses.
#
# In a fuzzing build (SUITE_FUZZ, clang only) the libraries and the targets are
# compiled with libFuzzer's coverage instrumentation, each target is linked with
# libFuzzer, and ctest runs it as fuzz-<target> (label "fuzz"), starting from its
# corpus, for $FUZZ_SECONDS seconds (SUITE_FUZZ_SECONDS when the variable is not set).
# New inputs and crash reproducers go to <build>/fuzz/<target>/.
#
# One build may be both (make test): each target's source is then compiled once,
# instrumented, and linked into its replay program as well as its fuzzer; the sanitizer
# runtime supplies the coverage hooks that libFuzzer would otherwise define, so the
# replay programs and the test programs run the instrumented libraries unchanged.
option(SUITE_FUZZ "Build the libFuzzer targets (clang)" OFF)
set(SUITE_FUZZ_SECONDS 5 CACHE STRING "Default length of one fuzz-<target> run, in seconds")

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback from the libraries as well as from the targets (suite_library
  # adds the flag to each library; the test programs go without it).
  set(SUITE_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
  enable_testing()
endif()

# FuzzedDataProvider ships with clang's libFuzzer runtime; clang finds it by itself.
# Another compiler (the replay build) gets a copy of that one header, since clang's
# own include folder is not for it.
file(GLOB suite_fuzz_provider /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h)
if(suite_fuzz_provider)
  list(GET suite_fuzz_provider 0 suite_fuzz_provider)
  set(SUITE_FUZZ_PROVIDER_INCLUDE ${CMAKE_BINARY_DIR}/fuzz-include)
  configure_file(${suite_fuzz_provider} ${SUITE_FUZZ_PROVIDER_INCLUDE}/fuzzer/FuzzedDataProvider.h COPYONLY)
endif()

# Runs at the end of the top-level CMakeLists.txt, when every library exists.
function(suite_fuzz_targets)
  if(NOT SUITE_FUZZ AND NOT SUITE_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/fuzz/*.cpp)
  if(SUITE_TESTS AND sources)
    # One replay driver, compiled once for every replay program.
    add_library(suite_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/cmake/FuzzReplay.cpp)
  endif()
  foreach(source ${sources})
    get_filename_component(target ${source} NAME_WE)
    get_filename_component(fuzz_dir ${source} DIRECTORY)
    get_filename_component(lib_dir ${fuzz_dir} DIRECTORY)
    get_filename_component(lib ${lib_dir} NAME)
    set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/${target})
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "fuzz target ${source}: no library '${lib}' to link it against")
    endif()
    if(NOT IS_DIRECTORY ${corpus})
      message(FATAL_ERROR "fuzz target ${source}: its seed corpus ${corpus}/ is missing")
    endif()

    if(SUITE_FUZZ)
      add_library(fuzz_${target}_entry OBJECT ${source})
      target_link_libraries(fuzz_${target}_entry PRIVATE ${lib})
      target_compile_options(fuzz_${target}_entry PRIVATE ${SUITE_FUZZ_COVERAGE})
      set(entry $<TARGET_OBJECTS:fuzz_${target}_entry>)
      add_executable(fuzz_${target} ${entry})
      target_link_libraries(fuzz_${target} PRIVATE ${lib})
      target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
      add_test(NAME fuzz-${target}
               COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_fuzz.sh $<TARGET_FILE:fuzz_${target}> ${corpus}
                       ${CMAKE_BINARY_DIR}/fuzz/${target} ${SUITE_FUZZ_SECONDS})
      set_tests_properties(fuzz-${target} PROPERTIES LABELS fuzz)
    else()
      set(entry ${source})
    endif()
    if(SUITE_TESTS)
      add_executable(replay_${target} ${entry} $<TARGET_OBJECTS:suite_fuzz_replay>)
      target_link_libraries(replay_${target} PRIVATE ${lib})
      if(SUITE_FUZZ_PROVIDER_INCLUDE)
        target_include_directories(replay_${target} SYSTEM PRIVATE ${SUITE_FUZZ_PROVIDER_INCLUDE})
      endif()
      add_test(NAME replay-${target} COMMAND replay_${target} ${corpus})
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL suite_fuzz_targets)
