# Writing and reading a large message file against the raw file I/O of the same bytes.
add_executable(bench_messages ${CMAKE_CURRENT_SOURCE_DIR}/model/MessageFileBench.cpp)
target_link_libraries(bench_messages PRIVATE benchmark::benchmark lumicade_model toolbox)
