#!/usr/bin/env bash
# The user guide as built: every chapter is there and every shipped block is named in it
# (its reference chapter is written from the definitions).
# Usage: guide_check.sh PDF SOURCE_DIR
set -euo pipefail
pdf=$1 source=$2
text=$(pdftotext -layout "$pdf" - | tr -s ' \n' ' ')
status=0
for chapter in "$source"/docs/guide/[0-9]*.md; do
  title=$(grep -m1 '^# ' "$chapter" | sed 's/^# //')
  if ! grep -qF -- "$title" <<<"$text"; then
    echo "guide: chapter '$title' is missing"; status=1
  fi
done
grep -qF "Block reference" <<<"$text" || { echo "guide: the block reference chapter is missing"; status=1; }
missing=0
while IFS= read -r name; do
  if ! grep -qF -- "$name" <<<"$text"; then
    echo "guide: block '$name' is not named"; missing=$((missing + 1))
  fi
done < <(cat "$source"/data/current_v7/*/defs/*.def | tr -d '\r' | sed -n 's/^block\.name\.1=//p' | sort -u)
[ "$missing" -eq 0 ] || status=1
exit $status
