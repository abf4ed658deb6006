# The stand-in for the start dialog's choice that tests and benchmarks share where the start
# dialog is not what they look at. Included by tests/ and bench/, whichever comes first.
if(NOT TARGET lumicade_start_standin)
    add_library(lumicade_start_standin STATIC ${CMAKE_CURRENT_LIST_DIR}/StandInStartDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StandInStartDialog.h)
    target_include_directories(lumicade_start_standin PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(lumicade_start_standin PUBLIC lumicade_shell lumicade_startdlg)
endif()
