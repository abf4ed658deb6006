# Save, load and address sort of a 30,000-tag database through the real Dogwood plug-in,
# beside the raw write and read of the same bytes.
add_executable(bench_tagfile ${CMAKE_CURRENT_SOURCE_DIR}/tagfile/TagFileBench.cpp
    ${CMAKE_SOURCE_DIR}/tests/tagfile/PlcSelection.cpp)
target_include_directories(bench_tagfile PRIVATE ${CMAKE_SOURCE_DIR}/tests/tagfile)
target_link_libraries(bench_tagfile PRIVATE lumicade_model lumicade_plchost lumicade_shell_widgets toolbox
    benchmark::benchmark)
target_compile_definitions(bench_tagfile PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}/")
set_target_properties(bench_tagfile PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
if(TARGET Dogwood)
    add_dependencies(bench_tagfile Dogwood)
endif()
