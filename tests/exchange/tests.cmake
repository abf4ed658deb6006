# Data exchange: the log viewer; the long-job dialog and its jobs, against the simulated
# marquee and the real plug-ins Dogwood and Willow.
lumicade_test(exchange LIBS lumicade_exchange marquee_sim
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tagfile/PlcSelection.cpp)
target_include_directories(test_exchange PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tagfile
    ${CMAKE_CURRENT_LIST_DIR}/../comm)
foreach(plugin Dogwood Willow FixRevB)
    if(TARGET ${plugin})
        add_dependencies(test_exchange ${plugin})
    endif()
endforeach()
target_compile_definitions(test_exchange PRIVATE
    TAGFILE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/plchost_fixtures/")
target_compile_definitions(test_exchange PRIVATE
    EXCHANGE_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}/")
# The import's cell table writes its workbooks with libxlsxwriter.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EXCHANGE_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(test_exchange PRIVATE PkgConfig::EXCHANGE_XLSXWRITER)
# The .xls record tests put their workbook streams into compound documents with libgsf.
pkg_check_modules(EXCHANGE_GSF REQUIRED IMPORTED_TARGET libgsf-1)
target_link_libraries(test_exchange PRIVATE PkgConfig::EXCHANGE_GSF)
