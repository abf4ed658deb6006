# The start dialog: offscreen scenarios with the real plug-ins, and the ON-LINE read against
# the simulated marquee.
lumicade_test(startdlg LIBS lumicade_startdlg marquee_sim lumicade_start_standin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tagfile/PlcSelection.cpp)
target_include_directories(test_startdlg PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tagfile
    ${CMAKE_CURRENT_LIST_DIR}/../comm ${CMAKE_CURRENT_LIST_DIR}/../shell
    ${CMAKE_SOURCE_DIR}/bench/shell ${CMAKE_SOURCE_DIR}/bench/tagfile)
foreach(plugin Dogwood Willow FixRevB)
    if(TARGET ${plugin})
        add_dependencies(test_startdlg ${plugin})
    endif()
endforeach()
target_compile_definitions(test_startdlg PRIVATE
    TAGFILE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/")
