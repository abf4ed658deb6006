# Precompiled headers. The standard library, Qt, GoogleTest and the data model's common headers
# are parsed once per build instead of once per source file: a few small host libraries
# (bin/pch/) each compile one set of headers, and every library, plug-in, test and tool of the
# tree reuses the set that fits it (REUSE_FROM). Which set fits is read from the target, so a
# new library or test gets one without an edit here:
#   plugin  hidden visibility and Qt (the plug-ins and what they link): standard library and Qt
#   test    links the test main: standard library, Qt, Qt Test, GoogleTest
#   qtmodel a Qt library (AUTOMOC) that links the data model: standard library, Qt, the model
#   qt      another Qt library: standard library and Qt
#   model   a library without Qt that links the data model: standard library and the model
#   std     anything else: the standard library
# A target's sources see only headers they could include themselves, so a file that forgets an
# include still fails to compile: the model's headers go only to what links the model, and Qt
# only to the Qt libraries (the data model stays free of Qt).
#
# GCC only: a precompiled header is reused only where its compile flags match, and GCC falls
# back to the plain header where they do not (-Winvalid-pch tells).
#
# Off unless asked for (-DLUMICADE_PCH=ON). In a Debug build the six sets come to about
# 1.1 GB, and every source file maps its set in: that costs as much system time as the parsing
# it saves. A clean Debug build of the whole tree (927 steps, compile cache off, 3 jobs on a
# loaded 8-core machine) took 111 CPU-minutes and 62 minutes with them, 77 CPU-minutes and
# 46 minutes without.

set(LUMICADE_PCH_STD <algorithm> <array> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <functional> <map> <memory> <optional> <set> <string> <string_view>
    <unordered_map> <utility> <vector>)
set(LUMICADE_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton>
    <QRadioButton> <QString> <QTableWidget> <QTimer> <QVBoxLayout> <QWidget>)
set(LUMICADE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <QSignalSpy> <QTest>)
# The model's headers that most of the program includes; each is stable and small.
set(LUMICADE_PCH_MODEL
    ${CMAKE_SOURCE_DIR}/platform-api/FileUtil.h
    ${CMAKE_SOURCE_DIR}/app/services/AppGlobals.h
    ${CMAKE_SOURCE_DIR}/app/model/ModelResult.h
    ${CMAKE_SOURCE_DIR}/app/model/Text8.h
    ${CMAKE_SOURCE_DIR}/app/model/Tag.h
    ${CMAKE_SOURCE_DIR}/app/model/TagDatabase.h
    ${CMAKE_SOURCE_DIR}/app/model/MessageList.h)

option(LUMICADE_PCH "Precompile the common headers (GCC)" OFF)

# The headers of precompiled-header set <kind> in <out>.
function(lumicade_pch_headers kind out)
    set(headers ${LUMICADE_PCH_STD})
    if(kind MATCHES "^(qt|qtmodel|plugin|test)$")
        list(APPEND headers ${LUMICADE_PCH_QT})
    endif()
    if(kind STREQUAL "test")
        list(APPEND headers ${LUMICADE_PCH_TEST})
    endif()
    if(kind MATCHES "model$")
        list(APPEND headers ${LUMICADE_PCH_MODEL})
    endif()
    set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Whether <target> links <lib>, directly or through what it links, in <out>.
function(lumicade_links_transitively target lib out)
    set(seen "")
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        if(t STREQUAL lib)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        get_target_property(type ${t} TYPE)
        get_target_property(linked ${t} INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(own ${t} LINK_LIBRARIES)
            if(own)
                list(APPEND linked ${own})
            endif()
        endif()
        if(linked)
            list(APPEND pending ${linked})
        endif()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# The precompiled-header set that fits <target> (see above), or "" for none, in <out>.
function(lumicade_pch_kind target out)
    set(${out} "" PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^((STATIC|SHARED|MODULE)_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(imported OR reused OR own)
        return()
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(automoc ${target} AUTOMOC)
    lumicade_links_transitively(${target} lumicade_model model)
    lumicade_links_transitively(${target} lumicade_testmain test)
    lumicade_links_transitively(${target} Qt6::Widgets qt)
    if(visibility STREQUAL "hidden" AND NOT qt)
        return()  # a plug-in without Qt (the host's test fixtures): too small to need one
    elseif(visibility STREQUAL "hidden")
        set(kind plugin)
    elseif(test)
        set(kind test)
    elseif(automoc AND model)
        set(kind qtmodel)
    elseif(automoc)
        set(kind qt)
    elseif(model)
        set(kind model)
    else()
        set(kind std)
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The host library of set <kind>: an empty library compiled with the flags of the targets that
# reuse its precompiled header (position-independent, Qt's definitions for the Qt sets, hidden
# visibility for the plug-ins, GoogleTest's definitions for the tests).
function(lumicade_pch_host kind out)
    set(host lumicade_pch_${kind})
    set(${out} ${host} PARENT_SCOPE)
    if(TARGET ${host})
        return()
    endif()
    set(empty ${CMAKE_BINARY_DIR}/pch/empty.cpp)
    if(NOT EXISTS ${empty})
        file(WRITE ${empty} "")
    endif()
    add_library(${host} STATIC ${empty})
    set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON
        ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
    # Qt's definitions only where the reusing targets have them: GCC refuses a precompiled
    # header made with a definition that the file being compiled lacks.
    if(kind MATCHES "^(qt|qtmodel|plugin|test)$")
        target_link_libraries(${host} PRIVATE Qt6::Widgets)
    endif()
    if(kind STREQUAL "plugin")
        set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    elseif(kind STREQUAL "test")
        # Qt Test's definitions name the folders of the target that links it: here those of
        # tests/, where every test executable is made.
        find_package(GTest REQUIRED)
        target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock Qt6::Network)
        target_include_directories(${host} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${host} PRIVATE QT_TESTLIB_LIB
            QT_TESTCASE_BUILDDIR="${CMAKE_BINARY_DIR}/tests"
            QT_TESTCASE_SOURCEDIR="${CMAKE_SOURCE_DIR}/tests")
    endif()
    if(kind MATCHES "model$")
        # The model's include folders, read without linking it: a link would make the model,
        # which reuses this header, depend on itself.
        target_include_directories(${host} PRIVATE
            $<TARGET_PROPERTY:lumicade_model,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    lumicade_pch_headers(${kind} headers)
    target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Gives every library, plug-in and program under the given folders the precompiled headers
# that fit it.
function(lumicade_precompile_headers)
    if(NOT LUMICADE_PCH)
        return()
    endif()
    lumicade_targets_under(targets ${ARGN})
    foreach(t ${targets})
        lumicade_pch_kind(${t} kind)
        if(kind)
            lumicade_pch_host(${kind} host)
            set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
        endif()
    endforeach()
endfunction()
