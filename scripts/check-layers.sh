#!/usr/bin/env bash
# Fails when an #include points up the layer order. The order is read from
# the "Layers (lowest first)" list of docs/architecture.md, so the document
# and the check cannot drift apart: a file may include its own layer and the
# layers listed before it (tests/, fuzz/ and bench/ close the list). A quoted
# include into a folder of the tree that the list does not name is reported
# as a warning (a new layer on its way in): give it its place in the list.
set -euo pipefail
cd "$(dirname "$0")/.."
doc=docs/architecture.md

# Layers narrower than their place in the list: toolkit/ and sim/ stand
# beside the device layers and use platform/ alone (docs/architecture.md).
narrow="toolkit:platform sim:platform"

order=$(awk '/^## Layers/ { on = 1; next } on && /^## / { exit }
             on && match($0, /^    [a-z_-]+\//) { print substr($0, 5, RLENGTH - 5) }' "$doc")
if [ -z "$order" ]; then
  echo "check-layers: no layer list found in $doc" >&2
  exit 2
fi

folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' -printf '%f\n')

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_sources() { git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp'; }
else
  list_sources() { find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||'; }
fi

list_sources | xargs -d '\n' grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' /dev/null |
  awk -v order="$order" -v folders="$folders" -v narrow="$narrow" '
    BEGIN {
      n = split(order, names, "\n")
      for (i = 1; i <= n; i++) rank[names[i]] = i
      split(folders, f, "\n"); for (i in f) isFolder[f[i]] = 1
      split(narrow, pairs, " ")
      for (i in pairs) { split(pairs[i], kv, ":"); allowed[kv[1]] = kv[2] }
      bad = 0
    }
    function layerOf(path,   parts) { split(path, parts, "/"); return parts[1] }
    {
      # file:line:text
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
      target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      from = layerOf(file); to = layerOf(target)
      if (!(to in isFolder)) next                     # a library header, not ours
      if (!(from in rank)) next                       # a file outside the layers
      if (!(to in rank)) {
        if (!(to in warned)) printf "warning: %s:%s: includes %s, but %s/ has no place in the layer list of docs/architecture.md\n", file, line, target, to > "/dev/stderr"
        warned[to] = 1; next
      }
      if (rank[to] > rank[from]) {
        printf "%s:%s: includes %s: %s/ stands above %s/\n", file, line, target, to, from
        bad = 1; next
      }
      if ((from in allowed) && to != from && index(" " allowed[from] " ", " " to " ") == 0) {
        printf "%s:%s: includes %s: %s/ uses only %s/\n", file, line, target, from, allowed[from]
        bad = 1
      }
    }
    END { exit bad }' && status=0 || status=$?

if [ "$status" -eq 0 ]; then
  echo "layers: every include points down the order ($(echo "$order" | tr '\n' ' '| sed 's/ $//'))"
else
  echo "layers: upward includes (order in docs/architecture.md, lowest first)" >&2
fi
exit "$status"
