# Each area of the client is one static library with its QML module "Valdrin.<Name>".
# Its QML plugin target is <target>plugin; src/app/qml_plugins.cpp imports them all.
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
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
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
