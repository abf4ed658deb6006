lumicade_test(shell LIBS lumicade_shell lumicade_shell_dialogs lumicade_comm_commands marquee_sim
    lumicade_start_standin)
# The lifecycle tests open projects with a real plug-in.
foreach(plugin Dogwood Willow)
    if(TARGET ${plugin})
        add_dependencies(test_shell ${plugin})
    endif()
endforeach()
