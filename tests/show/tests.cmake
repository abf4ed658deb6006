# show-window: the program's windows with sample data, shown by name for a person to look at
# (or for a screenshot tool to take). Not a test: ctest does not run it.
file(GLOB show_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(show-window ${show_sources} ${CMAKE_CURRENT_LIST_DIR}/../tagfile/PlcSelection.cpp)
target_link_libraries(show-window PRIVATE lumicade_testmain lumicade_program marquee_sim
    lumicade_start_standin Qt6::Help)
target_include_directories(show-window PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../comm ${CMAKE_CURRENT_LIST_DIR}/../editors
    ${CMAKE_CURRENT_LIST_DIR}/../exchange ${CMAKE_CURRENT_LIST_DIR}/../msgexchange
    ${CMAKE_CURRENT_LIST_DIR}/../shell ${CMAKE_CURRENT_LIST_DIR}/../printing
    ${CMAKE_CURRENT_LIST_DIR}/../help ${CMAKE_CURRENT_LIST_DIR}/../tagfile
    ${CMAKE_CURRENT_LIST_DIR}/../model)
target_compile_definitions(show-window PRIVATE
    TAGFILE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/"
    MSGEXCHANGE_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}/../msgexchange/"
    EXCHANGE_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}/../exchange/")
set_target_properties(show-window PROPERTIES AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(show-window lumicade_help)
foreach(plugin Dogwood Willow FixRevB Ginkgo)
    if(TARGET ${plugin})
        add_dependencies(show-window ${plugin})
    endif()
endforeach()
