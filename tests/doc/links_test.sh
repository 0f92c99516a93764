#!/usr/bin/env bash
# The links of the project's texts lead somewhere: every relative link of a Markdown file names
# a file of the source tree, and every link to a heading (#name) names a heading of its file,
# as GitHub makes the name of a heading (lower case, spaces as "-", other punctuation dropped).
#   links_test.sh SOURCE_DIR FILE...   (the files relative to SOURCE_DIR)
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir="$1"
shift

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

anchors_of() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' |
    sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

checked=0
for file in "$@"; do
  path="$source_dir/$file"
  [ -f "$path" ] || fail "no $file"
  while read -r target; do
    checked=$((checked + 1))
    case "$target" in
      http://* | https://*) ;;
      \#*)
        anchors_of "$path" | grep -qxF "${target#\#}" || fail "$file links to a missing heading: $target"
        ;;
      *)
        [ -e "$(dirname "$path")/${target%%#*}" ] || fail "$file links to a missing file: $target"
        ;;
    esac
  done < <(grep -o '\]([^)]*)' "$path" | sed 's/^](//; s/)$//')
done
[ "$checked" -gt 0 ] || fail "no link found in $*"
