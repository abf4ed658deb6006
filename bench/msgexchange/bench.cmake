# Message export and import of 65,000 messages as comma-delimited files and as spreadsheets,
# beside raw writes and reads of the same bytes.
add_executable(bench_msgexchange ${CMAKE_CURRENT_SOURCE_DIR}/msgexchange/MessageExchangeBench.cpp)
target_include_directories(bench_msgexchange PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(bench_msgexchange PRIVATE lumicade_exchange benchmark::benchmark
    PkgConfig::BENCH_XLSXWRITER)
