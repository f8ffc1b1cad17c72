# Shared build helpers.

# Aggregates brace-initialised by their leading members (layout controls, table rows, test cases)
# leave out only members with default initialisers of their own.
set(GE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Werror=return-type -Werror=address-of-packed-member)
set(GE_CODEGEN -fexec-charset=GBK -finput-charset=UTF-8 -ffp-contract=off -fno-strict-aliasing)
# Debug information and __FILE__ (gtest's messages, assert) name files relative to the source
# folder, so objects are the same in any clone and the compiler cache hits across clones.
list(APPEND GE_CODEGEN -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=. -fmacro-prefix-map=${PROJECT_SOURCE_DIR}=.)

# CI builds (GE_CI, set by .ci/run): line tables only instead of full debug information (back
# traces and sanitizer reports keep their functions and lines) and the test and benchmark programs
# at -O0 in optimised builds (CI only builds the benchmarks); libraries and the client keep the
# build type's flags.
option(GE_CI "Build for CI: line-table debug information, test and benchmark programs at -O0" OFF)
if(GE_CI)
  foreach(lang C CXX)
    foreach(config DEBUG RELWITHDEBINFO)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
  # CI fails on any warning of the project's own code (system headers, Mesa among them, are not ours).
  list(APPEND GE_WARNINGS -Werror)
endif()
# Debug information is stored compressed in objects and programs (a full sanitizer tree is about a
# third smaller; CI machines have little disk). Debuggers and back traces read it as it is.
add_compile_options(-gz=zlib)
add_link_options(-gz=zlib)

# The compiler hands its assembly to the assembler through a pipe, not a temporary file: a large
# unity batch at -O0 with the sanitizers writes 100-200 MB of it, which a loaded machine's disk
# then writes back and reads again (the same CPU time, the objects unchanged).
add_compile_options(-pipe)

# GCC collects its own heap many times while it compiles a large unit (a tenth of the time of a
# unity batch). Collecting only above 1 GB, and then after it has grown fivefold, compiles 10-15 %
# faster for a few hundred megabytes more per compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576)
endif()

# Links go through lld (the Debian package "lld", which scripts/deps.sh installs) or gold when the
# compiler can use them: the test programs link several times faster than with ld.bfd.
include(CheckLinkerFlag)
foreach(ld lld gold)
  check_linker_flag(CXX "-fuse-ld=${ld}" GE_LINKER_${ld})
  if(GE_LINKER_${ld})
    add_link_options(-fuse-ld=${ld})
    break()
  endif()
endforeach()

# Programs (the client, tools and test programs) link without PIE: the loader then has no
# relocations to apply to them, which was most of a sanitizer program's start-up (the tests start
# the tools and the client many times).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

add_library(ge_options INTERFACE)
target_compile_options(ge_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:${GE_WARNINGS} ${GE_CODEGEN}>
  $<$<COMPILE_LANGUAGE:C>:-Wall -fexec-charset=GBK -ffp-contract=off>)
target_include_directories(ge_options INTERFACE ${PROJECT_SOURCE_DIR})
if(GE_SANITIZE STREQUAL "thread")
  # The data-race build (scripts/tsan-run.sh): every unit instrumented, as optimised as the normal
  # build so the client's threads keep their timing.
  set(GE_SANITIZE_THREAD ON)
  target_compile_options(ge_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ge_options INTERFACE -fsanitize=thread)
elseif(GE_SANITIZE)
  # Test and benchmark programs (GE_LIGHT_SANITIZE) compile their own code without UBSan and
  # without AddressSanitizer's use-after-scope poisoning of locals, which together cost about a
  # third of their compile time (gtest's macros make many short-lived locals); their code keeps
  # the heap, stack and global checks, and the libraries they link keep every check.
  # Under CI an undefined-behaviour check traps in place instead of calling the run-time library's
  # reporter: every check stays, the objects are a third of the size and compile about a quarter
  # faster. The trap reaches AddressSanitizer's signal report (handle_sigill in
  # scripts/sanitizer-build.sh), which names the function, file and line but not the kind of fault;
  # a local build without GE_CI prints the full message.
  if(GE_CI)
    set(ge_ubsan_stop -fsanitize-undefined-trap-on-error)
  else()
    set(ge_ubsan_stop -fno-sanitize-recover=undefined)
  endif()
  # Test programs check each of their memory accesses through a call into AddressSanitizer's run-time
  # library instead of the same check written out in place: they keep every check, compile about a
  # sixth faster (a test source's code is mostly short-lived gtest temporaries), and run their own
  # code (not the libraries', which keep the checks in place) a little slower.
  set(ge_asan_calls --param=asan-instrumentation-with-call-threshold=0)
  # Benchmark programs under CI (GE_UNCHECKED_CODE) only need to build and link there: their own code
  # compiles without any check (a third faster); the libraries they link keep theirs.
  target_compile_options(ge_options INTERFACE
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:GE_UNCHECKED_CODE>>>:-fsanitize=address>
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:GE_LIGHT_SANITIZE>>>:-fsanitize=undefined>
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:GE_LIGHT_SANITIZE>>>:${ge_ubsan_stop}>
    $<$<BOOL:$<TARGET_PROPERTY:GE_LIGHT_SANITIZE>>:-fno-sanitize-address-use-after-scope>
    $<$<BOOL:$<TARGET_PROPERTY:GE_LIGHT_SANITIZE>>:${ge_asan_calls}>
    -fno-omit-frame-pointer)
  target_link_options(ge_options INTERFACE -fsanitize=address,undefined)
