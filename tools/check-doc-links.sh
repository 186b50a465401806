#!/usr/bin/env bash
# Checks the relative links of the documentation: every [text](target) and
# ![alt](target) in README.md and docs/*.md outside fenced code blocks whose
# target is not a URL must name a file or folder that exists (relative to
# the page), and a #fragment must name a heading of the page it points to
# (GitHub's anchors: lower case, punctuation dropped, spaces as hyphens).
#   check-doc-links.sh [ROOT]
# Prints each broken link as PAGE:LINE: target; exits non-zero when there
# is one.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# The anchors of a page's headings, one a line.
anchors() {
  awk '/^```/ { fenced = !fenced; next } !fenced && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

broken=0
pages=(README.md)
if [[ -d docs ]]; then
  mapfile -t -O 1 pages < <(find docs -name '*.md' | LC_ALL=C sort)
fi
for page in "${pages[@]}"; do
  dir="$(dirname "$page")"
  while IFS=: read -r line target; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    path="${target%%#*}"
    fragment=""
    [[ "$target" == *"#"* ]] && fragment="${target#*#}"
    if [[ -z "$path" ]]; then
      file="$page"
    else
      file="$dir/$path"
    fi
    if [[ ! -e "$file" ]]; then
      echo "$page:$line: $target (no such file)"
      broken=1
    elif [[ -n "$fragment" ]] && ! anchors "$file" | grep -qxF -- "$fragment"; then
      echo "$page:$line: $target (no such heading)"
      broken=1
    fi
  done < <(awk '
    /^```/ { fenced = !fenced; next }
    !fenced {
      text = $0
      while (match(text, /\]\([^) ]+\)/)) {
        print FNR ":" substr(text, RSTART + 2, RLENGTH - 3)
        text = substr(text, RSTART + RLENGTH)
      }
    }' "$page")
done
exit "$broken"
