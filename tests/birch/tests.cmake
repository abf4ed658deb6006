lumicade_test(birch LIBS plugin_api plc_frame plc_atr_records Qt6::Widgets Qt6::Test
    ${CMAKE_DL_LIBS})
target_include_directories(test_birch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_birch Birch)
