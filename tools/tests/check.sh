# Sourced by the CLI end-to-end scripts: check NAME EXPECTED ACTUAL counts and
# prints one comparison; finish prints the totals and fails if any failed.
failures=0
passes=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   $1"; passes=$((passes + 1))
  else
    echo "FAIL $1"; echo "  expected: $2"; echo "  actual:   $3"
    failures=$((failures + 1))
  fi
}
finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
