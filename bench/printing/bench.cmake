# The project reports of a full-size project (65,000 messages, 500 power-up messages, 30,000
# tags) printed to a PDF file: time, pages and peak memory.
add_executable(bench_printing ${CMAKE_CURRENT_SOURCE_DIR}/printing/PrintBench.cpp)
target_include_directories(bench_printing PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tagfile
    ${CMAKE_CURRENT_SOURCE_DIR}/shell)
target_link_libraries(bench_printing PRIVATE lumicade_printing benchmark::benchmark)
