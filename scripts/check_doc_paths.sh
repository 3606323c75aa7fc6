#!/usr/bin/env bash
# Fails when a document names a file or folder of the tree that is not there: every path in
# backticks or in a link's target in README.md, CONTRIBUTING.md and docs/*.md, which starts
# with one of the tree's top-level names. Paths of build output (build*/) and of an installed
# system are not the tree's and are passed over.
#
#   scripts/check_doc_paths.sh
set -euo pipefail
cd "$(dirname "$0")/.."

top=$(git ls-files | sed 's|/.*||' | sort -u | paste -sd'|')
missing=0
for doc in README.md CONTRIBUTING.md docs/*.md; do
  dir=$(dirname "$doc")
  # Backticked words, and link targets: (target) after ].
  while IFS= read -r path; do
    path=${path%%#*}  # a link's anchor
    path=${path%%:*}  # a line number or a colon after the path
    [ -n "$path" ] || continue
    # A link is relative to its document; a backticked path to the tree's top.
    if [ -e "$path" ] || [ -e "$dir/$path" ]; then continue; fi
    # Globs name files that exist when one matches.
    if compgen -G "$path" >/dev/null || compgen -G "$dir/$path" >/dev/null; then continue; fi
    echo "$doc: $path is not in the tree" >&2
    missing=1
  done < <(
    grep -oE '`[^` ]+`|\]\([^)]+\)' "$doc" | sed -E 's/^`(.*)`$/\1/; s/^\]\((.*)\)$/\1/' |
      grep -vE '^(https?:|mailto:)' |
      grep -E "^(\./)?($top|[a-z_]+\.md)(/|$)" || true
  )
done
[ "$missing" -eq 0 ] && echo "check_doc_paths: every path the documents name is there"
exit "$missing"
