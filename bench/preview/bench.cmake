# Laying out and painting a full line as LED dots on the largest panel, frame by frame.
add_executable(bench_preview ${CMAKE_CURRENT_SOURCE_DIR}/preview/LedPreviewBench.cpp)
target_link_libraries(bench_preview PRIVATE benchmark::benchmark lumicade_preview)
