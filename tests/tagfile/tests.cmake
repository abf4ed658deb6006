# The tag database file, tag addresses, sorting and the map import, through the real
# plug-ins Dogwood, Willow, Cypress, Maple, Pine, Quince, Alder and Birch (and a fixture
# plug-in without address exports).
lumicade_test(tagfile LIBS lumicade_model lumicade_plchost lumicade_shell_widgets)
foreach(plugin Dogwood Willow Cypress Maple Pine Quince Alder Birch FixRevB)
    if(TARGET ${plugin})
        add_dependencies(test_tagfile ${plugin})
    endif()
endforeach()
target_compile_definitions(test_tagfile PRIVATE
    TAGFILE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/")
