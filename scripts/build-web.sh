#!/usr/bin/env bash
# Builds the browser page into build-web/ (index.html, .js, .wasm, .data) with Debian's
# Emscripten. The libraries the game links (SDL2, SDL2_mixer, SDL2_ttf, freetype, Box2D, Bullet,
# nlohmann-json) are built from Debian's source packages into a prefix outside the repository;
# a stamp per library lets later runs skip what is already built. Idempotent and offline once
# the packages and sources are there.
#
#   scripts/build-web.sh            build what is missing, then the game
#   ORB_WEB_CACHE=DIR               where the sources, their builds and the prefix live
#                                   (default ~/.cache/orblify-web)
#   ORB_WEB_OUT=DIR                 where the page goes (default build-web/ of this checkout)
#   ORB_WEB_CMAKE_FLAGS="..."       more flags for the game's configure (e.g. -DORB_WEB_OPT=-Os)
#   ORB_WEB_FETCH_ONLY=1            stop once the sources are there
#   JOBS=N                          parallel jobs (default: all cores)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${ORB_WEB_CACHE:-$HOME/.cache/orblify-web}"
PREFIX="$CACHE/prefix"
SOURCES="$CACHE/src"
WORK="$CACHE/build"
OUT="${ORB_WEB_OUT:-$ROOT/build-web}"
JOBS="${JOBS:-$(nproc)}"
# Bumped whenever a library's build recipe changes, so its stamp no longer matches.
RECIPE=2

export NODE_PATH=/usr/share/nodejs
# Debian's emscripten ships its libc and libc++ prebuilt in a frozen cache: keep its default.
mkdir -p "$CACHE" "$PREFIX" "$SOURCES" "$WORK"

say() { echo "build-web: $*"; }
# One build at a time per cache: two checkouts building at once would rebuild each other's
# libraries under their feet.
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
  say "waiting for another build-web.sh using $CACHE"
  flock 9
fi

stamp_of() { echo "$PREFIX/.stamp-$1"; }
is_built() { [ -f "$(stamp_of "$1")" ] && [ "$(cat "$(stamp_of "$1")")" = "$2" ]; }

# --- Debian packages ---------------------------------------------------------------------
# Before the private apt configuration below exists: packages come from the system's lists.
bash "$ROOT/scripts/install-deps.sh" web

# The closure compiler is not in Debian's emscripten; npm's build of the version this
# Emscripten expects shrinks the JavaScript glue by half.
CLOSURE_DIR="$CACHE/closure"
CLOSURE_VERSION=20220104.0.0
if [ ! -x "$CLOSURE_DIR/node_modules/.bin/google-closure-compiler" ]; then
  say "installing google-closure-compiler@$CLOSURE_VERSION"
  mkdir -p "$CLOSURE_DIR"
  (cd "$CLOSURE_DIR" && npm install --silent --no-audit --no-fund --prefix . "google-closure-compiler@$CLOSURE_VERSION" >/dev/null) ||
    { say "google-closure-compiler@$CLOSURE_VERSION could not be installed (npm); without it the page's script doubles"; exit 1; }
fi
export EM_CLOSURE_COMPILER="$CLOSURE_DIR/node_modules/.bin/google-closure-compiler"

# --- Debian source packages, through a private apt configuration -------------------------
# The system's own apt setup is left alone: a configuration of our own lists the same archives
# as deb-src and keeps its lists and cache under $CACHE.
APT_DIR="$CACHE/apt"
fetch_sources() {
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/prefs.d"
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$APT_DIR/sources.list.d/debian.sources"
  : >"$APT_DIR/sources.list"
  cat >"$APT_DIR/apt.conf" <<EOF
Dir::Etc::SourceList "$APT_DIR/sources.list";
Dir::Etc::SourceParts "$APT_DIR/sources.list.d";
Dir::Etc::Preferences "$APT_DIR/preferences";
Dir::Etc::PreferencesParts "$APT_DIR/prefs.d";
Dir::State::Lists "$APT_DIR/lists";
Dir::Cache "$APT_DIR/cache";
APT::Sandbox::User "root";
EOF
  : >"$APT_DIR/preferences"
  export APT_CONFIG="$APT_DIR/apt.conf"
  if [ ! -f "$APT_DIR/.updated" ]; then
    say "reading Debian's source lists"
    apt-get update -qq
    touch "$APT_DIR/.updated"
  fi
}

