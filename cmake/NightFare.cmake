# Helpers shared by every module of the project.

# nf_warnings(target): our code builds with warnings as errors.
# -Wnull-dereference and -Wrestrict stay off: at -O3 g++ 12 reports them inside the standard
# library and on checked pointers (false positives), which would break only the release build.
function(nf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wimplicit-fallthrough -Wno-restrict -Werror)
endfunction()

# nf_module(NAME SOURCES... DEPS ...): one library target per module.
# The module's folder is the include root's child, so code includes "engine/core/clock.h".
function(nf_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  nf_warnings(${name})
endfunction()

# nf_test(NAME SOURCES... DEPS ... [LABELS ...] [TIMEOUT seconds]): a GoogleTest executable
# registered with CTest, one CTest test per test case, each limited to TIMEOUT (default 120 s).
function(nf_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Sanitizer builds run several times slower; their presets scale every limit.
  if(NF_TEST_TIMEOUT_SCALE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${NF_TEST_TIMEOUT_SCALE}")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE NF_CONTENT_DIR="${NF_CONTENT_DIR}")
  nf_warnings(${name})
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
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
# so modules can be added without editing a shared list. The build re-runs the configuration
# when such a folder appears (or goes). Order-independent target references are resolved at
# generate time.
macro(nf_add_child_dirs)
  file(GLOB _nf_children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _nf_children)
  foreach(_nf_child IN LISTS _nf_children)
    get_filename_component(_nf_child_dir ${_nf_child} DIRECTORY)
    add_subdirectory(${_nf_child_dir})
  endforeach()
endmacro()
