lumicade_test(dogwood LIBS plugin_api Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS}
    SOURCES ${CMAKE_SOURCE_DIR}/drivers/dogwood/CompiledHelp.cpp)
target_include_directories(test_dogwood PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin_support
    ${CMAKE_SOURCE_DIR}/drivers/dogwood)
add_dependencies(test_dogwood Dogwood)
