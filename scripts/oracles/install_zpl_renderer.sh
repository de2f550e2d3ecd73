#!/usr/bin/env bash
# Installs the ZPL II renderer the driver tests check jobs with (npm zpl-renderer-js, pinned)
# into a cache folder outside the source tree. Idempotent: returns at once when the pinned
# version is in place. Folder: $1, else $VEROLANT_ORACLES_DIR, else
# ${XDG_CACHE_HOME:-~/.cache}/verolant-oracles; the renderer goes to <folder>/zpl-renderer.
set -euo pipefail
VERSION=3.4.0
here="$(cd "$(dirname "$0")" && pwd)"
base="${1:-${VEROLANT_ORACLES_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/verolant-oracles}}"
dir="$base/zpl-renderer"
mkdir -p "$dir"
cmp -s "$here/zpl2png.cjs" "$dir/zpl2png.cjs" || cp "$here/zpl2png.cjs" "$dir/zpl2png.cjs"
installed=$(node -p "require('$dir/node_modules/zpl-renderer-js/package.json').version" 2>/dev/null || true)
if [ "$installed" = "$VERSION" ]; then
  exit 0
fi
command -v npm >/dev/null 2>&1 || { echo "npm is not installed" >&2; exit 1; }
[ -f "$dir/package.json" ] || echo '{ "private": true }' >"$dir/package.json"
(cd "$dir" && npm install --no-audit --no-fund --silent --save-exact "zpl-renderer-js@$VERSION") >&2
