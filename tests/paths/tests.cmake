# Paths outside the project's code page: each road by which a path meets Qt (a folder listed,
# a file dialog's folder and answer, a path shown, printed or named in a message), taken in a
# folder of non-Latin names.
lumicade_test(paths LIBS lumicade_program lumicade_start_standin)
target_include_directories(test_paths PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../shell
    ${CMAKE_CURRENT_LIST_DIR}/../printing)
foreach(plugin Dogwood)
    if(TARGET ${plugin})
        add_dependencies(test_paths ${plugin})
    endif()
endforeach()
