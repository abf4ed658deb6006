# Tag export and import of a 30,000-tag database as a comma-delimited file and as a workbook,
# beside the raw write and read of the same bytes.
add_executable(bench_exchange ${CMAKE_CURRENT_SOURCE_DIR}/exchange/TagExchangeBench.cpp
    ${CMAKE_SOURCE_DIR}/tests/tagfile/PlcSelection.cpp)
target_include_directories(bench_exchange PRIVATE ${CMAKE_SOURCE_DIR}/tests/tagfile
    ${CMAKE_CURRENT_SOURCE_DIR}/tagfile)
target_link_libraries(bench_exchange PRIVATE lumicade_exchange lumicade_model lumicade_plchost
    toolbox benchmark::benchmark)
target_compile_definitions(bench_exchange PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}/")
set_target_properties(bench_exchange PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
if(TARGET Willow)
    add_dependencies(bench_exchange Willow)
endif()
# One workbook or comma-delimited file through Import Messages or Import Tags, for
# /usr/bin/time -v; import_bounds.py makes the large inputs and runs each through it:
#     python3 bench/exchange/import_bounds.py make /tmp/inputs
#     python3 bench/exchange/import_bounds.py run /tmp/inputs build-release/bench/import_probe
add_executable(import_probe ${CMAKE_CURRENT_SOURCE_DIR}/exchange/ImportProbe.cpp)
target_link_libraries(import_probe PRIVATE lumicade_exchange)
set_target_properties(import_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
