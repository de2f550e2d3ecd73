# Registers a GoogleTest program's suites as CTest tests, one test per suite ("Suite.*"),
# listed from the program when ctest starts. The core test programs run this way: starting a
# test process (loading Qt, making the QGuiApplication and its temporary folders) costs about
# 0.15-0.2 s of processor time on its own, more than most core tests, and a whole suite in one
# process ran every core program's tests in a tenth of the time they took one by one.
function(verolant_add_suite_tests target)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT
"execute_process(COMMAND \"$<TARGET_FILE:${target}>\" --gtest_list_tests
                WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\"
                OUTPUT_VARIABLE listed RESULT_VARIABLE listedResult TIMEOUT 60)
if(NOT listedResult EQUAL 0)
  add_test(\"${target}_NOT_LISTED\" \"$<TARGET_FILE:${target}>\" --gtest_list_tests)
  return()
endif()
# Parameter values printed after a test's name may hold brackets or semicolons, which a CMake
# list would read as its own syntax.
string(REGEX REPLACE \"[][;]\" \"_\" listed \"\${listed}\")
string(REPLACE \"\\n\" \";\" lines \"\${listed}\")
foreach(line IN LISTS lines)
  if(line MATCHES \"^([^ #][^ ]*)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    add_test(\"\${suite}.*\" \"$<TARGET_FILE:${target}>\" \"--gtest_filter=\${suite}.*\")
    # A suite whose every test skipped itself is reported as skipped.
    set_tests_properties(\"\${suite}.*\" PROPERTIES
      WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\"
      ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\" TIMEOUT 300
      SKIP_REGULAR_EXPRESSION \"\\\\[  PASSED  \\\\] 0 tests\")
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
