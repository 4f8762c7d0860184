#!/usr/bin/env bash
# Builds the libraries of the web build into one cached folder (default build/web-deps):
#   sdl2/     SDL2, static, threads off (from Debian's libsdl2 source package)
#   bullet/   Bullet's collision, dynamics and linear-math libraries (Debian's bullet source)
#   gtest/    GoogleTest and GoogleMock (Debian's googletest sources in /usr/src)
#   include/  links to Debian's header-only libraries (nlohmann, glm, fmt, spdlog, stb)
# The source packages come through a private apt state inside the folder (a deb-src entry of
# the machine's own Debian suite, checked against Debian's archive key), so the machine's apt
# configuration is left alone and no root is needed. A stamp records what was built; a second
# run with the same script and versions does nothing.
#   tools/web/deps.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(realpath -m "${1:-$root/build/web-deps}")
mkdir -p "$out"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)

step() { echo "web deps: $*" >&2; }
fail() {
  echo "web deps: $*" >&2
  exit 1
}

# The versions: the source package of the suite the machine runs (Debian's candidate).
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "cannot tell the Debian suite (no VERSION_CODENAME in /etc/os-release)"
mirror=${NF_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${NF_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -r "$keyring" ] || fail "Debian's archive key $keyring is missing (package debian-archive-keyring)"

script_hash=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)
stamp=$out/deps.stamp
if [ -f "$stamp" ] && grep -qx "script $script_hash" "$stamp" &&
  [ -f "$out/sdl2/lib/libSDL2.a" ] && [ -f "$out/bullet/lib/libBulletDynamics.a" ] &&
  [ -f "$out/gtest/lib/libgtest.a" ]; then
  exit 0
fi

# Private apt state: only deb-src entries of this suite.
apt_dir=$out/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] $mirror $codename main
deb-src [signed-by=$keyring] $mirror $codename-updates main
deb-src [signed-by=$keyring] $security $codename-security main
EOF
apt_options=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=$(id -un)")
step "reading the source package lists of $codename"
apt-get "${apt_options[@]}" update >"$out/apt.log" 2>&1 ||
  { cat "$out/apt.log" >&2; fail "apt-get update failed for $apt_dir/sources.list"; }

source_version() {
  apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null |
    awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}
sdl_version=$(source_version libsdl2)
bullet_version=$(source_version bullet)
[ -n "$sdl_version" ] && [ -n "$bullet_version" ] ||
  fail "the source packages libsdl2 and bullet are not in $mirror $codename"

src=$out/src
mkdir -p "$src"
fetch_source() {
  local package=$1 version=$2 upstream dir
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir=$src/$package-$upstream
  if [ ! -d "$dir" ]; then
    step "fetching the $package $version source package"
    (cd "$src" && apt-get "${apt_options[@]}" source "$package=$version") >"$out/source-$package.log" 2>&1 ||
      { cat "$out/source-$package.log" >&2; fail "apt-get source $package=$version failed"; }
  fi
  echo "$dir"
}
sdl_src=$(fetch_source libsdl2 "$sdl_version")
bullet_src=$(fetch_source bullet "$bullet_version")

toolchain=$(dirname "$(realpath "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
[ -f "$toolchain" ] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
[ -f "$toolchain" ] || fail "emscripten's CMake toolchain file is missing"

# cmake_build NAME SOURCE [cmake options...]: configure, build and install into $out/NAME.
cmake_build() {
  local name=$1 source=$2
  shift 2
  local build=$out/build-$name log=$out/build-$name.log
  step "building $name (log: $log)"
  {
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out/$name" "$@" &&
      cmake --build "$build" -j "$jobs"
  } >"$log" 2>&1 || { tail -n 60 "$log" >&2; fail "$name failed to build (log: $log)"; }
}

# SDL2: the browser back-ends only, no threads (a threaded build needs cross-origin isolation
# on every server). Its configuration runs the compiler for every check: about two minutes.
if [ ! -f "$out/sdl2/lib/libSDL2.a" ] || ! grep -qx "sdl2 $sdl_version" "$stamp" 2>/dev/null; then
  rm -rf "$out/sdl2" "$out/build-sdl2"
  cmake_build sdl2 "$sdl_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
  cmake --install "$out/build-sdl2" >>"$out/build-sdl2.log" 2>&1 || fail "SDL2 failed to install"
fi

# Bullet: single precision like Debian's desktop library; only the three libraries we link.
if [ ! -f "$out/bullet/lib/libBulletDynamics.a" ] ||
  ! grep -qx "bullet $bullet_version" "$stamp" 2>/dev/null; then
  rm -rf "$out/bullet" "$out/build-bullet"
  step "building bullet (log: $out/build-bullet.log)"
  {
    cmake -S "$bullet_src" -B "$out/build-bullet" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
      -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
      -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
      -DCMAKE_CXX_FLAGS="-fwasm-exceptions" &&
      cmake --build "$out/build-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  } >"$out/build-bullet.log" 2>&1 ||
    { tail -n 60 "$out/build-bullet.log" >&2; fail "bullet failed to build"; }
  mkdir -p "$out/bullet/lib" "$out/bullet/include/bullet"
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$out/build-bullet/src" -name "lib$lib.a" | head -n 1)" "$out/bullet/lib/"
  done
  (cd "$bullet_src/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' -print0 |
    xargs -0 cp --parents -t "$out/bullet/include/bullet" &&
    cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$out/bullet/include/bullet/")
fi

# GoogleTest from the sources Debian ships, without threads, with the web build's exceptions.
gtest_src=/usr/src/googletest
[ -f "$gtest_src/CMakeLists.txt" ] || fail "$gtest_src is missing (package googletest)"
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
if [ ! -f "$out/gtest/lib/libgtest.a" ] || ! grep -qx "gtest $gtest_version" "$stamp" 2>/dev/null; then
  rm -rf "$out/gtest" "$out/build-gtest"
  cmake_build gtest "$gtest_src" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -DCMAKE_CXX_FLAGS="-fwasm-exceptions"
  cmake --install "$out/build-gtest" >>"$out/build-gtest.log" 2>&1 || fail "GoogleTest failed to install"
fi

# Header-only libraries: one link per library. The system include root itself must not be on
# the web compiler's path (its C library headers would shadow the web ones).
mkdir -p "$out/include"
for lib in nlohmann glm fmt spdlog stb; do
  [ -d "/usr/include/$lib" ] || fail "/usr/include/$lib is missing (see tools/web/packages.txt)"
  ln -sfn "/usr/include/$lib" "$out/include/$lib"
done

{
  echo "script $script_hash"
  echo "sdl2 $sdl_version"
  echo "bullet $bullet_version"
  echo "gtest $gtest_version"
} >"$stamp"
step "ready in $out (SDL2 $sdl_version, Bullet $bullet_version, GoogleTest $gtest_version)"
