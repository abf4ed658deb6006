# The whole program driven through its windows: a project written from the main window into
# a simulated marquee over LocalHost.
lumicade_test(scenario LIBS lumicade_shell marquee_sim)
if(TARGET Dogwood)
    add_dependencies(test_scenario Dogwood)
endif()
