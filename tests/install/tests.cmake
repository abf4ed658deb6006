# cmake --install puts the program, its plug-ins and folders, its help, the desktop entry and
# the icon in their places under a prefix, and the installed files load their libraries from
# there.
add_test(NAME install.PutsTheProgramInTheDesktopPlaces
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-install.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/install-check)
