# Small helpers so that every folder's CMakeLists.txt is a few lines.

macro(murvi_find_dependencies)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(ICU REQUIRED COMPONENTS uc i18n)
  # Calendar arithmetic and the reader of a zone file's closing rule (headers only).
  find_package(date REQUIRED)
  find_package(OpenSSL REQUIRED)
  find_package(GTest REQUIRED)
  if(MURVI_BENCHMARKS)
    find_package(benchmark REQUIRED)
  endif()
  # The app's allocator (murvi_app_allocator below); the sanitizers bring their own.
  if(NOT MURVI_SANITIZE AND NOT MURVI_FUZZ)
    pkg_check_modules(TCMALLOC_MINIMAL REQUIRED IMPORTED_TARGET libtcmalloc_minimal)
  endif()
  murvi_app_allocator()
endmacro()

# A frame of the app makes and frees some ten thousand small blocks (nodes, their ids, their
# properties and modifiers), and a long list frees them all at once. The C library's allocator
# keeps seven freed blocks of a size for a thread; the rest take its slow paths and merges,
# which were a third of a frame's instructions. A thread-caching allocator keeps them on
# per-thread lists instead. The app links it, and so do the benchmarks that time the app's
# frames in their own process, so they measure the allocator the app runs with. The
# extensions keep the C library's: each lives for one callback and its memory is measured
# against bare SQLite's.
function(murvi_app_allocator)
  add_library(murvi_app_allocator INTERFACE)
  if(TARGET PkgConfig::TCMALLOC_MINIMAL)
    target_link_libraries(murvi_app_allocator INTERFACE PkgConfig::TCMALLOC_MINIMAL)
  endif()
endfunction()

# The linker for the large test executables and the short-lived programs: lld links a test in
# a fraction of the time, which is most of rebuilding one after a one-file change, and it loads
# a shared library only for the sections a program keeps.
find_program(MURVI_LLD NAMES ld.lld)

# Libraries are thin archives: they name their objects instead of copying them, so a one-file
# change rewrites a few hundred bytes of index, not the whole library (47 MB for the interface
# layer, two seconds of every rebuild of its tests). The linker reads the objects in place.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qc --thin <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> q --thin <TARGET> <LINK_FLAGS> <OBJECTS>")

# Units of one folder compile together in batches: each batch parses the standard library, the
# JSON library and the folder's headers once, and instantiates the templates they share once,
# which is most of a unit's cost. A batch is rebuilt when any of its files changes, so batches
# stay small; MURVI_UNITY_BUILD=OFF builds one unit per file.
function(murvi_batch_units target batch_size)
  if(MURVI_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${batch_size})
  endif()
endfunction()

# A program takes a whole object out of a library even for one function of it, and a library's
# batch joins several units' objects: a short-lived program would carry, and load the shared
# libraries of, units it never calls. Each function and datum of a batched library gets its own
# section, and those programs keep only the sections they reach (murvi_short_lived_program),
# linked by lld, which leaves out a shared library that only dropped sections called. Without
# lld, libraries are not batched. Nor are they under the sanitizers: GCC's address sanitizer
# registers every global of a unit from one constructor, which keeps all of a batch's globals,
# and what they reach (ICU among it), in every program that links any part of the batch.
if(MURVI_UNITY_BUILD AND MURVI_LLD AND NOT MURVI_SANITIZE)
  set(MURVI_BATCH_LIBRARIES ON)
else()
  set(MURVI_BATCH_LIBRARIES OFF)
endif()

# A folder's headers read once into a precompiled header that every unit of the folder starts
# from (PRECOMPILE below). Such a target compiles without the compiler cache: the cache hands
# back a precompiled header made from an older text of the headers (seen after a header edit
# and a move between branches), and every unit of the folder then fails to compile.
function(murvi_precompile target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "")
endfunction()

# murvi_library(<target> [BATCH <units>] [PRECOMPILE <headers>...] [DEPS <targets>...])
# A static library from every .cpp in the calling folder (not recursive). Includes are
# written from the repository root: #include "platform/foundation/date.h". BATCH overrides
# MURVI_LIBRARY_BATCH for a folder whose units are each heavy enough to edit one at a time.
# PRECOMPILE names headers (<platform/ui/view.h>) nearly every unit of the folder includes:
# they are parsed once for the folder instead of once per unit, which is most of a small
# unit's compile when they bring in the JSON library and the standard containers.
function(murvi_library target)
  cmake_parse_arguments(ARG "" "BATCH" "DEPS;PRECOMPILE" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH ${MURVI_LIBRARY_BATCH})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    # A folder still being started (headers only so far) must not stop everyone's configure.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(MURVI_BATCH_LIBRARIES)
    murvi_batch_units(${target} ${ARG_BATCH})
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  if(ARG_PRECOMPILE)
    murvi_precompile(${target} ${ARG_PRECOMPILE})
  endif()
  # A program links only the objects of a library it uses: a unit calling ICU stays on its own,
  # so that a batch never brings ICU into the extensions, which must not load it. So does a unit
  # of the standard streams, whose start-up (the streams and their locale, 45,000 instructions
  # and a dozen pages) would otherwise run in every extension that links one of its neighbours.
  foreach(source IN LISTS sources)
    file(STRINGS ${source} apart REGEX "#include <(unicode/|iostream>)" LIMIT_COUNT 1)
    if(apart)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# murvi_executable(<name> [DEPS <targets>...]): main.cpp of the calling folder.
