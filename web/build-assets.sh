#!/usr/bin/env bash
# The page's generated files.
#   build-assets.sh OUT_DIR FONT_DIR   before the link: font subsets into FONT_DIR, page files
#                                      into OUT_DIR
#   build-assets.sh page OUT_DIR       after the link: page files, the downloads' sizes in the
#                                      page, the service worker (whose cache version is a hash of
#                                      the linked files), and compressed copies beside each file
# Font subsets keep every glyph the game can draw: printable ASCII plus any other character
# that appears in the sources, so a new label cannot lose its letters.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
# Debian's python has fonttools; a python of the user's own may not.
py=/usr/bin/python3
[[ -x $py ]] || py=python3

fonts() {
  local dir=$1
  mkdir -p "$dir"
  if ! "$py" -c 'import fontTools.subset' 2>/dev/null; then
    echo "build-assets: $py has no fontTools; scripts/install-deps.sh web installs it" >&2
    exit 1
  fi
  local chars="$dir/glyphs.txt"
  "$py" - "$repo/src" > "$chars" <<'PY'
import pathlib, re, sys
seen = {chr(c) for c in range(32, 127)}
for path in pathlib.Path(sys.argv[1]).rglob("*"):
    if path.suffix not in (".cpp", ".h"):
        continue
    text = path.read_text(encoding="utf-8", errors="ignore")
    seen.update(ch for ch in text if ord(ch) > 127)
    # Labels written as escapes: \u2605, \U0001F600, or UTF-8 bytes such as \xC3\x97.
    seen.update(chr(int(h, 16)) for h in re.findall(r"\\u([0-9A-Fa-f]{4})", text))
    seen.update(chr(int(h, 16)) for h in re.findall(r"\\U([0-9A-Fa-f]{8})", text))
    for run in re.findall(r"(?:\\x[0-9A-Fa-f]{2})+", text):
        seen.update(bytes(int(b, 16) for b in run.split("\\x")[1:]).decode("utf-8", "ignore"))
sys.stdout.write("".join(ch for ch in sorted(seen) if ch.isprintable()))
PY
  local name
  for name in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    "$py" -m fontTools.subset "/usr/share/fonts/truetype/dejavu/$name" --text-file="$chars" \
      --output-file="$dir/$name" --drop-tables+=GSUB,GPOS,GDEF,FFTM --no-glyph-names 2>/dev/null
  done
  rm -f "$chars"
}

# NAME.gz and NAME.br beside every page file that compresses, for servers that send them as they
# are (scripts/serve-web.py; README). A copy carries its file's time, so a server can tell a
# copy left from an earlier build; one that would not be smaller is not kept.
compress() {
  local out=$1 file pids=()
  command -v brotli >/dev/null || { echo "build-assets: no brotli; scripts/install-deps.sh web installs it" >&2; exit 1; }
  for file in "$out"/*; do
    case "$file" in
      *.html|*.js|*.wasm|*.data|*.webmanifest|*.css|*.svg) ;;
      *) continue ;;
    esac
    (
      gzip -9 -n -c "$file" >"$file.gz"
      # The widest window browsers decode; the best quality, a few seconds on the module.
      brotli -q 11 -w 24 -c "$file" >"$file.br"
      for copy in "$file.gz" "$file.br"; do
        if [[ $(stat -c %s "$copy") -lt $(stat -c %s "$file") ]]; then touch -r "$file" "$copy"; else rm -f "$copy"; fi
      done
    ) & pids+=($!)
  done
  local pid
  for pid in "${pids[@]}"; do wait "$pid"; done
}

page() {
  local out=$1
  mkdir -p "$out"
  cp "$here"/static/* "$out"/
  "$py" "$repo/scripts/paint-web-icons.py" "$out"
}

linked_page() {
  local out=$1
  page "$out"
  "$py" "$here/stamp-download-sizes.py" "$out/index.html"
  "$py" "$here/write-service-worker.py" "$here/sw.js" "$out"
  compress "$out"
}

case "${1:-}" in
  page) linked_page "$2" ;;
  *)
    [[ $# -eq 2 ]] || { echo "usage: $0 OUT_DIR FONT_DIR | $0 page OUT_DIR" >&2; exit 2; }
    fonts "$2"
    page "$1"
    ;;
esac
