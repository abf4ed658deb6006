# lumicade_driver(<Name> [SET_PIP_PANEL] [PIP_FILE_AVAILABLE] SOURCES ... [LIBS ...]): one PLC
# driver plug-in built on the frame: bin/PLC_DLLs/<Name>.so, hidden visibility, and no symbol
# of a static library exported, so that only the exports of the plug-in interface are visible.
# SET_PIP_PANEL and PIP_FILE_AVAILABLE add the frame's SetPipPanel and IsPipPLCFileAvailable.
include_guard(GLOBAL)

function(lumicade_driver name)
    cmake_parse_arguments(ARG "SET_PIP_PANEL;PIP_FILE_AVAILABLE" "" "SOURCES;LIBS" ${ARGN})
    set(LUMICADE_FRAME_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(frameExports plc_frame_exports)
    if(ARG_SET_PIP_PANEL)
        list(APPEND frameExports plc_frame_set_pip_panel)
    endif()
    if(ARG_PIP_FILE_AVAILABLE)
        list(APPEND frameExports plc_frame_pip_file_available)
    endif()
    lumicade_plugin(${name}
        SOURCES ${ARG_SOURCES}
        LIBS plc_frame ${frameExports} toolbox plugin_api Qt6::Widgets ${ARG_LIBS})
    # In the sanitizer build of the fuzz targets the sanitizer runtime lives in the program,
    # so a plug-in may leave those symbols undefined.
    if(NOT LUMICADE_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL
        -Wl,--version-script=${LUMICADE_FRAME_DIR}/exports/plugin.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${LUMICADE_FRAME_DIR}/exports/plugin.map)
endfunction()

# lumicade_driver_library(<target> [QT] [LIBS ...]): code that several plug-ins share, a static
# library of every source file of the calling folder (drivers/shared/<family>/), built like the
# frame: position-independent and with hidden visibility, so that it adds no export to the
# plug-ins that link it. It links the frame and the given LIBS.
function(lumicade_driver_library target)
    cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
    if(ARG_QT)
        lumicade_library(${target} QT)
    else()
        lumicade_library(${target})
    endif()
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PUBLIC plc_frame ${ARG_LIBS})
endfunction()
