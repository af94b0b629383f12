# A target's own headers as links under <build>/headers/<target>, by their paths below src/, and that
# folder as the target's public include folder instead of src/ itself: a target finds the headers of
# what it links and no others, so an include of a layer above it cannot resolve.
function(valdrin_header_tree target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(root "${CMAKE_BINARY_DIR}/headers/${target}")
    # Made afresh, so a header taken off the list is gone from the tree too.
    file(REMOVE_RECURSE "${root}")
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        if(path MATCHES "\\.h$")
            file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/src" "${path}")
            get_filename_component(folder "${root}/${relative}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(CREATE_LINK "${path}" "${root}/${relative}" SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# One layer of a library without QML: valdrin_layer(<target> SOURCES ... LINKS ...). It sees its own
# headers and those of the layers it links.
function(valdrin_layer target)
    cmake_parse_arguments(arg "" "" "SOURCES;LINKS" ${ARGN})
    qt_add_library(${target} STATIC ${arg_SOURCES})
    valdrin_header_tree(${target})
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
    valdrin_unity_build(${target})
endfunction()

# Each area of the client is one static library with its QML module "Valdrin.<Name>".
# Its QML plugin target is <target>plugin; src/app/qml_plugins.cpp imports them all. It and its users
# see only its own headers and those of what it links (valdrin_header_tree), not all of src/.
function(valdrin_module target)
    cmake_parse_arguments(arg "" "URI" "SOURCES;QML_FILES;RESOURCES;LINKS;DEPENDENCIES" ${ARGN})
    qt_add_library(${target} STATIC)
    set(qml_args)
    if(arg_QML_FILES)
        list(APPEND qml_args QML_FILES ${arg_QML_FILES})
    endif()
    if(arg_RESOURCES)
        list(APPEND qml_args RESOURCES ${arg_RESOURCES})
    endif()
    if(arg_DEPENDENCIES)
        list(APPEND qml_args IMPORTS ${arg_DEPENDENCIES})
    endif()
    string(REPLACE "." "/" module_path "${arg_URI}")
    qt_add_qml_module(${target}
        URI ${arg_URI}
        VERSION 1.0
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${module_path}
        SOURCES ${arg_SOURCES}
        ${qml_args}
    )
    valdrin_header_tree(${target})
    # The generated QML type registrations include headers by their bare file names.
    set(header_dirs)
    foreach(source IN LISTS arg_SOURCES)
        if(source MATCHES "\\.h$")
            get_filename_component(dir "${CMAKE_CURRENT_SOURCE_DIR}/${source}" DIRECTORY)
            list(APPEND header_dirs "${dir}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    target_include_directories(${target} PRIVATE ${header_dirs})
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
    valdrin_unity_build(${target})
endfunction()
