add_executable(bench_link ${CMAKE_CURRENT_SOURCE_DIR}/link/LinkBench.cpp)
target_link_libraries(bench_link PRIVATE lumicade_comm marquee_sim benchmark::benchmark)
