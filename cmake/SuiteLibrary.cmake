# suite_library(<name> [DEPENDS <sibling>...] [BENCH_LIBS <peer library>...])
#
# Declares one library of the suite from the conventional folder layout:
#   <name>/include/  public headers (module path = header path), installed as they are
#   <name>/src/      compiled into build/lib/lib<name>.so
#   <name>/tests/    one GoogleTest program, registered with ctest as <name>
#   bench/<name>.cpp its Google Benchmark program, when there is one, linked with the
#                    peers it measures against (BENCH_LIBS); it defines its own main
#   docs/examples/<name>.cpp
#                    the runnable example of the library's page, built against it and
#                    run by ctest as example-<name> (it fails by returning non-zero)
#
# The shared object gets the SONAME lib<name>.so, a RUNPATH of $ORIGIN and NEEDED
# entries for exactly its siblings plus GMP. Installed beside it: a pkg-config file
# <name>.pc and a CMake package, so an outside project writes find_package(<name>)
# and links <name>::<name>, its siblings and GMP coming along.
include(CMakePackageConfigHelpers)
set(CMAKE_LINK_LIBRARY_USING_suite_no_as_needed
    "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_suite_no_as_needed_SUPPORTED TRUE)

function(suite_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;BENCH_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${dir}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} PUBLIC support ${ARG_DEPENDS})
  # Every library lists GMP, whether or not it calls it yet. Users of the library get
  # GMP as a plain -lgmp (the forced entry is this object's own business).
  target_include_directories(${name} SYSTEM PUBLIC $<BUILD_INTERFACE:${GMP_INCLUDE_DIR}>)
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:suite_no_as_needed,${GMP_LIBRARY}>")
  target_link_libraries(${name} PUBLIC gmp)
  target_link_options(${name} PRIVATE "-Wl,--enable-new-dtags")
  if(NOT SUITE_SANITIZE)
    # Every symbol resolved at link time (sanitizer runtimes come with the program).
    target_link_options(${name} PRIVATE "-Wl,-z,defs")
  endif()
  if(SUITE_FUZZ)
    target_compile_options(${name} PRIVATE ${SUITE_FUZZ_COVERAGE})
  endif()
  set_target_properties(${name} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN"
    CXX_VISIBILITY_PRESET default)

  install(TARGETS ${name} EXPORT ${name}Targets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${dir}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  suite_package(${name} DEPENDS support ${ARG_DEPENDS})

  set(PC_NAME ${name})
  file(RELATIVE_PATH PC_PREFIX_FROM_PCFILEDIR
       "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  list(JOIN ARG_DEPENDS " " PC_REQUIRES)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/library.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc.in @ONLY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc
       INPUT ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc.in)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

  if(SUITE_TESTS)
    set(needed libgmp.so.10)
    foreach(dep ${ARG_DEPENDS})
      list(APPEND needed lib${dep}.so)
    endforeach()
    add_test(NAME ${name}-library
             COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/check_library.py $<TARGET_FILE:${name}> ${needed})
  endif()

  if(SUITE_TESTS AND EXISTS ${dir}/tests)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    add_executable(test_${name} ${tests})
    target_link_libraries(test_${name} PRIVATE ${name} GTest::gtest_main)
    suite_test_program(test_${name})
    add_test(NAME ${name} COMMAND test_${name})
  endif()

  set(example ${CMAKE_SOURCE_DIR}/docs/examples/${name}.cpp)
  if(SUITE_TESTS AND EXISTS ${example})
    add_executable(example_${name} ${example})
    target_link_libraries(example_${name} PRIVATE ${name})
    add_test(NAME example-${name} COMMAND example_${name})
  endif()

  if(SUITE_BENCH AND EXISTS ${CMAKE_SOURCE_DIR}/bench/${name}.cpp)
    add_executable(bench_${name} ${CMAKE_SOURCE_DIR}/bench/${name}.cpp)
    target_link_libraries(bench_${name} PRIVATE ${name} benchmark::benchmark ${ARG_BENCH_LIBS})
  endif()
endfunction()

# suite_test_program(<target>)
#
# What every GoogleTest program shares: a precompiled header of GoogleTest and the
# standard headers that most test files and suite headers include, parsed once per
# program instead of once per test file (the headers a test file names still get
# included, so the file compiles the same without it).
set(SUITE_TEST_PRECOMPILED
  <gtest/gtest.h> <algorithm> <array> <compare> <concepts> <cstddef> <cstdint>
  <functional> <iterator> <memory> <optional> <random> <span> <stdexcept> <string>
  <string_view> <tuple> <type_traits> <utility> <variant> <vector>)
function(suite_test_program target)
  target_precompile_headers(${target} PRIVATE ${SUITE_TEST_PRECOMPILED})
endfunction()

# suite_package(<name> [DEPENDS <package>...])
#
# Installs the CMake package of target <name> from its export set <name>Targets:
# <libdir>/cmake/<name>/ with the targets as <name>::<name>, a version file, and a
# config that first finds the packages <name> depends on (looking beside itself, so
# one prefix on CMAKE_PREFIX_PATH is enough).
function(suite_package name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  set(PACKAGE_NAME ${name})
  set(PACKAGE_DEPENDS ${ARG_DEPENDS})
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/package-config.cmake.in
    ${CMAKE_BINARY_DIR}/cmake/${name}Config.cmake INSTALL_DESTINATION ${destination})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/${name}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION ${destination})
  install(FILES ${CMAKE_BINARY_DIR}/cmake/${name}Config.cmake
                ${CMAKE_BINARY_DIR}/cmake/${name}ConfigVersion.cmake
          DESTINATION ${destination})
endfunction()
