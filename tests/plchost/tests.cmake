lumicade_test(plchost LIBS lumicade_plchost lumicade_plchost_widgets courier)

# Small plug-ins of our own that show how the host treats odd libraries; built into a folder
# of their own so that they never mix with the real plug-ins.
set(PLCHOST_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/plchost_fixtures)
function(plchost_fixture name)
    add_library(${name} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/plchost/fixtures/FixturePlugin.cpp)
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PLCHOST_FIXTURE_DIR}
        CXX_VISIBILITY_PRESET hidden)
    target_link_libraries(${name} PRIVATE plugin_api)
    target_compile_definitions(${name} PRIVATE ${ARGN})
    add_dependencies(test_plchost ${name})
endfunction()
plchost_fixture(FixNotPlugin)
plchost_fixture(FixNoDetails FIXTURE_NAME="Fixture Maker No Details - Rev A" FIXTURE_NO_DETAILS
    FIXTURE_MFG=62 FIXTURE_MODEL=1 FIXTURE_MANUFACTURER="Fixture Maker" FIXTURE_DRIVER="NoDetails")
plchost_fixture(FixShortName FIXTURE_NAME="A" FIXTURE_MFG=61 FIXTURE_MODEL=1
    FIXTURE_MANUFACTURER="A" FIXTURE_DRIVER="Short")
plchost_fixture(FixRevB FIXTURE_NAME="allen-bradley Fixture Bus - Rev B" FIXTURE_MFG=60
    FIXTURE_MODEL=1 FIXTURE_MANUFACTURER="allen-bradley" FIXTURE_DRIVER="Fixture")
plchost_fixture(FixRevC FIXTURE_NAME="allen-bradley Fixture Bus - Rev C" FIXTURE_MFG=60
    FIXTURE_MODEL=1 FIXTURE_MANUFACTURER="allen-bradley" FIXTURE_DRIVER="Fixture" FIXTURE_NO_INIT)
plchost_fixture(FixCorbit FIXTURE_NAME="QRL Corbit Fixture - Rev d" FIXTURE_MFG=20
    FIXTURE_MODEL=12 FIXTURE_MANUFACTURER="QRL" FIXTURE_DRIVER="CorbitFix")
plchost_fixture(FixCorbitTcp FIXTURE_NAME="Ethernet Drivers Corbit TCP Fix - Rev e" FIXTURE_MFG=20
    FIXTURE_MODEL=14 FIXTURE_MANUFACTURER="Ethernet Drivers" FIXTURE_DRIVER="CorbitTcpFix")
plchost_fixture(FixRegisterMap FIXTURE_NAME="Fixture Logix Map - Rev A" FIXTURE_MFG=41
    FIXTURE_MODEL=1 FIXTURE_MANUFACTURER="Fixture Logix" FIXTURE_DRIVER="LogixFix"
    FIXTURE_ATTR_TEXT FIXTURE_LAUNCH)
plchost_fixture(FixSettings FIXTURE_NAME="Fixture Serial Settings - Rev A" FIXTURE_MFG=1
    FIXTURE_MODEL=1 FIXTURE_MANUFACTURER="Fixture Serial" FIXTURE_DRIVER="SettingsFix"
    FIXTURE_LAUNCH)
plchost_fixture(FixRebuild FIXTURE_NAME="Fixture Rebuild - Rev A" FIXTURE_MFG=63
    FIXTURE_MODEL=1 FIXTURE_MANUFACTURER="Fixture Rebuild" FIXTURE_DRIVER="RebuildFix"
    FIXTURE_REBUILD)
target_compile_definitions(test_plchost PRIVATE PLCHOST_FIXTURE_DIR="${PLCHOST_FIXTURE_DIR}/")
foreach(real Dogwood Willow Cypress Hazel Maple Oak Pine Quince Aspen Ginkgo)
    if(TARGET ${real})
        add_dependencies(test_plchost ${real})
    endif()
endforeach()
