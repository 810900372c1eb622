# Shared build settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra)
# g++ 12 reports false -Wrestrict overlaps inside std::string's inlined copies at -O3 (GCC bug 105329): the
# compiler is at fault there, so the release build does not report them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(JVK_WERROR)
  add_compile_options(-Werror)
  # g++ 12 reports false -Wrestrict overlaps inside std::string at -O3 (GCC bug 105329); keep them warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=restrict)
  endif()
endif()

if(JVK_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(JVK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT JVK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "JVK_SANITIZE must be empty, address or thread")
endif()
if(JVK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A start loads only the libraries something calls. The C++ runtime stays shared although linking it in
# would spare ~1,700 symbol lookups a start: a picker library loaded at run time would then bring its own
# copy, which the loader never unloads again.
add_link_options(-Wl,-O1 -Wl,--as-needed)

# jvk_library(NAME SOURCES ... [LIBS ...]): a static library whose headers are included from the
# repository root ("platform/base/types.h", "index/names.h").
function(jvk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# jvk_link_archives(TARGET ARCHIVES name ... [KEEP lib ...]): the target's users link the named C
# libraries' archives (libNAME.a, in link order) rather than their shared objects, when every one is
# installed: each shared library costs every start its loading and the binding of its symbols. KEEP
# names the target's other libraries. Sanitizer and fuzz builds keep the shared libraries.
function(jvk_link_archives target)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;KEEP" ${ARGN})
  if(NOT JVK_SANITIZE STREQUAL "" OR JVK_FUZZ)
    return()
  endif()
  set(archives)
  foreach(name ${ARG_ARCHIVES})
    find_library(JVK_ARCHIVE_${name} NAMES lib${name}.a)
    if(NOT JVK_ARCHIVE_${name})
      return()
    endif()
    list(APPEND archives ${JVK_ARCHIVE_${name}})
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${ARG_KEEP} ${archives} m)
endfunction()

# jvk_test(NAME SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest program run by CTest.
# The label "threads" marks tests that involve more than one thread or process; the thread-sanitizer
# build runs those.
function(jvk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${ARG_LABELS}"
    ENVIRONMENT "JVK_SOURCE_DIR=${PROJECT_SOURCE_DIR};JVK_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# jvk_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program; scripts/bench.sh runs every one.
function(jvk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY JVK_BENCHMARKS ${name})
endfunction()

# jvk_fuzz(NAME SOURCES ... [LIBS ...]): a libFuzzer target whose seed corpus is fuzz/corpus/NAME and whose
# kept crash inputs are fuzz/regressions/NAME. With JVK_FUZZ it builds the fuzzer (clang); otherwise it
# builds NAME_replay, which runs the target over both folders, and CTest runs that in every build.
function(jvk_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(JVK_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY JVK_FUZZERS ${name})
  else()
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay
      ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name} ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
    set_tests_properties(${name}_replay PROPERTIES LABELS "unit;fuzz-replay")
  endif()
endfunction()
