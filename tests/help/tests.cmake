# The help file against the program's windows, commands and plug-ins.
lumicade_test(help LIBS lumicade_shell lumicade_comm plugin_api Qt6::Help ${CMAKE_DL_LIBS})
# The plug-ins' own test files build the PLC lists their pages' address examples name.
target_include_directories(test_help PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support
    ${CMAKE_CURRENT_SOURCE_DIR}/alder ${CMAKE_CURRENT_SOURCE_DIR}/aspen
    ${CMAKE_CURRENT_SOURCE_DIR}/birch ${CMAKE_CURRENT_SOURCE_DIR}/cedar
    ${CMAKE_CURRENT_SOURCE_DIR}/cypress ${CMAKE_CURRENT_SOURCE_DIR}/dogwood
    ${CMAKE_CURRENT_SOURCE_DIR}/hazel ${CMAKE_CURRENT_SOURCE_DIR}/holly
    ${CMAKE_CURRENT_SOURCE_DIR}/juniper ${CMAKE_CURRENT_SOURCE_DIR}/larch)
# The address examples of the plug-ins' pages are read from the help sources.
target_compile_definitions(test_help PRIVATE LUMICADE_HELP_SOURCES="${CMAKE_SOURCE_DIR}/help")
add_dependencies(test_help Alder Aspen Birch Cedar Cypress Dogwood Ginkgo Hazel Holly Juniper
    Larch Maple Oak Pine Quince Rowan Spruce Teak Willow Yew)
