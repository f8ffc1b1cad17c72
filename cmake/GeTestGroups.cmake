# Included by CTest (see ge_test in GeHelpers.cmake): registers one test program's cases as a few
# CTest entries instead of one process per case. The program is asked for its list once after
# each build; whole suites are packed in list order into entries of about GE_TEST_GROUP_SIZE
# cases (a larger suite is split into runs of that many cases), and the suites named in
# GE_TEST_ALONE get an entry of their own. Each entry runs the program with a --gtest_filter
# naming its cases, so a failure prints the failing cases' names.
#
# Set by the including file: GE_TEST_NAME, GE_TEST_PROGRAM, GE_TEST_EXECUTOR (list),
# GE_TEST_WORKING_DIR, GE_TEST_GROUPS_FILE, GE_TEST_GROUP_SIZE, GE_TEST_ALONE (list),
# GE_TEST_INCLUDE_FILE, GE_TEST_CASE_COST (an entry's COST is its cases times this).

cmake_policy(VERSION 3.25)

if(NOT EXISTS "${GE_TEST_PROGRAM}")
  add_test("${GE_TEST_NAME}_NOT_BUILT" "${GE_TEST_NAME}_NOT_BUILT")
  return()
endif()

if(EXISTS "${GE_TEST_GROUPS_FILE}"
   AND "${GE_TEST_GROUPS_FILE}" IS_NEWER_THAN "${GE_TEST_PROGRAM}"
   AND "${GE_TEST_GROUPS_FILE}" IS_NEWER_THAN "${GE_TEST_INCLUDE_FILE}"
   AND "${GE_TEST_GROUPS_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  include("${GE_TEST_GROUPS_FILE}")
  return()
endif()

execute_process(
  COMMAND ${GE_TEST_EXECUTOR} "${GE_TEST_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${GE_TEST_WORKING_DIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${GE_TEST_GROUPS_FILE}")
  message(FATAL_ERROR "${GE_TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${output}\n${errors}")
endif()

# Lines "Suite." (a typed or value-parameterised one carries "  # ..." after it) and
# "  Case" (likewise). Cases and suites whose names start with DISABLED_ are left out.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " +#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    else()
      string(MAKE_C_IDENTIFIER "${suite}" id)
      set(cases_${id} "")
      list(APPEND suites "${suite}")
    endif()
  elseif(NOT suite STREQUAL "" AND line MATCHES "^  ([^ ]+)$")
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_")
      list(APPEND cases_${id} "${case}")
    endif()
  endif()
endforeach()

set(executor "")
foreach(word IN LISTS GE_TEST_EXECUTOR)
  string(APPEND executor "[==[${word}]==] ")
endforeach()
set(body "")
# Writes one entry; NAME is its CTest name, FILTER its gtest filter, N its number of cases.
macro(ge_test_entry name filter n)
  math(EXPR cost "${n} * ${GE_TEST_CASE_COST}")
  string(APPEND body
    "add_test([==[${GE_TEST_NAME}.${name}]==] ${executor}[==[${GE_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${GE_TEST_NAME}.${name}]==] PROPERTIES WORKING_DIRECTORY [==[${GE_TEST_WORKING_DIR}]==] COST ${cost})\n")
endmacro()

set(group_names "")
set(group_filter "")
set(group_size 0)
macro(ge_test_flush)
  if(group_size GREATER 0)
    list(JOIN group_names "+" joined)
    ge_test_entry("${joined}" "${group_filter}" ${group_size})
  endif()
  set(group_names "")
  set(group_filter "")
  set(group_size 0)
endmacro()

foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" id)
  list(LENGTH cases_${id} n)
  if(n EQUAL 0)
    continue()
  endif()
  if(suite IN_LIST GE_TEST_ALONE)
    ge_test_entry("${suite}" "${suite}.*" ${n})
  elseif(n GREATER GE_TEST_GROUP_SIZE)
    # Runs of GE_TEST_GROUP_SIZE cases, named Suite#1, Suite#2, ...
    set(part 0)
    set(filter "")
    set(taken 0)
    foreach(case IN LISTS cases_${id})
      if(NOT filter STREQUAL "")
        string(APPEND filter ":")
      endif()
      string(APPEND filter "${suite}.${case}")
      math(EXPR taken "${taken} + 1")
      if(taken EQUAL GE_TEST_GROUP_SIZE)
        math(EXPR part "${part} + 1")
        ge_test_entry("${suite}#${part}" "${filter}" ${taken})
        set(filter "")
        set(taken 0)
      endif()
    endforeach()
    if(taken GREATER 0)
      math(EXPR part "${part} + 1")
      ge_test_entry("${suite}#${part}" "${filter}" ${taken})
    endif()
  else()
    math(EXPR next "${group_size} + ${n}")
    if(next GREATER GE_TEST_GROUP_SIZE)
      ge_test_flush()
    endif()
    list(APPEND group_names "${suite}")
    if(NOT group_filter STREQUAL "")
      string(APPEND group_filter ":")
    endif()
    string(APPEND group_filter "${suite}.*")
    math(EXPR group_size "${group_size} + ${n}")
  endif()
endforeach()
ge_test_flush()

file(WRITE "${GE_TEST_GROUPS_FILE}" "${body}")
include("${GE_TEST_GROUPS_FILE}")
