lumicade_test(shell LIBS lumicade_shell lumicade_shell_dialogs lumicade_comm_commands marquee_sim
    lumicade_start_standin)
# The lifecycle tests open projects with a real plug-in.
foreach(plugin Dogwood Willow)
    if(TARGET ${plugin})
        add_dependencies(test_shell ${plugin})
    endif()
endforeach()

# Another copy of the program on a project, as far as the project's lock goes: a process of its
# own that holds the lock (the tests of two copies on one project start it).
add_executable(project_lock_holder ${CMAKE_CURRENT_SOURCE_DIR}/shell/holder/ProjectLockHolder.cpp)
# It takes a project's lock with the program's own code, as another copy of the program does.
target_link_libraries(project_lock_holder PRIVATE lumicade_shell Qt6::Core)
set_target_properties(project_lock_holder PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_BINARY_DIR}/tests)
foreach(test_target test_shell test_scenario)
    add_dependencies(${test_target} project_lock_holder)
    target_include_directories(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell/holder)
    target_compile_definitions(${test_target} PRIVATE
        PROJECT_LOCK_HOLDER="$<TARGET_FILE:project_lock_holder>")
endforeach()
