#!/usr/bin/env bash
# Fails when a document names something of the tree that is not there. In README.md,
# CONTRIBUTING.md and docs/*.md:
#   - every path in backticks or in a link's target that starts with one of the tree's
#     top-level names (paths of build output, build*/, and of an installed system are not the
#     tree's and are passed over), and the section a link's #anchor names;
#   - every bare file name in backticks (`desktops.cpp`): a tracked file of that name, or one a
#     tracked file other than the documents names (what the build writes, such as radial.js);
#   - every name of code in backticks, a function, class, test, table or target (`kRows`,
#     `SdlForms::Dispatch`, `Desktop.ClickWhileAnother`, `window_tests`): each of its parts a
#     word of a tracked file other than the documents. Names that other projects own and the
#     tree never spells are listed in `foreign` below.
#
#   scripts/check_doc_paths.sh
set -euo pipefail
cd "$(dirname "$0")/.."

docs=(README.md CONTRIBUTING.md docs/*.md)
not_docs=(':!README.md' ':!CONTRIBUTING.md' ':!docs/')
# Names the documents quote from the libraries and systems radial runs on.
foreign=" Wayland_CreateWindow surface_damage_frame_done "

top=$(git ls-files | sed 's|/.*||' | sort -u | paste -sd'|')
words=$(mktemp)
trap 'rm -f "$words"' EXIT
git grep -hoIE '[A-Za-z_][A-Za-z0-9_]*' -- "${not_docs[@]}" | sort -u >"$words"
basenames=$(git ls-files | sed 's|.*/||' | sort -u)

missing=0
fail() {
  echo "$1: $2" >&2
  missing=1
}

# The anchors of a document's headings, one a line, as GitHub makes them: lower case, what is
# neither a letter, a digit, a blank, - nor _ left out, blanks made -.
anchors() {
  grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr '[:upper:]' '[:lower:]' |
    sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for doc in "${docs[@]}"; do
  dir=$(dirname "$doc")
  # A link to a section: the section is there.
  while IFS= read -r target; do
    file=${target%%#*}
    anchor=${target#*#}
    [ -n "$file" ] && file="$dir/$file" || file=$doc
    [ -f "$file" ] || continue  # a missing file is named below
    anchors "$file" | grep -qxF "$anchor" || fail "$doc" "$target: no such section"
  done < <(grep -oE '\]\([^)]+\)' "$doc" | sed -E 's/^\]\((.*)\)$/\1/' |
    grep -vE '^(https?:|mailto:)' | grep '#' || true)
  # Backticked words, and link targets: (target) after ].
  while IFS= read -r path; do
    path=${path%%#*}  # a link's anchor
    path=${path%%:*}  # a line number or a colon after the path
    [ -n "$path" ] || continue
    # A link is relative to its document; a backticked path to the tree's top.
    if [ -e "$path" ] || [ -e "$dir/$path" ]; then continue; fi
    # Globs name files that exist when one matches.
    if compgen -G "$path" >/dev/null || compgen -G "$dir/$path" >/dev/null; then continue; fi
    fail "$doc" "$path is not in the tree"
  done < <(
    grep -oE '`[^` ]+`|\]\([^)]+\)' "$doc" | sed -E 's/^`(.*)`$/\1/; s/^\]\((.*)\)$/\1/' |
      grep -vE '^(https?:|mailto:)' |
      grep -E "^(\./)?($top|[a-z_]+\.md)(/|$)" || true
  )

  while IFS= read -r token; do
    # A bare file name: a word, a dot, an extension of the tree's kinds of file.
    if [[ $token =~ ^[A-Za-z0-9_.-]+\.(cpp|hpp|h|js|json|sh|cmake|md|txt|in|reg|supp|html|webmanifest|png|jpg)$ ]]; then
      if grep -qxF "$token" <<<"$basenames"; then continue; fi
      if git grep -qF "$token" -- "${not_docs[@]}"; then continue; fi
      fail "$doc" "the file $token is not in the tree"
      continue
    fi
    # A name of code: an inner capital (ClickWhileAnother, kRows) or an underscore
    # (window_tests) in a word of letters and digits; Suite.Test, Class::Member, a test
    # filter's pattern and a call's brackets are taken apart.
    name=${token%%(*}
    [[ $name =~ ^[A-Za-z_][A-Za-z0-9_:.*/]*$ ]] || continue
    case "$foreign" in *" $name "*) continue ;; esac
    for part in $(tr ':.*/' '    ' <<<"$name"); do
      [[ $part =~ [a-z][A-Z]|^k[A-Z]|[a-z]_[a-z]|[A-Za-z0-9]_[A-Z][a-z] ]] || continue
      [[ $part =~ ^[A-Z0-9_]+$ ]] && continue  # a constant of a system's: WM_CHAR
      if ! grep -qxF "$part" "$words"; then
        fail "$doc" "$part (in \`$token\`) is named nowhere in the tree"
      fi
    done
  done < <(grep -oE '`[^` ]+`' "$doc" | sed -E 's/^`(.*)`$/\1/' | grep -v '/' || true)
done
[ "$missing" -eq 0 ] && echo "check_doc_paths: every path, section, file and name the documents give is there"
exit "$missing"
