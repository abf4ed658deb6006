# Message export and import: exchange rows, comma-delimited and spreadsheet roads, and the
# paste at their end (the message list fixture of the editors).
lumicade_test(msgexchange LIBS lumicade_exchange lumicade_editors)
target_include_directories(test_msgexchange PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../editors)
target_compile_definitions(test_msgexchange PRIVATE MSGEXCHANGE_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}/")
# The import's cell table writes its workbooks with libxlsxwriter.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MSGEXCHANGE_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(test_msgexchange PRIVATE PkgConfig::MSGEXCHANGE_XLSXWRITER)
