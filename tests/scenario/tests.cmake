# The whole program driven through its windows, from start-up to a project written into a
# simulated marquee over LocalHost. It runs from the program folder, as the program does, so
# that it finds the plug-ins where the program looks for them.
lumicade_test(scenario LIBS lumicade_program marquee_sim lumicade_start_standin plugin_api
    ${CMAKE_DL_LIBS})
set_target_properties(test_scenario PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMICADE_BIN_DIR})
if(TARGET Dogwood)
    add_dependencies(test_scenario Dogwood)
endif()
# The journey of the README's "Trying it without a marquee" runs the simulator program.
add_dependencies(test_scenario marquee-sim)
# The look checks once more at scale 1.25, where a 1280x800 screen holds 1024x640: the windows
# are larger for the same screen. scripts/setup.sh runs them in its X session with the others.
add_test(NAME ShowRoadWindows.EachWindowAtScale1.25
    COMMAND test_scenario --gtest_filter=ShowRoadWindows.*
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(ShowRoadWindows.EachWindowAtScale1.25 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.25"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
