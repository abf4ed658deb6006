# The Tag Database dialog on 30,000 tags (Dogwood PLC tags among them): opened, sorted by
# address and painted.
add_executable(bench_tagdatabase ${CMAKE_CURRENT_SOURCE_DIR}/editors/TagDatabaseBench.cpp
    ${CMAKE_SOURCE_DIR}/tests/tagfile/PlcSelection.cpp)
target_include_directories(bench_tagdatabase PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tagfile
    ${CMAKE_CURRENT_SOURCE_DIR}/shell ${CMAKE_SOURCE_DIR}/tests/tagfile)
target_link_libraries(bench_tagdatabase PRIVATE lumicade_editors lumicade_plchost
    benchmark::benchmark)
target_compile_definitions(bench_tagdatabase PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}/")
if(TARGET Dogwood)
    add_dependencies(bench_tagdatabase Dogwood)
endif()
