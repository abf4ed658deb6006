# A fixture plug-in on the frame (beside the tests, not in the plug-in folder).
include(${CMAKE_SOURCE_DIR}/drivers/frame/PlcDriver.cmake)
lumicade_driver(FrameFixture SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixture/FrameFixture.cpp)
set_target_properties(FrameFixture PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

lumicade_test(frame LIBS plugin_api ${CMAKE_DL_LIBS})
target_include_directories(test_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR}/plugin_support)
target_compile_definitions(test_frame PRIVATE
    FRAME_FIXTURE="$<TARGET_FILE:FrameFixture>")
add_dependencies(test_frame FrameFixture)
