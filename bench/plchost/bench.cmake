# The scan of the plug-in folder with every built plug-in.
add_executable(bench_plchost ${CMAKE_CURRENT_SOURCE_DIR}/plchost/PluginScanBench.cpp)
target_link_libraries(bench_plchost PRIVATE lumicade_plchost benchmark::benchmark)
target_compile_definitions(bench_plchost PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}/")
set_target_properties(bench_plchost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
