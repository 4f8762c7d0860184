# The web build (preset `web`): WebAssembly + WebGL2 through emscripten, with the libraries of
# tools/web/deps.sh in NF_WEB_DEPS. It defines the same targets the desktop build finds as
# packages, so module files name one set of libraries; what differs is chosen here:
#   NF_GL_LIBRARY    the GL loader (desktop) or the browser's WebGL2 as GLES 3.0 (web)
#   NF_HTTP_LIBRARY  libcurl (desktop) or the browser's fetch (web)
# The sources tell the web build by __EMSCRIPTEN__. No threads: a threaded build needs a second
# build of the libraries and cross-origin isolation headers on every server that serves the page.

if(NOT NF_WEB_DEPS)
  set(NF_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps)
endif()
foreach(file sdl2/lib/libSDL2.a bullet/lib/libBulletDynamics.a gtest/lib/libgtest.a
             include/nlohmann include/glm include/fmt include/spdlog include/stb)
  if(NOT EXISTS ${NF_WEB_DEPS}/${file})
    message(FATAL_ERROR "web build: ${NF_WEB_DEPS}/${file} is missing; run tools/web/deps.sh "
                        "(./nightfare.sh web does it)")
  endif()
endforeach()

# Debian's header-only libraries through a folder of links: the system include root itself
# would put the desktop C library's headers before the web ones.
include_directories(SYSTEM ${NF_WEB_DEPS}/include)

# Flags both steps need: C++20 coroutines lower to tail calls; exceptions are WebAssembly's own.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-unknown-warning-option)
add_link_options(-mtail-call -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Debian's emcc runs its JavaScript optimiser under node, which needs Debian's node modules:
# every link gets NODE_PATH, however the build is started.
set(NF_NODE_PATH /usr/share/nodejs CACHE PATH "Debian's node module folder, for emcc")
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${NF_NODE_PATH})

function(_nf_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
endfunction()

# No threads in the web build: code that starts one has a single-threaded path under NF_WEB.
_nf_web_interface(Threads::Threads)

_nf_web_interface(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
_nf_web_interface(spdlog::spdlog)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL=1)
_nf_web_interface(nlohmann_json::nlohmann_json)
_nf_web_interface(glm::glm)

# Our SDL2, by explicit path: emscripten's own SDL2 package file maps to a port it would
# download, and without this include folder first <SDL.h> resolves to its SDL 1 header.
add_library(SDL2::SDL2 STATIC IMPORTED GLOBAL)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${NF_WEB_DEPS}/sdl2/lib/libSDL2.a)
target_include_directories(SDL2::SDL2 BEFORE INTERFACE ${NF_WEB_DEPS}/sdl2/include/SDL2
                                                        ${NF_WEB_DEPS}/sdl2/include)

set(BULLET_INCLUDE_DIRS ${NF_WEB_DEPS}/bullet/include/bullet)
set(BULLET_LIBRARIES ${NF_WEB_DEPS}/bullet/lib/libBulletDynamics.a
                     ${NF_WEB_DEPS}/bullet/lib/libBulletCollision.a
                     ${NF_WEB_DEPS}/bullet/lib/libLinearMath.a)

foreach(lib gtest gmock gtest_main gmock_main)
  add_library(GTest::${lib} STATIC IMPORTED GLOBAL)
  set_target_properties(GTest::${lib} PROPERTIES IMPORTED_LOCATION ${NF_WEB_DEPS}/gtest/lib/lib${lib}.a)
  target_include_directories(GTest::${lib} INTERFACE ${NF_WEB_DEPS}/gtest/include)
endforeach()
target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)
target_link_libraries(GTest::gmock INTERFACE GTest::gtest)

# WebGL2 as GLES 3.0: <GLES3/gl3.h>, shaders with the "300 es" header.
_nf_web_interface(nf::web_gles)
target_link_options(nf::web_gles INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(NF_GL_LIBRARY nf::web_gles)
# HTTP through the browser's fetch.
_nf_web_interface(nf::web_fetch)
target_link_options(nf::web_fetch INTERFACE -sFETCH=1)
set(NF_HTTP_LIBRARY nf::web_fetch)

# Desktop tools: defined (tests that are left out still name them) but never built.
set(NF_WEB_NOT_BUILT
    apps/nightfare-content-check  # a command-line tool
    apps/nightfare-ui-shots       # pictures from a desktop window
    apps/ui_gallery)              # a desktop window
# What the web build leaves out (nf_add_child_dirs skips these folders): tests that start
# processes, open a real window, or talk to loopback HTTP servers.
set(NF_WEB_LEFT_OUT
    tests/apps                    # start the game's and the tool's processes
    tests/tools                   # nightfare.sh itself
    tests/e2e/play                # start the game's process
    tests/e2e/visual              # a window under a virtual display
    tests/e2e/ui_visual
    tests/engine/render/gl
    tests/engine/ui/window
    tests/game/services/analytics      # loopback HTTP servers
    tests/game/services/remote_config
    tests/game/frame)  # counts heap allocations, which libc++ makes where libstdc++ does not

# Test binaries run under node (CMAKE_CROSSCOMPILING_EMULATOR) with the host's file system, so
# the content folder and temporary folders are the same paths as in the desktop build.
set(NF_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# pkg-config would report the desktop's libraries (the optional debug overlay's among them).
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_BINARY_DIR}/no-pkg-config)
set(ENV{PKG_CONFIG_PATH} "")
