# What keeps a cold build of the tree cheap, and lets a second checkout of the same commit in another
# folder take every object from the compiler cache.

# The cache sees paths relative to the source root and not the build folder's own path, so two clones
# share their entries. The tests' precompiled header is written just before its users compile and
# its defines are out of the cache's sight: without the sloppiness no test object would be cached.
option(VALDRIN_COMPILER_CACHE "Build through ccache when it is installed" ON)
find_program(VALDRIN_CCACHE ccache)
if(VALDRIN_COMPILER_CACHE AND VALDRIN_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${VALDRIN_CCACHE})
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Line tables keep backtraces and profiles readable at a fraction of full debug info's cost.
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
    add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

find_program(VALDRIN_LLD ld.lld)
if(VALDRIN_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# A library's sources compile in groups: the Qt and JSON headers are parsed once a group instead of
# once a file. The group files name their members by paths relative to themselves (CMake's own unity
# build writes absolute ones), so a clone in another folder still finds them in the compiler cache.
option(VALDRIN_UNITY_BUILD "Compile each library's sources in groups" ON)
set(VALDRIN_UNITY_GROUP_SIZE 8)
function(valdrin_unity_build target)
    if(NOT VALDRIN_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(unity_dir "${binary_dir}/${target}_unity")
    set(members)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        if(path MATCHES "\\.cpp$")
            list(APPEND members "${path}")
        endif()
    endforeach()
    list(LENGTH members count)
    set(group_files)
    set(index 0)
    while(index LESS count)
        math(EXPR group "${index} / ${VALDRIN_UNITY_GROUP_SIZE}")
        list(SUBLIST members ${index} ${VALDRIN_UNITY_GROUP_SIZE} group_members)
        set(text "")
        foreach(member IN LISTS group_members)
            file(RELATIVE_PATH relative "${unity_dir}" "${member}")
            string(APPEND text "#include \"${relative}\"\n")
        endforeach()
        set(group_file "${unity_dir}/group_${group}.cpp")
        # Written only when its text changes, so a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT "${group_file}" CONTENT "${text}")
        list(APPEND group_files "${group_file}")
        math(EXPR index "${index} + ${VALDRIN_UNITY_GROUP_SIZE}")
    endwhile()
    set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
    # GCC takes every member of a group for a header, and a coroutine's frame that holds a type of the
    # member's anonymous namespace for a type leaking out of one; built alone, each file is clean.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${group_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    target_sources(${target} PRIVATE ${group_files})
endfunction()
