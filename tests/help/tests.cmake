# The help file against the program's windows, commands and plug-ins.
lumicade_test(help LIBS lumicade_shell plugin_api Qt6::Help ${CMAKE_DL_LIBS})
target_include_directories(test_help PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_help Alder Aspen Birch Cedar Cypress Dogwood Ginkgo Hazel Holly Juniper
    Larch Maple Oak Pine Quince Rowan Spruce Teak Willow Yew)
