# Helpers shared by the folders of the tree.

# lumicade_library(<target> [QT] [SHARED]): a library made of every source file of the
# calling folder (not its subfolders), so that adding a file needs no edit here.
function(lumicade_library target)
    cmake_parse_arguments(ARG "QT;SHARED" "" "" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(ARG_SHARED)
        add_library(${target} SHARED ${srcs} ${hdrs})
    else()
        add_library(${target} STATIC ${srcs} ${hdrs})
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# lumicade_plugin(<Name> <sources...> [LIBS ...]): one PLC driver plug-in, loaded at run
# time from bin/PLC_DLLs/<Name>.so. Only the exports of the plug-in interface are visible.
function(lumicade_plugin name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        LIBRARY_OUTPUT_DIRECTORY ${LUMICADE_PLUGIN_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        AUTOMOC ON
        BUILD_RPATH "$ORIGIN/.."
        INSTALL_RPATH "$ORIGIN/..")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # The drivers of drivers/ are installed; a test's fixture plug-in is not.
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/drivers/" at)
    if(at EQUAL 0)
        install(TARGETS ${name} LIBRARY DESTINATION ${LUMICADE_INSTALL_DIR}/PLC_DLLs)
    endif()
endfunction()

# Adds every subfolder of the calling folder that has a CMakeLists.txt.
function(lumicade_add_subfolders)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# Writes the link graph of the libraries, plug-ins and programs under the given folders to
# <file>, three lines each: "<target>: <linked>;<linked>...", "folder <target>: <folder>" (where its
# CMakeLists.txt lies) and "sources <target>: <file>;<file>..." (its source files of this
# tree, generated ones left out), paths relative to the top folder. The layer check of the
# tests reads it.
function(lumicade_write_link_graph file)
    set(lines "")
    lumicade_targets_under(targets ${ARGN})
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type MATCHES "^((STATIC|SHARED|MODULE|INTERFACE)_LIBRARY|EXECUTABLE)$")
            get_target_property(linked ${t} LINK_LIBRARIES)
            if(type STREQUAL "INTERFACE_LIBRARY" OR NOT linked)
                get_target_property(linked ${t} INTERFACE_LINK_LIBRARIES)
            endif()
            if(NOT linked)
                set(linked "")
            endif()
            string(APPEND lines "${t}: ${linked}\n")
            get_target_property(folder ${t} SOURCE_DIR)
            cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
            lumicade_source_files(${t} files)
            string(APPEND lines "folder ${t}: ${folder}\nsources ${t}: ${files}\n")
        endif()
    endforeach()
    file(WRITE ${file} "${lines}")
endfunction()

# The targets made in the given folders and their subfolders, in <out>.
function(lumicade_targets_under out)
    set(all "")
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND pending ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND all ${targets})
    endwhile()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# The source files of <target> that lie in this tree, relative to the top folder, in <out>.
function(lumicade_source_files target out)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    # Interface sources are compiled into the targets that link the library, but are its own.
    get_target_property(srcs ${target} INTERFACE_SOURCES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} SOURCES)
        list(APPEND srcs ${own})
    endif()
    set(files "")
    foreach(src ${srcs})
        if(src MATCHES "^\\$<" OR src MATCHES "-NOTFOUND$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE full)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${full} NORMALIZE inside)
        if(inside AND EXISTS ${full})
            cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
            list(APPEND files ${full})
        endif()
    endforeach()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()
