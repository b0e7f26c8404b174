"""The finished picture dragged out of the canvas onto another program, as into a chat: it gets
exactly the picture copy puts on the clipboard, as PNG data and as a PNG file. Dropped back onto
the canvas, the same drag changes nothing. Start-up removes what old drags left, and nothing
else: a drag folder that is not the user's own private folder is neither cleaned nor used."""

import io
import os
import select
import stat
import subprocess
import time
from pathlib import Path
from urllib.parse import unquote, urlparse

import pytest
from PIL import Image

from harness import Mimora, Window, same_pixels, selection_owned
from pixels import dark

GRIP = (150, 100)  # on template 0, well away from the caption
CAPTION_TEXT = (32, 216, 200, 240)  # the caption's box at start, over a red shirt


class DropTarget(Window):
    """tests/e2e/tools/e2e_drop_target: records a drop into a folder and says so on stdout."""

    def __init__(self, x11, binary, folder):
        self.folder = folder
        self.process = subprocess.Popen([str(binary), str(folder)], env=x11.env, text=True,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, bufsize=1)
        super().__init__(x11, self.wait_for_line("window").split()[1])

    def wait_for_line(self, prefix, timeout=10.0):
        while select.select([self.process.stdout], [], [], timeout)[0]:
            line = self.process.stdout.readline().strip()
            if line.startswith(prefix):
                return line
            if not line:
                break
        raise AssertionError(f"the drop target never said {prefix!r}")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def drag_from_canvas(mimora, to_screen, waiting_for=None):
    """Presses on the canvas, moves past the drag distance and on to a screen point, and
    releases there once waiting_for() is true (the target saw the drag come over it)."""
    mimora.move_to(*GRIP)
    mimora.x11.xdotool("mousedown", 1)
    start = mimora.screen_point(*GRIP)
    for i in range(1, 9):
        mimora.x11.xdotool("mousemove", start[0] + (to_screen[0] - start[0]) * i // 8,
                           start[1] + (to_screen[1] - start[1]) * i // 8)
    if waiting_for:
        waiting_for()
    mimora.x11.xdotool("mouseup", 1)


def drag_files(mimora):
    return sorted((mimora.home / ".cache/Mimora/drag").glob("*.png"))


def test_the_result_dragged_out_is_the_copied_picture(mimora, drop_target, folder):
    mimora.wait_for_canvas((234, 234))
    mimora.key("ctrl+shift+c")
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(), "a copied picture")
    copied = Image.open(io.BytesIO(mimora.x11.clipboard_bytes("image/png"))).convert("RGB")
    assert copied.size == (234, 234)

    target = DropTarget(mimora.x11, drop_target, folder / "received")
    mimora.helpers.append(target)
    drag_from_canvas(mimora, target.screen_point(120, 120),
                     lambda: target.wait_for_line("entered"))
    target.wait_for_line("dropped")

    received = folder / "received"
    formats = (received / "formats.txt").read_text().split("\n")
    assert "image/png" in formats and "text/uri-list" in formats, formats
    png = (received / "data-image_png").read_bytes()
    dropped = Image.open(io.BytesIO(png))
    assert dropped.format == "PNG"
    assert same_pixels(dropped.convert("RGB"), copied), "the dropped PNG is not the copied picture"

    [url] = (received / "urls.txt").read_text().split("\n")
    path = unquote(urlparse(url).path)
    assert [str(p) for p in drag_files(mimora)] == [path], "the file is not in the drag folder"
    with open(path, "rb") as file:
        assert file.read() == png, "the file and the PNG data differ"


def test_dropped_back_onto_the_canvas_changes_nothing(mimora):
    before = mimora.wait_for_canvas((234, 234))
    text = dark(before, CAPTION_TEXT)[0]
    assert text > 300, "no caption text to start with"
    drag_from_canvas(mimora, mimora.screen_point(150, 150))
    # The drag really happened: a drag owns the selection its data is fetched through. (Its
    # file is written only for a receiver that asks for it, and the canvas does not.)
    mimora.wait_until(lambda: selection_owned(mimora.x11.display, "XdndSelection"), "a drag")
    assert drag_files(mimora) == []
    after = mimora.settled_screenshot("after-drop-back")
    assert same_pixels(after.crop((0, 0, 392, 403)), before.crop((0, 0, 392, 403)))

    # Had the capture been loaded, the caption's text would now be part of the picture and
    # stay when the caption is emptied.
    mimora.click(491, 54)
    mimora.key("ctrl+a", "BackSpace")
    emptied = mimora.settled_screenshot("caption-emptied", CAPTION_TEXT, changed_from=after)
    # What stays dark there is the shirt's outline.
    assert dark(emptied, CAPTION_TEXT)[0] < text // 3, "the caption's text stayed on the picture"


def make_old(path):
    two_hours_ago = time.time() - 7200
    os.utime(path, (two_hours_ago, two_hours_ago), follow_symlinks=False)


def test_start_up_removes_old_drag_files_only(x11, binary, folder):
    drag = folder / "home/.cache/Mimora/drag"
    drag.mkdir(parents=True, mode=0o700)
    old, fresh, stray = drag / "2026年5月1日9时30分5秒.png", drag / "2026年5月1日.png", drag / "a.png"
    for entry in (old, fresh, stray):
        entry.write_bytes(b"png")
    make_old(old)
    make_old(stray)
    app = Mimora(x11, binary, folder)
    try:
        app.wait_for_canvas((234, 234))
        assert not old.exists() and fresh.exists() and stray.exists()
    finally:
        app.stop()


@pytest.mark.parametrize("planted", ["link", "open"])
def test_a_drag_folder_not_ours_is_left_alone(x11, binary, folder, drop_target, planted):
    """Someone who can write to the cache folder links the drag folder to the user's pictures
    (or the folder is open to others): the pictures survive start-up and a drag keeps their
    folder's mode; the drag goes to a fresh private folder instead."""
    pictures = folder / "Pictures"
    (pictures / "album").mkdir(parents=True)
    pictures.chmod(0o755)
    # Named and aged as an old drag's file: the first thing cleaning would take.
    precious = pictures / "2026年5月1日9时30分5秒.png"
    precious.write_bytes(b"holiday")
    (pictures / "album/photo.png").write_bytes(b"photo")
    make_old(precious)
    drag = folder / "home/.cache/Mimora/drag"
    drag.parent.mkdir(parents=True)
    if planted == "link":
        drag.symlink_to(pictures)
    else:
        pictures.rename(drag)
        pictures, precious = drag, drag / precious.name

    app = Mimora(x11, binary, folder)
    try:
        target = DropTarget(x11, drop_target, folder / "received")
        app.helpers.append(target)
        app.wait_for_canvas((234, 234))
        drag_from_canvas(app, target.screen_point(120, 120),
                         lambda: target.wait_for_line("entered"))
        target.wait_for_line("dropped")
        [url] = (folder / "received/urls.txt").read_text().split("\n")
        path = Path(unquote(urlparse(url).path))
        assert path.parent.parent == folder / "runtime", f"the drag went to {path}"
        assert stat.S_IMODE(path.parent.stat().st_mode) == 0o700
        assert path.read_bytes() == (folder / "received/data-image_png").read_bytes()
    finally:
        app.stop()
    assert precious.read_bytes() == b"holiday"
    assert (pictures / "album/photo.png").read_bytes() == b"photo"
    assert sorted(p.name for p in pictures.iterdir()) == ["2026年5月1日9时30分5秒.png", "album"]
    assert stat.S_IMODE(pictures.stat().st_mode) == 0o755
