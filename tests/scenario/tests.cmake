# The whole program driven through its windows, from start-up to a project written into a
# simulated marquee over LocalHost. It runs from the program folder, as the program does, so
# that it finds the plug-ins where the program looks for them.
lumicade_test(scenario LIBS lumicade_program marquee_sim lumicade_start_standin)
set_target_properties(test_scenario PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMICADE_BIN_DIR})
if(TARGET Dogwood)
    add_dependencies(test_scenario Dogwood)
endif()
# The journey of the README's "Trying it without a marquee" runs the simulator program.
add_dependencies(test_scenario marquee-sim)