function(murvi_executable name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    return()
  endif()
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# murvi_short_lived_program(<name>): an extension the system starts for one callback and that
# exits at once, where the loader's work and the pages it touches are much of its cost. SQLite,
# the C++ runtime and, where its archive is installed, the C library are linked in, not
# position independent: one file to map and nothing to relocate. No ICU is linked or loaded.
# The SQLite archive comes first, so the shared copy further down the line is left unused.
# Sections nothing calls are left out (0.5 MB of the monitor's code, 0.3 MB resident).
# ORDER names a file of the functions one run calls (written by scripts/link-order): they are
# laid out side by side, so a run touches a few pages of code instead of one here and there
# across the whole program, each a page fault and a TLB miss. A name no longer in the program
# is passed over, so a stale list costs speed, never a failed link.
function(murvi_short_lived_program name)
  cmake_parse_arguments(ARG "" "ORDER" "" ${ARGN})
  if(NOT TARGET ${name})
    return()
  endif()
  target_link_options(${name} PRIVATE -Wl,--as-needed -Wl,--gc-sections)
  if(MURVI_BATCH_LIBRARIES)
    # The file is written as an installer writes a program, not through a shared mapping: on
    # this kernel a program whose pages were written through one starts up to a millisecond
    # slower for as long as they stay cached, which is longer than any benchmark runs.
    target_link_options(${name} PRIVATE -fuse-ld=lld -Wl,--no-mmap-output-file)
    if(ARG_ORDER)
      set(order ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ORDER})
      target_link_options(${name} PRIVATE -Wl,--symbol-ordering-file=${order}
                          -Wl,--no-warn-symbol-ordering)
      set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${order})
    endif()
  endif()
  find_library(MURVI_SQLITE_STATIC NAMES libsqlite3.a)
  find_library(MURVI_LIBC_STATIC NAMES libc.a)
  # The sanitizers' runtimes need the shared C++ runtime.
  if(MURVI_SQLITE_STATIC AND NOT MURVI_SANITIZE AND NOT MURVI_FUZZ)
    target_link_libraries(${name} PRIVATE ${MURVI_SQLITE_STATIC} ${CMAKE_DL_LIBS} Threads::Threads)
    target_link_options(${name} PRIVATE -no-pie -static-libstdc++ -static-libgcc)
    # With the C library linked in too, no loader runs at all: the kernel maps one file and the
    # program starts, where the loader first opened, mapped, relocated and write-protected the
    # C and maths libraries. Only where lld links: GNU ld warns that SQLite names the loading of
    # shared libraries, which these programs never ask it for.
    if(MURVI_LIBC_STATIC AND MURVI_BATCH_LIBRARIES)
      target_link_options(${name} PRIVATE -static)
      set_target_properties(${name} PROPERTIES
                            CXX_LINKER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/static_link.sh)
    endif()
  endif()
endfunction()

# The test executables' build settings: the definitions their tests read, and the optimization
# they build with. Test bodies are mostly calls into the libraries, which keep -O2; at -O1 the
# test units, heavy with the framework's templates, compile in less time.
function(murvi_test_settings target)
  target_compile_definitions(${target} PRIVATE
    MURVI_BIN_DIR="${CMAKE_BINARY_DIR}/bin" MURVI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  murvi_batch_units(${target} ${MURVI_TEST_BATCH})
endfunction()

# murvi_tests([DEPS <targets>...] [NEEDS <executables>...])
# One GoogleTest executable from every *_test.cpp in the calling folder, named after the
# folder (tests/platform/foundation -> test_platform_foundation). NEEDS names programs a
# multi-process test spawns: they are built first, and MURVI_BIN_DIR points at them.
function(murvi_tests)
  cmake_parse_arguments(ARG "" "" "DEPS;NEEDS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" suffix ${rel})
  set(target test_${suffix})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  murvi_test_settings(${target})
  if(MURVI_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
  foreach(program IN LISTS ARG_NEEDS)
    if(TARGET ${program})
      add_dependencies(${target} ${program})
    endif()
  endforeach()
  include(GoogleTest)
  # Listing a binary's tests when ctest starts, not after every link: a link stays a link.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# murvi_benchmark(<name> <source> [APP] [DEPS <targets>...])
# APP: the benchmark times the app's own work in its process, with the app's allocator.
function(murvi_benchmark name source)
  cmake_parse_arguments(ARG "APP" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  if(ARG_APP)
    target_link_libraries(${name} PRIVATE murvi_app_allocator)
  endif()
  target_compile_definitions(${name} PRIVATE MURVI_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()
