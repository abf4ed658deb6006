# The message and tag editors; tag addresses through the real plug-ins Dogwood and Willow.
lumicade_test(editors LIBS lumicade_editors lumicade_plchost
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tagfile/PlcSelection.cpp)
target_include_directories(test_editors PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tagfile
    ${CMAKE_CURRENT_SOURCE_DIR}/model)
foreach(plugin Dogwood Willow FixRevB Ginkgo)
    if(TARGET ${plugin})
        add_dependencies(test_editors ${plugin})
    endif()
endforeach()
target_compile_definitions(test_editors PRIVATE
    TAGFILE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/")
