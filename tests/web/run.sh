#!/usr/bin/env bash
# The page's browser tests in headless Chromium, against a built page (make web).
#   tests/web/run.sh [PAGE_DIR]     PAGE_DIR defaults to build-web; screenshots go to
#                                   tests/web/shots (SHOTS_DIR to change it)
# Installs what it needs: the browser group of scripts/install-deps.sh, and playwright-core from
# the lock file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
page="$(cd "$repo" && realpath "${1:-build-web}")"

bash "$repo/scripts/install-deps.sh" browser
# Reinstalled only when the lock file changed since the last install.
if [[ ! -f "$here/node_modules/.package-lock.json" || "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund --silent)
fi
cd "$here"
PAGE_DIR="$page" node --test page.test.js loop.test.js net.test.js records.test.js phone.test.js screen.test.js sound.test.js sound-worklet.test.js
