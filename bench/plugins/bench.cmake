# Validating and rebuilding addresses through a loaded plug-in's exports.
add_executable(bench_plugins ${CMAKE_CURRENT_SOURCE_DIR}/plugins/PluginBench.cpp)
target_link_libraries(bench_plugins PRIVATE benchmark::benchmark toolbox plugin_api ${CMAKE_DL_LIBS})
target_compile_definitions(bench_plugins PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}")
add_dependencies(bench_plugins Dogwood)
