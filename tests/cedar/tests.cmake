lumicade_test(cedar LIBS plugin_api plc_frame Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS})
target_include_directories(test_cedar PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support
    ${CMAKE_CURRENT_SOURCE_DIR}/birch)
add_dependencies(test_cedar Cedar)
