lumicade_test(dogwood LIBS plugin_api plc_compiled_help Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS})
target_include_directories(test_dogwood PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_dogwood Dogwood)
