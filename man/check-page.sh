#!/bin/sh
# Renders one manual page with groff and fails on any warning or when a
# section a user looks for is missing. Exit 77 (skipped) without groff.
page=$1
if ! command -v groff >/dev/null 2>&1; then
  echo "groff not found: $page not checked"
  exit 77
fi
out=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "groff: $page does not render cleanly (status $rc)"
  exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT '"EXIT STATUS"' EXAMPLES '"SEE ALSO"'; do
  if ! grep -qx ".SH $section" "$page"; then
    echo "$page: no section $section"
    exit 1
  fi
done
# Every placeholder of the template must be filled in.
if grep -n '@[A-Z_]*@' "$page"; then
  echo "$page: placeholder left"
  exit 1
fi
