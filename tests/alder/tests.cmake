lumicade_test(alder LIBS plugin_api Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS})
target_include_directories(test_alder PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support)
add_dependencies(test_alder Alder)
