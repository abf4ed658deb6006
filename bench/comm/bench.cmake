# Writing a full-size project (65,000 messages, 30,000 tags of the Dogwood plug-in) into the
# simulated marquee over loopback through the Write Program To Marquee dialog, beside a plain
# client that sends the same frames over a socket and waits for each reply.
add_executable(bench_write_program ${CMAKE_CURRENT_SOURCE_DIR}/comm/WriteProgramBench.cpp)
target_include_directories(bench_write_program PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tagfile
    ${CMAKE_CURRENT_SOURCE_DIR}/shell)
target_link_libraries(bench_write_program PRIVATE lumicade_shell lumicade_comm_commands marquee_sim
    lumicade_start_standin benchmark::benchmark)
target_compile_definitions(bench_write_program PRIVATE
    LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}/")
if(TARGET Dogwood)
    add_dependencies(bench_write_program Dogwood)
endif()

# The Marquee Database dialog on a long chain of groups, and the address texts it shows.
add_executable(bench_marquee_groups ${CMAKE_CURRENT_SOURCE_DIR}/comm/MarqueeGroupsBench.cpp)
target_include_directories(bench_marquee_groups PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell)
target_link_libraries(bench_marquee_groups PRIVATE lumicade_comm benchmark::benchmark)