# Unpacks Debian source package $1 (from the release suite: security updates of some sources
# are not served) into $SOURCES/$1 once.
SOURCE_SUITE=bookworm
unpack_source() {
  local pkg="$1" dir="$SOURCES/$1"
  [ -f "$dir/.unpacked" ] && return 0
  [ -n "${APT_CONFIG:-}" ] || fetch_sources
  say "fetching source of $pkg"
  local dl="$SOURCES/.download-$pkg"
  rm -rf "$dl" "$dir"
  mkdir -p "$dl"
  # Lists read long ago can name files the archive no longer serves: read them again once.
  if ! (cd "$dl" && apt-get source --download-only -qq "$pkg/$SOURCE_SUITE" >/dev/null 2>&1); then
    apt-get update -qq
    (cd "$dl" && apt-get source --download-only -qq "$pkg/$SOURCE_SUITE" >/dev/null)
  fi
  local dsc
  dsc="$(ls "$dl"/*.dsc | head -n 1)"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  rm -rf "$dl" "$SOURCES"/*.orig*.tar.*
  touch "$dir/.unpacked"
}

# --- Libraries -----------------------------------------------------------------------------
# Builds CMake project $1 at optimisation level $2 from source dir $3 with the flags that
# follow, into the prefix. The physics, which runs every frame, is built for speed; the rest
# for size.
cmake_lib() {
  local name="$1" opt="$2" src="$3"
  shift 3
  local key="$RECIPE $(basename "$src") $*"
  [ "$opt" = -Os ] || key+=" $opt"
  if is_built "$name" "$key"; then return 0; fi
  say "building $name"
  local bdir="$WORK/$name"
  rm -rf "$bdir"
  # CMAKE_SEED: a file of configure-check results loaded first (-C), which changes no result.
  emcmake cmake ${CMAKE_SEED:+-C "$CMAKE_SEED"} -S "$src" -B "$bdir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_C_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" \
    "$@" >"$bdir.log" 2>&1 || { tail -n 40 "$bdir.log"; return 1; }
  cmake --build "$bdir" -j "$JOBS" >>"$bdir.log" 2>&1 || { tail -n 40 "$bdir.log"; return 1; }
  cmake --install "$bdir" >>"$bdir.log" 2>&1 || { tail -n 40 "$bdir.log"; return 1; }
  echo "$key" >"$(stamp_of "$name")"
}

# The page needs video (WebGL through the GLES2 renderer), events, timers, audio and the
# filesystem; joysticks, haptics, sensors (the page reads device motion itself), power, locale,
# system iconv (its tables weigh 130 KB), YUV, RLE and the software renderer stay out.
SDL2_FLAGS="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_VIDEO_RENDER_SW=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_A=0 -DSDL_HAVE_BLIT_N=0 -DSDL_HAVE_BLIT_N_RGB565=0"
# SDL2's configure runs ~160 checks one after the other, each a compile and link through emcc:
# about 3 minutes, the longest step of a fresh build. Their results for this emscripten and this
# SDL2 source are kept in scripts/web-sdl2-checks.cmake and loaded first; for any other pair the
# checks run and their results are written to $CACHE/sdl2-checks.cmake (copy it over the kept
# file to keep them).
SDL2_CHECKS="$ROOT/scripts/web-sdl2-checks.cmake"
sdl2_checks_key() { echo "# $(emcc --version | head -n 1) / $(head -n 1 "$SOURCES/libsdl2/debian/changelog")"; }
build_sdl2() {
  unpack_source libsdl2
  local seed=""
  [ -f "$SDL2_CHECKS" ] && [ "$(head -n 1 "$SDL2_CHECKS")" = "$(sdl2_checks_key)" ] && seed="$SDL2_CHECKS"
  CMAKE_SEED="$seed" cmake_lib sdl2 -Os "$SOURCES/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_DUMMYVIDEO=OFF -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_SYSTEM_ICONV=OFF \
    -DCMAKE_C_FLAGS="$SDL2_FLAGS"
  if [ -z "$seed" ] && [ -f "$WORK/sdl2/CMakeCache.txt" ]; then
    { sdl2_checks_key
      grep -E '^(HAVE_|LIBC_|STDC_HEADERS)[A-Za-z0-9_]*:INTERNAL=' "$WORK/sdl2/CMakeCache.txt" |
        sed -E 's/^([^:]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
    } >"$CACHE/sdl2-checks.cmake"
  fi
}
# TrueType outlines only: the game draws DejaVu Sans, anti-aliased, hinted by the TrueType
# interpreter (without the auto-fitter, light hinting falls back to it). The other font formats,
# renderers, glyph-name tables, compressed and variable fonts stay out.
FREETYPE_MODULES='FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )'
FREETYPE_OFF="FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_POSTSCRIPT_NAMES
FT_CONFIG_OPTION_ADOBE_GLYPH_LIST TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF
FT_CONFIG_OPTION_SVG FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_INCREMENTAL
FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_SUBPIXEL_RENDERING
TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_EMBEDDED_BITMAPS"
build_freetype() {
  unpack_source freetype
  local config="$SOURCES/freetype/include/freetype/config"
  [ "$(cat "$config/ftmodule.h")" = "$FREETYPE_MODULES" ] || echo "$FREETYPE_MODULES" >"$config/ftmodule.h"
  local option
  for option in $FREETYPE_OFF; do
    sed -i "s|^#define $option\b|/* #define $option (off for the web page) */|" "$config/ftoption.h"
  done
  cmake_lib freetype -Os "$SOURCES/freetype" -DWEB_CONFIG="$(echo "$FREETYPE_MODULES $FREETYPE_OFF" | md5sum | cut -c1-8)" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_box2d() {
  unpack_source box2d
  cmake_lib box2d -O2 "$SOURCES/box2d" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_bullet() {
  unpack_source bullet
  cmake_lib bullet -O2 "$SOURCES/bullet" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DBULLET2_MULTITHREADING=OFF -DBUILD_CPU_DEMOS=OFF -DINSTALL_LIBS=ON \
    -DINSTALL_CMAKE_FILES=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
build_json() {
  unpack_source nlohmann-json3
  cmake_lib nlohmann-json -Os "$SOURCES/nlohmann-json3" -DJSON_BuildTests=OFF -DJSON_Install=ON
}
build_ttf() {
  unpack_source libsdl2-ttf
  cmake_lib sdl2-ttf -Os "$SOURCES/libsdl2-ttf" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
}
build_mixer() {
  unpack_source libsdl2-mixer
  cmake_lib sdl2-mixer -Os "$SOURCES/libsdl2-mixer" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_OPUS=OFF
}

fetch_sources
# Sources first (serial: one apt download at a time), then the builds: SDL2 and what does not
# need it side by side, then the SDL add-ons.
for pkg in libsdl2 freetype box2d bullet nlohmann-json3 libsdl2-ttf libsdl2-mixer; do unpack_source "$pkg"; done
[ "${ORB_WEB_FETCH_ONLY:-}" = 1 ] && exit 0

pids=()
build_sdl2 & pids+=($!)
(build_freetype && build_box2d && build_json && build_bullet) & pids+=($!)
for pid in "${pids[@]}"; do wait "$pid"; done
build_ttf
build_mixer

# --- The game ---------------------------------------------------------------------------
# Files the page needs that are made at build time: icons, the font subset.
FONT_DIR="$OUT/fonts-subset"
mkdir -p "$OUT" "$FONT_DIR"
bash "$ROOT/web/build-assets.sh" "$OUT" "$FONT_DIR"
say "building the game into $OUT"
mkdir -p "$OUT"
emcmake cmake -S "$ROOT" -B "$OUT" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DORB_WEB_FONT_DIR="$FONT_DIR" ${ORB_WEB_CMAKE_FLAGS:-} >"$OUT/configure.log" 2>&1 ||
  { tail -n 40 "$OUT/configure.log"; exit 1; }
cmake --build "$OUT" -j "$JOBS"

# What a phone downloads: the compressed copies the page step wrote beside each file.
total_gz=0
total_br=0
for f in index.wasm index.js index.data index.html; do
  [ -f "$OUT/$f" ] || { say "$f was not built"; exit 1; }
  for copy in "$OUT/$f.gz" "$OUT/$f.br"; do [ -f "$copy" ] || { say "$(basename "$copy") was not written"; exit 1; }; done
  raw=$(stat -c %s "$OUT/$f")
  gz=$(stat -c %s "$OUT/$f.gz")
  br=$(stat -c %s "$OUT/$f.br")
  [ "$f" = index.html ] || { total_gz=$((total_gz + gz)); total_br=$((total_br + br)); }
  printf 'build-web: %-11s %9d bytes, %8d gzip, %8d brotli\n' "$f" "$raw" "$gz" "$br"
done
say "wasm + js + data: $total_gz bytes gzip, $total_br brotli (budget 1200000)"
say "page ready in $OUT (make serve-web)"
