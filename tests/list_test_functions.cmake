# Writes OUTPUT: one ctest entry NAME.function for each test function that the
# QtTest program PROGRAM lists (-functions). Run after each build of PROGRAM.
# An entry whose function skipped (QSKIP), in whole or for a row of its data,
# and failed nowhere shows in ctest as skipped; a failure stays a failure.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} -functions
    OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed (${status})")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listed}")
if(NOT functions)
    message(FATAL_ERROR "${PROGRAM} -functions listed no test function")
endif()
set(entries "")
foreach(function IN LISTS functions)
    string(REPLACE "()" "" function "${function}")
    string(APPEND entries
        "add_test(${NAME}.${function} \"${PROGRAM}\" ${function})\n"
        "set_tests_properties(${NAME}.${function} PROPERTIES\n"
        "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8\" TIMEOUT 60\n"
        "    SKIP_REGULAR_EXPRESSION \"Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped\")\n")
endforeach()
file(WRITE ${OUTPUT} "${entries}")
