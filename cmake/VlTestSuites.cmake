# One ctest entry per GoogleTest suite of a test program (every case of one TEST_F/TEST_P fixture or
# TEST suite name), run as one process with --gtest_filter=<suite>.*: a program's start under the
# sanitizers costs far more than most of its cases, so a process per case spent the run starting
# processes. The suites are read from the program's --gtest_list_tests when ctest starts and the
# program is newer than the last reading, as GoogleTest's own PRE_TEST discovery does, so a new test
# file or suite needs no edit here.
#
#   vl_discover_test_suites(<target> [DISCOVERY_TIMEOUT <s>] [PROPERTIES <name> <value>...])
#
# Each entry is named <target>:<suite> and labelled <target> (ctest -L test_core runs one program),
# runs in the build folder, and gets PROPERTIES. A program that lists no test, or cannot list them,
# stands as one failing entry <target>:listing that says why, so the run fails even while the other
# programs have tests.

set(_vl_test_suites_script "${CMAKE_CURRENT_LIST_FILE}")

function(vl_discover_test_suites target)
  cmake_parse_arguments(arg "" "DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 60)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(suites_file "${base}_suites.cmake")
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  if(NOT EXISTS [==[${suites_file}]==] OR\n"
    "     NOT [==[${suites_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${suites_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include([==[${_vl_test_suites_script}]==])\n"
    "    _vl_write_test_suites(\n"
    "      TARGET [==[${target}]==]\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      TIMEOUT [==[${arg_DISCOVERY_TIMEOUT}]==]\n"
    "      OUTPUT [==[${suites_file}]==]\n"
    "      CMAKE [==[${CMAKE_COMMAND}]==]\n"
    "      PROPERTIES [==[${arg_PROPERTIES}]==])\n"
    "  endif()\n"
    "  include([==[${suites_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}:NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# Runs when ctest reads the tests: lists the program's suites and writes their entries to OUTPUT.
function(_vl_write_test_suites)
  cmake_parse_arguments(arg "" "TARGET;EXECUTABLE;WORKING_DIR;TIMEOUT;OUTPUT;CMAKE" "PROPERTIES" ${ARGN})
  execute_process(COMMAND "${arg_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${arg_WORKING_DIR}"
                  TIMEOUT ${arg_TIMEOUT}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  set(suites)
  if(result EQUAL 0)
    # "Suite." or "Prefix/Suite." (parameterised) or "Suite/0.  # TypeParam = int" (typed) start a
    # suite; the cases below them are indented
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( *#.*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()

  set(script "")
  if(NOT suites)
    if(result EQUAL 0)
      set(why "lists no test")
    else()
      string(SUBSTRING "${errors}" 0 4000 errors)
      set(why "could not list its tests (${result}): ${errors}")
    endif()
    # the entry says why and fails; the file goes once read, so that the next run lists again
    string(APPEND script
      "add_test([==[${arg_TARGET}:listing]==] [==[${arg_CMAKE}]==] -E echo [==[${arg_EXECUTABLE} ${why}]==])\n"
      "set_tests_properties([==[${arg_TARGET}:listing]==] PROPERTIES WILL_FAIL TRUE LABELS [==[${arg_TARGET}]==])\n"
      "file(REMOVE [==[${arg_OUTPUT}]==])\n")
  endif()
  # A suite counts as skipped only when each of its cases was: GoogleTest's summary then passes none
  # and lists the skipped ones last, with no failure after them.
  set(skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:(\n\\[  SKIPPED \\] [^\n]*)*\n*$")
  foreach(suite IN LISTS suites)
    set(name "${arg_TARGET}:${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${arg_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${arg_WORKING_DIR}]==]"
      " LABELS [==[${arg_TARGET}]==] SKIP_REGULAR_EXPRESSION [==[${skipped}]==]")
    foreach(p IN LISTS arg_PROPERTIES)
      string(APPEND script " [==[${p}]==]")
    endforeach()
    string(APPEND script ")\n")
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()
