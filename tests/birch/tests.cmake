lumicade_test(birch LIBS plugin_api plc_frame Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS}
    SOURCES ${CMAKE_SOURCE_DIR}/drivers/birch/ByteAtr.cpp)
target_include_directories(test_birch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support
    ${CMAKE_SOURCE_DIR}/drivers/birch ${CMAKE_SOURCE_DIR}/drivers/alder)
add_dependencies(test_birch Birch)
