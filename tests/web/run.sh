#!/usr/bin/env bash
# The page's browser tests in headless Chromium, against a built page (make web).
#   tests/web/run.sh [PAGE_DIR]     PAGE_DIR defaults to build-web; screenshots go to
#                                   tests/web/shots (SHOTS_DIR to change it)
# Installs what it needs: Debian's chromium, and playwright-core from the lock file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
page="$(cd "$repo" && realpath "${1:-build-web}")"

if [[ ! -x /usr/bin/chromium ]]; then
  echo "web tests: installing chromium"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq -o DPkg::Lock::Timeout=600 chromium >/dev/null ||
    { apt-get update -qq && apt-get install -y -qq -o DPkg::Lock::Timeout=600 chromium >/dev/null; }
fi
# Reinstalled only when the lock file changed since the last install.
if [[ ! -f "$here/node_modules/.package-lock.json" || "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund --silent)
fi
cd "$here"
PAGE_DIR="$page" node --test page.test.js loop.test.js
