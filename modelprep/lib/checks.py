"""A tiny check collector for the recipes' self-tests (run by ctest)."""

failures = []


def check(cond, what):
    """Records what failed; the test goes on with the other checks."""
    if not cond:
        failures.append(what)


def report():
    """Prints the failures; the exit status for the test."""
    for f in failures:
        print("FAILED:", f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0
