lumicade_test(yew LIBS plugin_api Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS})
target_include_directories(test_yew PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_yew Yew)
