"""Fixtures for the end-to-end tests: a private X server and the program on it.

    /usr/bin/python3 -m pytest tests/e2e --binary build/dev/mimora \\
        --drag-source build/dev/tests/e2e/tools/e2e_drag_source \\
        --drop-target build/dev/tests/e2e/tools/e2e_drop_target
Each test's screenshots and logs go to its own folder under --artifacts (default: pytest's
temporary folder).
"""

import re
import shutil
from pathlib import Path

import pytest

from harness import Mimora, XServer


def pytest_addoption(parser):
    parser.addoption("--binary", required=True, help="the mimora program to drive")
    parser.addoption("--drag-source", default=None,
                     help="the test drag source (default: tests/e2e/tools/ beside --binary)")
    parser.addoption("--drop-target", default=None,
                     help="the test drop target (default: tests/e2e/tools/ beside --binary)")
    parser.addoption("--artifacts", default=None,
                     help="folder for each test's screenshots and logs")


@pytest.fixture
def folder(request, tmp_path):
    """This test's own folder for screenshots, logs and the program's home."""
    root = request.config.getoption("--artifacts")
    if not root:
        return tmp_path
    path = Path(root) / re.sub(r"[^\w.-]+", "_", request.node.name)
    shutil.rmtree(path, ignore_errors=True)  # what an earlier run left
    path.mkdir(parents=True)
    return path


@pytest.fixture
def binary(request):
    path = Path(request.config.getoption("--binary")).resolve()
    assert path.is_file(), f"no program at {path}"
    return path


@pytest.fixture
def drag_source(request, binary):
    given = request.config.getoption("--drag-source")
    path = Path(given).resolve() if given else binary.parent / "tests/e2e/tools/e2e_drag_source"
    assert path.is_file(), f"no drag source at {path}"
    return path


@pytest.fixture
def drop_target(request, binary):
    given = request.config.getoption("--drop-target")
    path = Path(given).resolve() if given else binary.parent / "tests/e2e/tools/e2e_drop_target"
    assert path.is_file(), f"no drop target at {path}"
    return path


@pytest.fixture
def x11(folder):
    server = XServer(folder)
    yield server
    server.stop()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.call_failed = report.failed


@pytest.fixture
def mimora(request, x11, binary, folder):
    """The program, started with no arguments, its window found and focused. A failed test
    leaves a last screenshot; a sanitizer's report in the program's output fails the test."""
    app = Mimora(x11, binary, folder)
    yield app
    if getattr(request.node, "call_failed", False) and app.running():
        app.screenshot("at-failure")
    app.stop()
    report = app.sanitizer_report()
    assert report is None, f"the program reported: {report}\n(see {app.log_path})"
