# Qt Test gives every test the absolute paths of its source and build folders (QT_TESTCASE_SOURCEDIR and
# QT_TESTCASE_BUILDDIR), for QFINDTESTDATA, which no test here uses; those paths would make every checkout compile
# every test anew instead of taking it from the compiler cache.
get_target_property(_quintaris_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _quintaris_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(SOURCE|BUILD)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_quintaris_test_definitions}")

# quintaris_add_test(<name> SOURCES <files...> [LIBS <targets...>] [SERIAL])
# One Qt Test executable registered with CTest, run headless against the shared private engine root, with a
# temporary home of its own (tests/support/testhome.cpp).
function(quintaris_add_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quintaris_testhome quintaris_testsupport Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;QUINTARIS_FIREBIRD_ROOT=${CMAKE_BINARY_DIR}/engine-root"
        FIXTURES_REQUIRED quintaris_real_home
        TIMEOUT 600)
    if(ARG_SERIAL)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
endfunction()

# Around every run of the tests, however selected: what the real home holds where the programs and the test
# programs would write is recorded first and compared at the end; a difference fails the run.
add_test(NAME real_home_before COMMAND ${CMAKE_COMMAND} -DMODE=record
         -DSTATE=${CMAKE_BINARY_DIR}/real-home-check.txt -P ${CMAKE_CURRENT_LIST_DIR}/RealHomeCheck.cmake)
add_test(NAME real_home_after COMMAND ${CMAKE_COMMAND} -DMODE=compare
         -DSTATE=${CMAKE_BINARY_DIR}/real-home-check.txt -P ${CMAKE_CURRENT_LIST_DIR}/RealHomeCheck.cmake)
set_tests_properties(real_home_before PROPERTIES FIXTURES_SETUP quintaris_real_home)
set_tests_properties(real_home_after PROPERTIES FIXTURES_CLEANUP quintaris_real_home)
