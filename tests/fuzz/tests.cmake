# Fuzz targets: one per parser of outside input. In the normal build each is linked with a
# plain driver and ctest replays its corpus (tests/fuzz/corpus/<target>/); scripts/fuzz.sh
# configures a build of its own with LUMICADE_FUZZ=ON, where they link with libFuzzer.
set(LUMICADE_FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)

add_library(lumicade_fuzzsupport STATIC ${LUMICADE_FUZZ_DIR}/FuzzSupport.cpp)
target_include_directories(lumicade_fuzzsupport PUBLIC ${LUMICADE_FUZZ_DIR})
target_link_libraries(lumicade_fuzzsupport PUBLIC toolbox)

# Every fuzz target (scripts/setup.sh clang builds them).
add_custom_target(fuzz_targets)

# lumicade_fuzz_target(<name> LIBS ...): fuzz_<name> from targets/<name>.cpp.
function(lumicade_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    if(LUMICADE_FUZZ)
        add_executable(fuzz_${name} ${LUMICADE_FUZZ_DIR}/targets/${name}.cpp)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(fuzz_${name} ${LUMICADE_FUZZ_DIR}/targets/${name}.cpp
            ${LUMICADE_FUZZ_DIR}/ReplayMain.cpp)
        add_test(NAME fuzz_${name}
            COMMAND fuzz_${name} ${LUMICADE_FUZZ_DIR}/corpus/${name})
        set_tests_properties(fuzz_${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    endif()
    target_link_libraries(fuzz_${name} PRIVATE lumicade_fuzzsupport ${ARG_LIBS})
    add_dependencies(fuzz_targets fuzz_${name})
    set_target_properties(fuzz_${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

lumicade_fuzz_target(message_file LIBS lumicade_model)
lumicade_fuzz_target(marquee_groups LIBS lumicade_model)
lumicade_fuzz_target(expression_text LIBS lumicade_model)
lumicade_fuzz_target(line_exchange LIBS lumicade_model)
lumicade_fuzz_target(map_file LIBS lumicade_model)
lumicade_fuzz_target(attributes LIBS lumicade_projectfiles)
lumicade_fuzz_target(options LIBS lumicade_projectfiles)
lumicade_fuzz_target(backup LIBS lumicade_projectfiles PkgConfig::LIBZIP)
lumicade_fuzz_target(single_file_project LIBS ledger)
lumicade_fuzz_target(srecord LIBS courier)
lumicade_fuzz_target(link_frames LIBS courier)
lumicade_fuzz_target(marquee_replies LIBS lumicade_comm)
lumicade_fuzz_target(firmware_file LIBS lumicade_comm courier)
lumicade_fuzz_target(wifi_answer LIBS lumicade_comm)
lumicade_fuzz_target(marquee_info LIBS lumicade_comm)
lumicade_fuzz_target(tool_replies LIBS lumicade_comm)
lumicade_fuzz_target(spreadsheet LIBS lumicade_exchange)
lumicade_fuzz_target(number_formats LIBS lumicade_sheets)
# The .xls target puts its inputs into compound documents with libgsf.
pkg_check_modules(FUZZ_GSF REQUIRED IMPORTED_TARGET libgsf-1)
lumicade_fuzz_target(xls_cells LIBS lumicade_sheets PkgConfig::FUZZ_GSF)
target_include_directories(fuzz_xls_cells PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common)
lumicade_fuzz_target(csv_rows LIBS lumicade_exchange)
lumicade_fuzz_target(lock_holder LIBS lumicade_shell)
lumicade_fuzz_target(tag_csv_rows LIBS lumicade_exchange)
lumicade_fuzz_target(tag_workbook LIBS lumicade_exchange)
lumicade_fuzz_target(rtf_text LIBS lumicade_shell_dialogs)

# Writes the seed files of the corpus with the project's own writers (run by hand, from
# either build).
add_executable(fuzz_make_seeds ${LUMICADE_FUZZ_DIR}/MakeSeeds.cpp)
target_link_libraries(fuzz_make_seeds PRIVATE lumicade_fuzzsupport lumicade_model
    lumicade_projectfiles ledger courier lumicade_comm lumicade_plchost lumicade_exchange)
target_compile_definitions(fuzz_make_seeds PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}"
    LUMICADE_LICENCE_RTF="${CMAKE_SOURCE_DIR}/app/res/license.rtf"
    LUMICADE_MESSAGES_XLS="${CMAKE_SOURCE_DIR}/tests/msgexchange/data/messages.xls"
    LUMICADE_TAGS_XLS="${CMAKE_SOURCE_DIR}/tests/exchange/data/tags.xls"
    LUMICADE_CALC_TAGS_XLSX="${CMAKE_SOURCE_DIR}/tests/exchange/data/calc-tag-formulas-date-bool-error.xlsx")
# The tag workbook seed carries number formats, written with libxlsxwriter.
pkg_check_modules(FUZZ_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(fuzz_make_seeds PRIVATE PkgConfig::FUZZ_XLSXWRITER)
set_target_properties(fuzz_make_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

# Targets that go through the real plug-ins, loaded from their .so files (the attributes
# target opens the plug-ins' settings dialogs).
foreach(target plugin_address tag_file tag_image plugin_attributes)
    lumicade_fuzz_target(${target} LIBS lumicade_model lumicade_plchost Qt6::Widgets)
    target_compile_definitions(fuzz_${target} PRIVATE LUMICADE_PLUGIN_DIR="${LUMICADE_PLUGIN_DIR}")
endforeach()
foreach(target fuzz_plugin_address fuzz_tag_file fuzz_tag_image fuzz_plugin_attributes
        fuzz_make_seeds)
    foreach(plugin Alder Aspen Birch Cedar Cypress Dogwood Ginkgo Hazel Holly Juniper Larch Maple
            Oak Pine Quince Rowan Spruce Teak Willow Yew)
        if(TARGET ${plugin})
            add_dependencies(${target} ${plugin})
        endif()
    endforeach()
endforeach()
