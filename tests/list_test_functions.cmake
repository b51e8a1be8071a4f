# Writes OUTPUT, the ctest entries of the QtTest program PROGRAM (test NAME,
# built from SOURCE); run after each build of it. A program whose source can
# skip a case (QSKIP) gets one entry NAME.function for each test function it
# lists (-functions): an entry whose function skipped, in whole or for a row of
# its data, and failed nowhere shows in ctest as skipped; a failure stays a
# failure. Any other program is one entry, NAME. TIMEOUT is its time limit.
set(properties "ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8\" TIMEOUT ${TIMEOUT}")
file(STRINGS ${SOURCE} skips REGEX "QSKIP\\(")
if(NOT skips)
    file(WRITE ${OUTPUT} "add_test(${NAME} \"${PROGRAM}\")\n"
        "set_tests_properties(${NAME} PROPERTIES ${properties})\n")
    return()
endif()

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
        "set_tests_properties(${NAME}.${function} PROPERTIES ${properties}\n"
        "    SKIP_REGULAR_EXPRESSION \"Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped\")\n")
endforeach()
file(WRITE ${OUTPUT} "${entries}")
