# Opening and saving a full-size project through the application's lifecycle (65,000
# messages, 30,000 tags of the Dogwood plug-in), beside raw reads and writes of the same bytes;
# the Add/Edit Message sheet and the Tag Database opened on it, beside a bare table view; and
# the main window's message list filled, painted and sorted.
add_executable(bench_shell ${CMAKE_CURRENT_SOURCE_DIR}/shell/ProjectBench.cpp)
target_include_directories(bench_shell PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tagfile ${CMAKE_CURRENT_SOURCE_DIR}/shell)
target_link_libraries(bench_shell PRIVATE lumicade_shell lumicade_editors
    lumicade_plchost_commands lumicade_start_standin benchmark::benchmark)
target_compile_definitions(bench_shell PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}/")
if(TARGET Dogwood)
    add_dependencies(bench_shell Dogwood)
endif()

add_executable(bench_msglist ${CMAKE_CURRENT_SOURCE_DIR}/shell/MessageListBench.cpp)
target_include_directories(bench_msglist PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tagfile ${CMAKE_CURRENT_SOURCE_DIR}/shell)
target_link_libraries(bench_msglist PRIVATE lumicade_shell benchmark::benchmark)

# One file opened as a packed project, for /usr/bin/time -v; project_bounds.py makes the large
# inputs and runs each through it:
#     python3 bench/shell/project_bounds.py make /tmp/projects
#     python3 bench/shell/project_bounds.py run /tmp/projects build/bench/project_open_probe
add_executable(project_open_probe ${CMAKE_CURRENT_SOURCE_DIR}/shell/ProjectOpenProbe.cpp)
target_link_libraries(project_open_probe PRIVATE lumicade_shell ledger)
set_target_properties(project_open_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