endif()

# Libraries, tests and benchmarks compile as unity builds (GE_UNITY, on by default): names
# local to one source file (anonymous namespaces, statics) must stay unique within a folder.
option(GE_UNITY "Compile each library, test and benchmark program as unity batches" ON)
# CI compiles each tree once from nothing, so it takes batches of 48 (a folder's headers parsed a
# third as often: a 41-source library 137 s -> 108 s of CPU); a working tree keeps 16, so that an
# edit recompiles fewer sources.
if(GE_CI)
  set(ge_unity_batch_default 48)
else()
  set(ge_unity_batch_default 16)
endif()
set(GE_UNITY_BATCH ${ge_unity_batch_default} CACHE STRING "Sources per unity batch of a library or benchmark")
# A test program compiles as one batch up to 48 sources: gtest and the headers under test are
# parsed once, not once per 16 sources.
set(GE_TEST_UNITY_BATCH 48 CACHE STRING "Sources per unity batch of a test program")
function(ge_unity target)
  if(GE_UNITY)
    set(batch ${GE_UNITY_BATCH})
    if(ARGC GREATER 1)
      set(batch ${ARGV1})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# Adds every folder below ROOT that holds a CMakeLists.txt, parents before children.
function(ge_add_tree root)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${root})
    return()
  endif()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(dir ${l} DIRECTORY)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_BINARY_DIR}/${dir})
  endforeach()
endfunction()

