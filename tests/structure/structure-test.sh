#!/usr/bin/env bash
# The source tree keeps its shape (scripts/check-structure passes on src/),
# and the checker itself finds each kind of breach in a small made-up tree,
# so that a passing check means something.
set -euo pipefail
SRC_ROOT=$1
CHECK="$SRC_ROOT/scripts/check-structure"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect_breach() {  # name, file, text, expected part of the report
  rm -rf "$tmp/src" && mkdir -p "$tmp/src/$(dirname "$2")"
  printf '%s\n' "$3" > "$tmp/src/$2"
  if out=$(python3 "$CHECK" "$tmp"); then
    echo "FAIL $1: no breach reported"; fail=1
  elif ! grep -qF -- "$4" <<<"$out"; then
    echo "FAIL $1: report lacks '$4':"; echo "$out"; fail=1
  fi
}
long_body=$(printf 'int f() {\n'; for i in $(seq 1 120); do printf '  g(%d);\n' "$i"; done; printf '}\n')
expect_breach "subsystem into main window" search/SearchLogic.cpp '#include "mainwin/MainFormLogic.h"' \
  'includes mainwin/MainFormLogic.h'
expect_breach "exchange into import" exchange/Csv.cpp '#include "import/ImportTextLogic.h"' \
  'includes import/ImportTextLogic.h'
expect_breach "store into a window" store/Book.cpp '#include "editor/ViewLogic.h"' 'includes editor/ViewLogic.h'
expect_breach "long function" store/Long.cpp "$long_body" 'function f has 122 lines'
expect_breach "long file" platform/Big.h "$(seq 1 700 | sed 's/.*/int v&;/')" '700 lines'

# What must not count: braces in strings and comments, namespaces, classes
# and initialiser tables, however long.
rm -rf "$tmp/src" && mkdir -p "$tmp/src/store"
{
  printf 'namespace a {\nclass C {\n public:\n  int m() { return 1; }\n};\n'
  printf 'const char* s = "{{{";  // }}} {\n/* { */\nconst int t[] = {\n'
  for i in $(seq 1 150); do printf '  %d,\n' "$i"; done
  printf '};\nint f() {\n  return 0;\n}\n}  // namespace a\n'
} > "$tmp/src/store/Ok.cpp"
python3 "$CHECK" "$tmp" >/dev/null || { echo "FAIL: a clean tree reported a breach"; python3 "$CHECK" "$tmp"; fail=1; }
# Last, the real tree.
python3 "$CHECK" "$SRC_ROOT" || fail=1
exit $fail
