# The PLC dialogs and commands, with the host's fixture plug-ins and real plug-ins.
lumicade_test(plcdialogs LIBS lumicade_plchost_commands
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plchost/PlcHostFixture.cpp)
target_include_directories(test_plcdialogs PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plchost)
target_compile_definitions(test_plcdialogs PRIVATE
    PLCHOST_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/")
foreach(dep FixSettings FixRegisterMap Willow Ginkgo Aspen)
    add_dependencies(test_plcdialogs ${dep})
endforeach()