# ge_library(NAME [SOURCES ...] [FOLDERS ...] [DEPS ...]): a static library of the folder's sources.
# Without SOURCES, every .cpp and .c of the folder (not of sub-folders) is taken. FOLDERS (paths
# from the project root) adds every source of those folders too: one library for folders whose
# classes call each other both ways, so that they link as one unit and not in a cycle. Each folder
# then compiles in unity batches of its own (names local to a file stay unique within its folder).
function(ge_library name)
  cmake_parse_arguments(A "" "" "SOURCES;FOLDERS;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  if(A_FOLDERS)
    set(batches "")
    foreach(folder IN LISTS CMAKE_CURRENT_SOURCE_DIR A_FOLDERS)
      if(NOT IS_ABSOLUTE ${folder})
        set(folder ${PROJECT_SOURCE_DIR}/${folder})
      endif()
      file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
      if(NOT folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
        list(APPEND A_SOURCES ${sources})
      endif()
      file(RELATIVE_PATH tag ${PROJECT_SOURCE_DIR} ${folder})
      string(MAKE_C_IDENTIFIER "${tag}" tag)
      set(n 0)
      foreach(source IN LISTS sources)
        math(EXPR batch "${n} / ${GE_UNITY_BATCH}")
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${tag}_${batch})
        math(EXPR n "${n} + 1")
      endforeach()
    endforeach()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  ge_unity(${name})
  if(A_FOLDERS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_MODE GROUP)
  endif()
  target_link_libraries(${name} PUBLIC ge_options ${A_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# GE_PCH (on by default) lets test programs share one precompiled header per build (GoogleTest and the
# standard headers most tests include), compiled once with the test programs' own flags so that every
# test batch can load it (-Winvalid-pch names a batch that cannot): about 2-3.5 s of CPU less a batch.
# The compiler cache keeps its hits across clones: the header's file is the same in every clone and its
# path lies below the source folder (CCACHE_BASEDIR), and the cache's pch sloppiness is set above.
option(GE_PCH "Test programs use one shared precompiled header" ON)
function(ge_test_options target)
  target_link_libraries(${target} PRIVATE ge_options GTest::gtest GTest::gtest_main Threads::Threads)
  if(GE_CI)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
  endif()
  set_target_properties(${target} PROPERTIES GE_LIGHT_SANITIZE ON)
endfunction()
function(ge_test_pch)
  if(NOT GE_PCH)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/ge_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(ge_test_pch OBJECT ${source})
  ge_test_options(ge_test_pch)
  target_precompile_headers(ge_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <atomic> <cmath> <cstring> <filesystem> <fstream> <functional>
    <limits> <map> <memory> <mutex> <set> <sstream> <string> <thread> <vector>)
endfunction()

# ge_test(NAME [SOURCES ...] [FOLDERS ...] DEPS ... [ALONE SUITE...] [GROUP_SIZE N] [CASE_COST C]): one
# GoogleTest program, registered with
# CTest as a few entries of whole suites (cmake/GeTestGroups.cmake, run by CTest after each build
# of the program): a process runs many cases, so each case must leave the process-wide state
# (singletons, hooks, environment, working folder) as it found it. Suites named after ALONE run
# in a process of their own. GROUP_SIZE packs fewer cases an entry (slow cases: entries run side by
# side and stay within the time limit); CASE_COST weighs each case for CTest's ordering (slow
# entries start first). FOLDERS (paths from the project root) adds every source of those folders: the
# small test programs of neighbouring folders build as one, so gtest and their headers are compiled and
# the program linked once (their sources share unity batches: names local to a file stay unique across
# all of them).
set(GE_TEST_GROUP_SIZE 40 CACHE STRING "Test cases per CTest entry (whole suites are kept together)")
function(ge_test name)
  cmake_parse_arguments(A "" "GROUP_SIZE;CASE_COST" "SOURCES;FOLDERS;DEPS;ALONE" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(folder IN LISTS A_FOLDERS)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND A_SOURCES ${sources})
  endforeach()
  if(NOT A_GROUP_SIZE)
    set(A_GROUP_SIZE ${GE_TEST_GROUP_SIZE})
  endif()
  if(NOT A_CASE_COST)
    set(A_CASE_COST 1)
  endif()
  add_executable(${name} ${A_SOURCES})
  ge_unity(${name} ${GE_TEST_UNITY_BATCH})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  ge_test_options(${name})
  if(TARGET ge_test_pch)
    target_precompile_headers(${name} REUSE_FROM ge_test_pch)
  endif()
  # The tests run under env so that every test case sees the same environment: headless windows
  # even on a desktop (a test that wants a display names one). LP_NUM_THREADS=0: Mesa's software
  # rasteriser draws on the calling thread; the tests' small frames gain nothing from its thread
  # pool, whose hand-offs cost about a tenth of the drawing tests' CPU time. No program cache: a
  # case sees the translations it causes (a case that tests the cache names its own folder).
  set(executor env GE_SOURCE_DIR=${PROJECT_SOURCE_DIR} GE_BINARY_DIR=${PROJECT_BINARY_DIR} TZ=Asia/Shanghai
      GE_WINDOW=none LP_NUM_THREADS=0 GE_D3D9_PROGRAM_CACHE=none)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${executor}")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(GE_TEST_NAME [==[${name}]==])
set(GE_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(GE_TEST_EXECUTOR [==[${executor}]==])
set(GE_TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(GE_TEST_GROUPS_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake]==])
set(GE_TEST_GROUP_SIZE ${A_GROUP_SIZE})
set(GE_TEST_CASE_COST ${A_CASE_COST})
set(GE_TEST_ALONE [==[${A_ALONE}]==])
set(GE_TEST_INCLUDE_FILE [==[${include_file}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/GeTestGroups.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# ge_bench(NAME [SOURCES ...] DEPS ... [ALONE]): one Google Benchmark program (not run by the tests).
# ALONE: the CI check (ge_bench_check) compiles it on its own, not with the other programs (it
# replaces global operators, or its test support clashes with another program's).
function(ge_bench name)
  cmake_parse_arguments(A "ALONE" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  ge_unity(${name})
  target_link_libraries(${name} PRIVATE ge_options ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  # CI only checks that the benchmarks build and link, so they are linked without symbols or
  # debug information; timing runs use a build without GE_CI. In the CI sanitizer tree (where
  # scripts/sanitizer-build.sh adds the benchmarks under GE_CI) they only compile: every source is
  # parsed and instantiated (-fsyntax-only, scripts/compile-only.sh), so a compile error fails CI,
  # but no code is generated or linked (that was about 6 % of a cold CI build's CPU time).
  # The normal build (scripts/build.sh build) compiles and links them whole.
  if(GE_CI)
    target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0> -g0)
    target_link_options(${name} PRIVATE -Wl,--strip-all)
    set_target_properties(${name} PROPERTIES GE_UNCHECKED_CODE ON)
  endif()
  if(GE_CI AND GE_SANITIZE AND NOT GE_SANITIZE_THREAD)
    set(launcher ${PROJECT_SOURCE_DIR}/scripts/compile-only.sh)
    set_target_properties(${name} PROPERTIES
      C_COMPILER_LAUNCHER "${launcher};compile" CXX_COMPILER_LAUNCHER "${launcher};compile"
      C_LINKER_LAUNCHER "${launcher};link" CXX_LINKER_LAUNCHER "${launcher};link")
    if(NOT A_ALONE)
      set_property(GLOBAL APPEND PROPERTY GE_BENCH_PROGRAMS ${name})
    endif()
  endif()
  set_target_properties(${name} PROPERTIES GE_LIGHT_SANITIZE ON)
endfunction()

# ge_bench_check(), after every ge_bench: in the CI sanitizer tree the benchmark programs compile
# together as one target, bench_check, instead of one unit each. Each program's sources stand in a
# namespace of their own (so the helpers that several programs name alike stay apart), after that
# program's own #include lines at file scope (so the headers, parsed once for all programs, stay
# outside it). Its unity batches hold 16 programs, which parse the headers they share once: the
# same sources, checked with the same flags, at a fraction of the CPU time. A program with
# generated sources (or ALONE) keeps its own compile; the others are left out of "all".
function(ge_bench_check)
  get_property(programs GLOBAL PROPERTY GE_BENCH_PROGRAMS)
  if(NOT programs)
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/bench_check)
  set(wrappers "")
  set(libraries "")
  set(definitions "")
  set(includes "")
  foreach(program IN LISTS programs)
    get_target_property(sources ${program} SOURCES)
    get_target_property(source_dir ${program} SOURCE_DIR)
    set(files "")
    set(generated OFF)
    foreach(source IN LISTS sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
      string(FIND "${source}" "${PROJECT_BINARY_DIR}/" at)
      if(at EQUAL 0)
        set(generated ON)
      endif()
      list(APPEND files ${source})
    endforeach()
    if(generated)
      continue()
    endif()
    set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL ON)
    set(text "// ${program}: its headers at file scope, then its sources.\n")
    foreach(source IN LISTS files)
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      get_filename_component(here ${source} DIRECTORY)
      file(STRINGS ${source} lines REGEX "^#include ")
      foreach(line IN LISTS lines)
        # A header beside the source is named by its path.
        if(line MATCHES "^#include \"([^\"]+)\"")
          if(EXISTS ${here}/${CMAKE_MATCH_1})
            set(line "#include \"${here}/${CMAKE_MATCH_1}\"")
          endif()
        endif()
        string(APPEND text "${line}\n")
      endforeach()
    endforeach()
    string(MAKE_C_IDENTIFIER "ge_bench_${program}" space)
    string(APPEND text "namespace ${space} {\n")
    foreach(source IN LISTS files)
      string(APPEND text "#include \"${source}\"\n")
    endforeach()
    string(APPEND text "}  // namespace ${space}\n")
    file(CONFIGURE OUTPUT ${dir}/${program}.cpp CONTENT "${text}" @ONLY)
    list(APPEND wrappers ${dir}/${program}.cpp)
    get_target_property(linked ${program} LINK_LIBRARIES)
    list(APPEND libraries ${linked})
    foreach(property definitions:COMPILE_DEFINITIONS includes:INCLUDE_DIRECTORIES)
      string(REPLACE ":" ";" property ${property})
      list(GET property 0 into)
      list(GET property 1 property)
      get_target_property(values ${program} ${property})
      if(values)
        list(APPEND ${into} ${values})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  list(REMOVE_DUPLICATES definitions)
  list(REMOVE_DUPLICATES includes)
  add_library(bench_check OBJECT ${wrappers})
  target_link_libraries(bench_check PRIVATE ${libraries})
  target_compile_definitions(bench_check PRIVATE ${definitions})
  target_include_directories(bench_check PRIVATE ${includes})
  target_compile_options(bench_check PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0> -g0)
  set(launcher ${PROJECT_SOURCE_DIR}/scripts/compile-only.sh)
  set_target_properties(bench_check PROPERTIES GE_UNCHECKED_CODE ON GE_LIGHT_SANITIZE ON
    C_COMPILER_LAUNCHER "${launcher};compile" CXX_COMPILER_LAUNCHER "${launcher};compile")
  ge_unity(bench_check 16)
endfunction()

