# The link object, the command set and the marquee dialogs, against the simulated marquee;
# tag images through the real plug-ins Dogwood and Willow.
lumicade_test(comm LIBS lumicade_comm lumicade_comm_commands marquee_sim
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tagfile/PlcSelection.cpp)
target_include_directories(test_comm PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tagfile)
foreach(plugin Dogwood Willow FixRevB)
    if(TARGET ${plugin})
        add_dependencies(test_comm ${plugin})
    endif()
endforeach()
target_compile_definitions(test_comm PRIVATE
    TAGFILE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/")
