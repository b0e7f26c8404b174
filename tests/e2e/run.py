"""Runs end-to-end test files under pytest; exits 77 (skipped) when a tool they need is missing.

    /usr/bin/python3 tests/e2e/run.py test_window.py --binary build/dev/mimora ...
"""

import sys
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))

try:
    import PIL  # noqa: F401
    import pytest
except ImportError as error:
    print(f"SKIP: {error.name} is not installed (python3-pytest, python3-pil)")
    sys.exit(77)

from harness import missing_tools  # noqa: E402

missing = missing_tools()
if missing:
    print(f"SKIP: {', '.join(missing)} not installed (xvfb, xdotool, xclip, x11-utils)")
    sys.exit(77)

args = [str(here / a) if a.startswith("test_") else a for a in sys.argv[1:]]
sys.exit(pytest.main(["-p", "no:cacheprovider", "-q", "--rootdir", str(here), *args]))
