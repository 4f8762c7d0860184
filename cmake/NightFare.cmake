# Helpers shared by every module of the project.

# nf_warnings(target): our code builds with warnings as errors.
# -Wnull-dereference and -Wrestrict stay off: at -O3 g++ 12 reports them inside the standard
# library and on checked pointers (false positives), which would break only the release build.
function(nf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wimplicit-fallthrough -Wno-restrict -Werror)
endfunction()

# Batched builds: a target with several sources compiles them in batches of NF_BATCH_SIZE files,
# each batch one translation unit (a clean build takes about half the time: the shared headers
# are parsed and their templates compiled once per batch). The files of a batch share one
# scope, so two of them defining the same name in an anonymous namespace (or a static
# function) clash: rename one, or give the target NO_BATCH. Build with -DNF_BATCH_BUILD=OFF to
# check that every file includes what it uses.
if(NF_WEB)
  option(NF_BATCH_BUILD "Compile each target's sources in batches" OFF)
else()
  option(NF_BATCH_BUILD "Compile each target's sources in batches" ON)
endif()
set(NF_BATCH_SIZE 8 CACHE STRING "Sources per batch")

function(nf_batching target no_batch)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(NF_BATCH_BUILD AND NOT no_batch AND count GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${NF_BATCH_SIZE})
    # Every source is an included file in a batch: g++ then reports a class (or a coroutine's
    # frame) holding a type of the source's anonymous namespace, as it would in a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  else()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
endfunction()

# nf_module(NAME SOURCES... DEPS ... [NO_BATCH]): one library target per module.
# The module's folder is the include root's child, so code includes "engine/core/clock.h".
function(nf_module name)
  cmake_parse_arguments(M "NO_BATCH" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  nf_warnings(${name})
  nf_batching(${name} "${M_NO_BATCH}")
endfunction()

# nf_test(NAME SOURCES... DEPS ... [LABELS ...] [TIMEOUT seconds] [NO_BATCH]): a GoogleTest
# executable registered with CTest, one CTest test per test case, each limited to TIMEOUT
# (default 120 s).
function(nf_test name)
  cmake_parse_arguments(T "NO_BATCH" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Sanitizer builds run several times slower; their presets scale every limit.
  if(NF_TEST_TIMEOUT_SCALE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${NF_TEST_TIMEOUT_SCALE}")
  endif()
  # The web build runs each test binary under node as one CTest test; tests that need a window
  # stay defined (for the lines that follow them) but are neither built nor run.
  set(web_skip OFF)
  if(NF_WEB AND ("visual" IN_LIST T_LABELS OR "window" IN_LIST T_LABELS))
    set(web_skip ON)
  endif()
  if(web_skip)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  else()
    add_executable(${name} ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE NF_CONTENT_DIR="${NF_CONTENT_DIR}")
  nf_warnings(${name})
  nf_batching(${name} "${T_NO_BATCH}")
  if(NF_WEB)
    if(NOT web_skip)
      target_link_options(${name} PRIVATE ${NF_WEB_TEST_LINK_OPTIONS})
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "web;${T_LABELS}")
    endif()
    return()
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    # Test discovery keeps one value per property (a second label would be read as a property
    # name), so several labels travel as one "a,b" label; `ctest -L` matches it by search.
    string(REPLACE ";" "," labels "${T_LABELS}")
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# nf_bench(NAME SOURCES... DEPS ...): a Google Benchmark executable in build/<preset>/bench.
function(nf_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE NF_CONTENT_DIR="${NF_CONTENT_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  nf_warnings(${name})
endfunction()

# nf_add_child_dirs(): adds every direct child folder that has a CMakeLists.txt, in name order,
# so modules can be added without editing a shared list (the web build skips NF_WEB_LEFT_OUT
# and does not build NF_WEB_NOT_BUILT, see Web.cmake). The build re-runs the configuration when such a folder appears (or goes).
# Order-independent target references are resolved at generate time.
macro(nf_add_child_dirs)
  file(GLOB _nf_children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _nf_children)
  foreach(_nf_child IN LISTS _nf_children)
    get_filename_component(_nf_child_dir ${_nf_child} DIRECTORY)
    file(RELATIVE_PATH _nf_child_path ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${_nf_child_dir})
    if(NF_WEB AND _nf_child_path IN_LIST NF_WEB_LEFT_OUT)
      continue()
    elseif(NF_WEB AND _nf_child_path IN_LIST NF_WEB_NOT_BUILT)
      add_subdirectory(${_nf_child_dir} EXCLUDE_FROM_ALL)
    else()
      add_subdirectory(${_nf_child_dir})
    endif()
  endforeach()
endmacro()

# Layering: every quoted "engine/..." or "game/..." include of a module's files must name a
# header of the module itself or of a module it links (directly, or through the public links of
# those). At the end of the configuration the module graph is written to
# build/<preset>/layering.cmake; the CTest test `layering` (cmake/check_layering.cmake) reads it
# and fails with file:line for every include outside the graph.
function(_nf_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _nf_collect_targets(${child} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_nf_public_closure target known out)
  set(result ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST known AND NOT link IN_LIST result)
        list(APPEND result ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(nf_write_layering)
  _nf_collect_targets(${CMAKE_SOURCE_DIR} all)
  set(modules)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    if((type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
       AND (dir MATCHES "^${CMAKE_SOURCE_DIR}/(engine|game)(/|$)"))
      list(APPEND modules ${target})
    endif()
  endforeach()
  set(text "set(NF_MODULES \"${modules}\")\n")
  # Folders that hold several modules: their files (sources, and headers of the same name)
  # belong to the module that builds them; the others to the folder's first module.
  set(files)
  set(owners)
  foreach(module IN LISTS modules)
    get_target_property(dir ${module} SOURCE_DIR)
    set(sharing 0)
    foreach(other IN LISTS modules)
      get_target_property(otherDir ${other} SOURCE_DIR)
      if(otherDir STREQUAL dir)
        math(EXPR sharing "${sharing} + 1")
      endif()
    endforeach()
    get_target_property(type ${module} TYPE)
    if(sharing GREATER 1 AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${module} SOURCES)
      foreach(source IN LISTS sources)
        get_filename_component(base ${source} NAME_WE)
        list(APPEND files "${dir}/${base}.cpp" "${dir}/${base}.h")
        list(APPEND owners ${module} ${module})
      endforeach()
    endif()
  endforeach()
  string(APPEND text "set(NF_FILES \"${files}\")\nset(NF_FILE_OWNERS \"${owners}\")\n")
  foreach(module IN LISTS modules)
    get_target_property(dir ${module} SOURCE_DIR)
    get_target_property(type ${module} TYPE)
    set(direct)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${module} LINK_LIBRARIES)
    endif()
    get_target_property(public ${module} INTERFACE_LINK_LIBRARIES)
    set(allowed ${module})
    foreach(link IN LISTS direct public)
      if(link IN_LIST modules)
        _nf_public_closure(${link} "${modules}" closure)
        list(APPEND allowed ${closure})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    string(APPEND text "set(NF_DIR_${module} \"${dir}\")\nset(NF_ALLOWED_${module} \"${allowed}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layering.cmake "${text}")
  add_test(NAME layering
           COMMAND ${CMAKE_COMMAND} -DNF_GRAPH=${CMAKE_BINARY_DIR}/layering.cmake
                   -DNF_ROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_layering.cmake)
  set_tests_properties(layering PROPERTIES LABELS "layering" TIMEOUT 120)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL nf_write_layering)
