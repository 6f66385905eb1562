#!/usr/bin/env bash
# Builds the C libraries the browser game links (zlib, libpng, libjpeg-turbo, FreeType, jansson) for
# WebAssembly from Debian's source packages, into a prefix that the emcmake build finds through
# CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH and pkg-config (EM_PKG_CONFIG_PATH).
#
#   scripts/web-deps.sh DIR     sources in DIR/src, builds in DIR/build, the prefix in DIR/prefix
#
# Each library is built once: a stamp in the prefix names the source version and this script's recipe,
# so a rerun with nothing changed takes a second. Source packages come through a private apt
# configuration with deb-src entries copied from the machine's own Debian entries; the system's apt
# sources are left as they are. Needs emscripten (emcc, emcmake, emar) and dpkg-dev on PATH.
set -euo pipefail

dir="${1:?usage: scripts/web-deps.sh DIR}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
src="$dir/src" bld="$dir/build" prefix="$dir/prefix" apt="$dir/apt"
mkdir -p "$src" "$bld" "$prefix/lib/pkgconfig" "$prefix/include" "$apt"
jobs="${WEB_JOBS:-$(nproc)}"
# The recipes' text names the build: change one, all rebuild.
recipe="$(sha1sum <"$0" | cut -c1-12)"
export NODE_PATH="${NODE_PATH:-$(dirname "$(dirname "$(dpkg -L node-acorn | grep '/acorn/package.json$' | head -1)")")}"

log() { echo "web-deps: $*" >&2; }

# --- source packages ---------------------------------------------------------------------------------
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources.list.d"
          -o Dir::State::Lists="$apt/lists" -o Dir::Cache::Archives="$apt/archives"
          -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)

setup_apt() {
  [ -f "$apt/lists/.ready" ] && return 0
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial" "$apt/cache"
  local out="$apt/sources.list.d/deb-src.sources" found=0
  : >"$out"
  # The machine's own Debian entries, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
    found=1
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/sources.list.d/deb-src.list"
    found=1
  fi
  [ "$found" = 1 ] || { echo "web-deps: no Debian apt entries to copy deb-src from" >&2; exit 1; }
  log "fetching Debian's source indexes"
  apt-get "${apt_opts[@]}" -qq update
  touch "$apt/lists/.ready"
}

# fetch PACKAGE: unpacks the Debian source of PACKAGE into $src/PACKAGE (once) and prints its version.
fetch() {
  local pkg="$1" have
  if [ -f "$src/$pkg.version" ] && [ -d "$src/$pkg" ]; then
    cat "$src/$pkg.version"
    return 0
  fi
  setup_apt
  rm -rf "$src/$pkg" "$src/$pkg.tmp"
  mkdir -p "$src/$pkg.tmp"
  # The newest version first; a version whose files the archive no longer serves (a security update that
  # moved on) falls back to the next one listed.
  local v ok=0
  for v in "" $(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p'); do
    local spec="$pkg"
    [ -n "$v" ] && spec="$pkg=$v"
    if (cd "$src/$pkg.tmp" && apt-get "${apt_opts[@]}" -qq source "$spec" >>"$src/$pkg.log" 2>&1); then
      ok=1
      break
    fi
    rm -rf "${src:?}/$pkg.tmp" && mkdir -p "$src/$pkg.tmp"
  done
  [ "$ok" = 1 ] || { echo "web-deps: cannot get the source of $pkg (see $src/$pkg.log)" >&2; exit 1; }
  have="$(find "$src/$pkg.tmp" -maxdepth 1 -mindepth 1 -type d | head -1)"
  mv "$have" "$src/$pkg"
  sed -n 's/^Version: //p' "$src/$pkg.tmp"/*.dsc | head -1 >"$src/$pkg.version"
  rm -rf "$src/$pkg.tmp"
  cat "$src/$pkg.version"
}

# built NAME VERSION: true when NAME was built from VERSION with this recipe.
built() { [ "$(cat "$prefix/.stamp-$1" 2>/dev/null)" = "$2 $recipe" ]; }
stamp() { echo "$2 $recipe" >"$prefix/.stamp-$1"; }

emcmake_build() {  # emcmake_build NAME SOURCE-DIR [cmake args...]
  local name="$1" source="$2"
  shift 2
  rm -rf "$bld/$name"
  emcmake cmake -S "$source" -B "$bld/$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=node -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "$@" >"$bld/$name.configure.log" 2>&1 || { tail -30 "$bld/$name.configure.log" >&2; exit 1; }
  cmake --build "$bld/$name" -j"$jobs" >"$bld/$name.build.log" 2>&1 || { tail -30 "$bld/$name.build.log" >&2; exit 1; }
  cmake --install "$bld/$name" >"$bld/$name.install.log" 2>&1 || { tail -30 "$bld/$name.install.log" >&2; exit 1; }
}

# --- zlib: its CMake project wants a Windows resource file the Debian tarball drops; the sources are plain.
v="$(fetch zlib)"
if ! built zlib "$v"; then
  log "zlib $v"
  rm -rf "$bld/zlib" && mkdir -p "$bld/zlib"
  cp "$src/zlib/zconf.h.in" "$bld/zlib/zconf.h"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$bld/zlib" -I"$src/zlib" -c "$src/zlib/$f.c" \
      -o "$bld/zlib/$f.o" &
  done
  for job in $(jobs -p); do wait "$job" || { echo "web-deps: zlib does not compile" >&2; exit 1; }; done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "$bld/zlib"/*.o
  cp "$src/zlib/zlib.h" "$bld/zlib/zconf.h" "$prefix/include/"
  zver="$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib/zlib.h")"
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $zver
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
  stamp zlib "$v"
fi
zlib_args=(-DZLIB_ROOT="$prefix" -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

# --- libpng
v="$(fetch libpng1.6)"
if ! built libpng "$v"; then
  log "libpng $v"
  emcmake_build libpng "$src/libpng1.6" "${zlib_args[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
  stamp libpng "$v"
fi

# --- libjpeg-turbo (its SIMD is x86/ARM assembly; the C paths serve WebAssembly). CMake's type-size probe
# misreads WebAssembly objects, so the two sizes it asks for are given (wasm32: both 4 bytes).
v="$(fetch libjpeg-turbo)"
if ! built libjpeg "$v"; then
  log "libjpeg-turbo $v"
  emcmake_build libjpeg "$src/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DWITH_TOOLS=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
    -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
  stamp libjpeg "$v"
fi

# --- FreeType (TrueType/OpenType; gzip-compressed fonts through the zlib above: left without a zlib it
# compiles its own copy, whose symbols then clash with zlib's)
v="$(fetch freetype)"
if ! built freetype "$v"; then
  log "FreeType $v"
  emcmake_build freetype "$src/freetype" "${zlib_args[@]}" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_LIBDIR=lib
  stamp freetype "$v"
fi

# --- jansson
v="$(fetch jansson)"
if ! built jansson "$v"; then
  log "jansson $v"
  emcmake_build jansson "$src/jansson" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
    -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_BUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_LIBDIR=lib
  stamp jansson "$v"
fi

log "ready in $prefix"
