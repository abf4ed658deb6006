# The libraries, plug-ins and tools follow the layer table of docs/layers.md: no cycle, no
# library linking one above it, each in its own folder, no file including a header its
# library must not include. The second test shows the check failing on a graph with a cycle,
# the third on files outside their folder, on plug-ins that link upward and on a forbidden
# include.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers.LibraryGraphFollowsTheLayerTable
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_layers.py
            ${CMAKE_BINARY_DIR}/link-graph.txt ${CMAKE_SOURCE_DIR}/docs/layers.md)
add_test(NAME layers.CheckRefusesACycleAndAnUpwardLink
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_layers.py
            ${CMAKE_CURRENT_LIST_DIR}/upward-graph.txt ${CMAKE_CURRENT_LIST_DIR}/upward-layers.md)
set_tests_properties(layers.CheckRefusesACycleAndAnUpwardLink PROPERTIES PASS_REGULAR_EXPRESSION
    "lumicade_low -> lumicade_high: the layer table puts lumicade_high above lumicade_low[\r\n]+cycle: lumicade_high -> lumicade_low -> lumicade_high")
add_test(NAME layers.CheckRefusesFilesOutsideTheirFolderAndPluginLinksUp
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.py)
