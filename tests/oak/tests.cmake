lumicade_test(oak LIBS plugin_api plc_frame Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS})
target_include_directories(test_oak PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_oak Oak)
