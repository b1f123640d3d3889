#!/usr/bin/env bash
# The one place that installs Debian packages. Every other script that needs a package asks
# for its group here. Non-interactive and idempotent: apt is only called when something is
# missing.
#   scripts/install-deps.sh [GROUP...]   install the groups (default: native)
#   scripts/install-deps.sh --list GROUP print the packages of a group, one a line
# Groups:
#   native   building, testing and benchmarking the game, and the reliability checks
#   web      building the browser page (scripts/build-web.sh, web/build-assets.sh)
#   browser  the page's tests and benchmarks in headless Chromium (tests/web/)
# An entry COMMAND:PACKAGE installs PACKAGE only when COMMAND is not on the PATH: Node.js and npm
# may come from elsewhere than Debian (NodeSource's nodejs holds npm and conflicts with Debian's).
set -euo pipefail

declare -A GROUP
GROUP[native]="build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libbox2d-dev libbullet-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth python3"
GROUP[web]="emscripten cmake dpkg-dev python3 python3-fonttools fonts-dejavu-core node:nodejs npm:npm brotli"
GROUP[browser]="chromium node:nodejs npm:npm python3"

packages_of() {
  [[ -n ${GROUP[$1]+set} ]] || { echo "install-deps: no group '$1' (native, web, browser)" >&2; exit 2; }
  echo ${GROUP[$1]}
}

if [[ ${1:-} == --list ]]; then
  [[ $# -eq 2 ]] || { echo "usage: $0 --list GROUP" >&2; exit 2; }
  packages_of "$2" | tr ' ' '\n' | sed 's/^[^:]*://'
  exit 0
fi

groups=("$@")
[[ ${#groups[@]} -gt 0 ]] || groups=(native)
wanted=()
for group in "${groups[@]}"; do
  read -r -a list <<<"$(packages_of "$group")"
  wanted+=("${list[@]}")
done

missing=()
for entry in "${wanted[@]}"; do
  pkg=${entry#*:}
  if [[ $entry == *:* ]] && command -v "${entry%%:*}" >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    [[ " ${missing[*]} " == *" $pkg "* ]] || missing+=("$pkg")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# A caller may have pointed apt at a private configuration (the web build's source-only
# lists); packages always come from the system's own.
unset APT_CONFIG
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
