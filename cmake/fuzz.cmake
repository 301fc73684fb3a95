# libFuzzer targets, one per parser of outside input.
#
#   skelder_fuzz_target(<name> LIBS <libraries...> [SOURCES <more sources...>])
#
# builds <name>_fuzz from tests/fuzz/<name>_fuzz.cpp (which defines LLVMFuzzerTestOneInput); its
# seed corpus is tests/fuzz/corpus/<name>/ and, when it exists, its dictionary is
# tests/fuzz/<name>.dict. With SKELDER_FUZZ (clang only) the target is a libFuzzer program and
# everything is built with coverage, AddressSanitizer and UndefinedBehaviorSanitizer; scripts/fuzz
# runs it. In the test build the same source is linked with a replay driver instead and CTest runs
# it once over its seed corpus, so every kept input stays a regression test.

option(SKELDER_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(SKELDER_FUZZ_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz)
set(SKELDER_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)

if(SKELDER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SKELDER_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  set(SKELDER_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link -O1 -gline-tables-only)
  add_custom_target(fuzz_targets)
  file(WRITE ${SKELDER_FUZZ_LIST} "")
endif()

function(skelder_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;SOURCES")
  set(target ${name}_fuzz)
  set(corpus ${SKELDER_FUZZ_DIR}/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name}: no seed corpus in ${corpus}")
  endif()
  set(dict ${SKELDER_FUZZ_DIR}/${name}.dict)
  if(NOT EXISTS ${dict})
    set(dict "-")
  endif()

  if(SKELDER_FUZZ)
    add_executable(${target} ${SKELDER_FUZZ_DIR}/${name}_fuzz.cpp ${arg_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${target})
    file(APPEND ${SKELDER_FUZZ_LIST} "${name}\t${CMAKE_BINARY_DIR}/fuzz/${target}\t${corpus}\t${dict}\n")
  else()
    add_executable(${target} ${SKELDER_FUZZ_DIR}/${name}_fuzz.cpp ${arg_SOURCES}
      ${SKELDER_FUZZ_DIR}/replay_main.cpp)
    add_test(NAME fuzz_corpus.${name} COMMAND ${target} ${corpus})
    set_tests_properties(fuzz_corpus.${name} PROPERTIES TIMEOUT ${SKELDER_UNIT_TEST_TIMEOUT})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${target} PRIVATE ${SKELDER_FUZZ_DIR})
  target_link_libraries(${target} PRIVATE ${arg_LIBS} skelder_fuzz_input)
endfunction()
