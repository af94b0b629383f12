# What keeps a cold build of the tree cheap, and lets a second checkout of the same commit in another
# folder take every object from the compiler cache.

# The cache sees paths relative to the source root and not the build folder's own path, so two clones
# share their entries.
option(VALDRIN_COMPILER_CACHE "Build through ccache when it is installed" ON)
find_program(VALDRIN_CCACHE ccache)
if(VALDRIN_COMPILER_CACHE AND VALDRIN_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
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
