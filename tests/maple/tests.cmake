lumicade_test(maple LIBS plugin_api Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS})
target_include_directories(test_maple PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_maple Maple)
