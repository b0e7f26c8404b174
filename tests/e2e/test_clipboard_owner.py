"""No other program can hold the window through the clipboard: an owner that lists picture types
but never sends them is given up after 2 s with a message while the window goes on answering,
and every pasted byte goes through our own decoders and their limits (the libpng "huge chunk"
files that Qt's reader took to a gigabyte)."""

import struct
import subprocess
import zlib

import pytest
from PIL import Image

from harness import sanitized

LIST_FIRST_ROW = (460, 154)  # template 0's row, already chosen: clicking it only takes the focus
ZOOM_IN = (122 + 63, 408 + 20)
GIVEN_UP = "粘贴已放弃"
NOTHING_READABLE = "剪贴板里没有可读的图片"


@pytest.fixture
def silent_owner(binary, x11):
    """Starts the owner (tests/e2e/tools) on the display; it is stopped after the test."""
    started = []

    def start(*args):
        tool = binary.parent / "tests/e2e/tools/e2e_silent_clipboard_owner"
        process = subprocess.Popen([str(tool), *args], env=x11.env, stdout=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, text=True)
        started.append(process)
        assert process.stdout.readline().strip() == "owner"
        return process
    yield start
    for process in started:
        process.terminate()
        process.wait(timeout=10)


def huge_chunk_png(chunk_type):
    """A PNG signature, a 1 x 1 header, then a chunk that claims to be nearly 2 GiB long."""
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    ihdr = struct.pack(">I", 13) + b"IHDR" + header + \
        struct.pack(">I", zlib.crc32(b"IHDR" + header))
    return b"\x89PNG\r\n\x1a\n" + ihdr + struct.pack(">I", 0x7ffffff0) + chunk_type + b"x" * 16


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return None


@pytest.mark.parametrize("answers_targets", [True, False], ids=["lists types", "silent"])
def test_an_owner_that_never_hands_over_does_not_hold_the_window(mimora, silent_owner,
                                                                 answers_targets):
    mimora.wait_for_canvas((234, 234))
    silent_owner(*([] if answers_targets else ["--silent"]))
    mimora.click(*LIST_FIRST_ROW)
    mimora.key("ctrl+v")
    # The window answers while the paste waits: the zoom shows before the paste is given up
    # (after 2 s), where Qt's own read held the window 5 s for each of the 12 types listed.
    # (A zoom, not a template: choosing a template would win over the paste and end it unseen.)
    mimora.click(*ZOOM_IN)

    def zoomed():
        waiting = GIVEN_UP not in mimora.log()  # read before the screen: the order matters
        return (waiting,) if mimora.canvas_size(mimora.grab()) == (257, 257) else None
    [waiting] = mimora.wait_until(zoomed, "the zoom on the screen")
    assert waiting, "the zoom showed only once the paste had been given up"
    mimora.wait_until(lambda: GIVEN_UP in mimora.log(), "the paste is given up", timeout=10)
    mimora.screenshot("given up")
    assert mimora.canvas_size(mimora.grab()) == (257, 257)  # the paste changed nothing


def test_huge_chunk_pngs_pasted_load_nothing_and_cost_little(mimora, folder):
    mimora.wait_for_canvas((234, 234))
    mimora.click(*LIST_FIRST_ROW)
    for number, chunk_type in enumerate([b"IDAT", b"zTXt", b"iCCP", b"vpAg"], start=1):
        crasher = folder / f"huge-{chunk_type.decode()}.png"
        crasher.write_bytes(huge_chunk_png(chunk_type))
        assert len(crasher.read_bytes()) == 57
        mimora.x11.offer_clipboard(crasher, "image/png")
        mimora.key("ctrl+v")
        mimora.wait_until(lambda: mimora.told().count(f"told {NOTHING_READABLE}") == number,
                          f"paste {number} is refused")
    assert mimora.canvas_size(mimora.grab()) == (234, 234)
    peak = peak_memory_mb(mimora.process.pid)
    assert peak is not None and peak < 200, f"peak {peak} MB"


def test_a_transfer_above_256_mib_is_abandoned_as_it_arrives(mimora, folder, binary):
    # 1 GiB that starts like a PNG, served in steps by xclip, which does not say how much.
    offered = folder / "big.png"
    with open(offered, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.truncate(1 << 30)
    mimora.wait_for_canvas((234, 234))
    mimora.x11.offer_clipboard(offered, "image/png")
    mimora.click(*LIST_FIRST_ROW)
    mimora.key("ctrl+v")
    mimora.wait_until(lambda: GIVEN_UP in mimora.log(), "the paste is given up", timeout=20)
    peak = peak_memory_mb(mimora.process.pid)
    # A sanitizer build keeps freed blocks in quarantine; still far below the whole 1 GiB.
    bar = 900 if sanitized(binary) else 512
    assert peak is not None and peak < bar, f"peak {peak} MB"
