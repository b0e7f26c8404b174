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

from harness import Mimora, Window, same_pixels, selection_owned, wait_until
from pixels import LARGE, dark, large_picture, shows_large_picture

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


def drag_from_canvas(mimora, to_screen, waiting_for=None, name=None):
    """Presses on the canvas, moves past the drag distance and on to a screen point, and
    releases there once waiting_for() is true (the target saw the drag come over it). Returns
    how long the drag took to start once the pointer had moved far enough, in seconds (for the
    program's first drag only: the selection stays ours after a drag); with a name, leaves a
    screenshot of the whole screen with the drag under way."""
    mimora.move_to(*GRIP)
    mimora.x11.xdotool("mousedown", 1)
    start = mimora.screen_point(*GRIP)
    mimora.x11.xdotool("mousemove", start[0] + 20, start[1] + 10)
    moved = time.monotonic()
    # A drag owns the selection its data is fetched through from its first moment.
    wait_until(lambda: selection_owned(mimora.x11.display, "XdndSelection"), "a drag",
               timeout=30, interval=0.01, alive=mimora.running)
    started = time.monotonic() - moved
    for i in range(1, 9):
        mimora.x11.xdotool("mousemove", start[0] + (to_screen[0] - start[0]) * i // 8,
                           start[1] + (to_screen[1] - start[1]) * i // 8)
    if waiting_for:
        waiting_for()
    if name:
        mimora.x11.grab((0, 0, 1280, 1024)).save(mimora.folder / f"{name}.png")
    mimora.x11.xdotool("mouseup", 1)
    return started


def drag_files(mimora):
    return sorted((mimora.home / ".cache/Mimora/drag").glob("*.png"))


def drag_into_target(app, target, timeout=10.0, name=None):
    """Drags the picture into the drop target; returns the PNG it received and the file's
    path, after checking that the file holds those bytes in the drag folder, and how long the
    drag took to start."""
    started = drag_from_canvas(app, target.screen_point(120, 120),
                               lambda: target.wait_for_line("entered"), name)
    target.wait_for_line("dropped", timeout)
    received = target.folder
    formats = (received / "formats.txt").read_text().split("\n")
    assert "image/png" in formats and "text/uri-list" in formats, formats
    png = (received / "data-image_png").read_bytes()
    [url] = (received / "urls.txt").read_text().split("\n")
    path = unquote(urlparse(url).path)
    assert str(path) in [str(p) for p in drag_files(app)], "the file is not in the drag folder"
    with open(path, "rb") as file:
        assert file.read() == png, "the file and the PNG data differ"
    return png, path, started


def copied_picture(app, size, timeout=10.0):
    app.key("ctrl+shift+c")
    app.wait_until(lambda: "image/png" in app.x11.clipboard_targets(), "a copied picture",
                   timeout)
    copied = Image.open(io.BytesIO(app.x11.clipboard_bytes("image/png"))).convert("RGB")
    assert copied.size == size
    return copied


def assert_is_png_of(png, picture):
    dropped = Image.open(io.BytesIO(png))
    assert dropped.format == "PNG"
    assert same_pixels(dropped.convert("RGB"), picture), "the dropped PNG is not the copied picture"


def test_the_result_dragged_out_is_the_copied_picture(mimora, drop_target, folder):
    mimora.wait_for_canvas((234, 234))
    copied = copied_picture(mimora, (234, 234))
    target = DropTarget(mimora.x11, drop_target, folder / "received")
    mimora.helpers.append(target)
    png, path, _ = drag_into_target(mimora, target)
    assert_is_png_of(png, copied)
    assert [str(p) for p in drag_files(mimora)] == [path]


def test_a_large_picture_is_dragged_out_at_once(x11, binary, folder, drop_target):
    """A 6000 × 6000 picture with its caption: the drag starts before its PNG is made, the
    drop gets exactly what copy takes, and a second drag of the unchanged picture carries the
    same PNG and file without making them again."""
    photo = folder / "large.png"
    large_picture(photo)
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        app.wait_until(lambda: shows_large_picture(app), "the large picture shown", timeout=60)
        copied = copied_picture(app, (LARGE, LARGE), timeout=60)
        target = DropTarget(x11, drop_target, folder / "received")
        app.helpers.append(target)
        png, path, started = drag_into_target(app, target, timeout=60, name="dragging")
        print(f"the drag of {LARGE} x {LARGE} started {started:.3f} s after the pointer had "
              "moved far enough")
        assert_is_png_of(png, copied)

        again, path_again, _ = drag_into_target(app, target, timeout=60)
        assert again == png and path_again == path
        assert [str(p) for p in drag_files(app)] == [path], "the same picture was written again"
    finally:
        app.stop()
    report = app.sanitizer_report()
    assert report is None, f"the program reported: {report}\n(see {app.log_path})"


def test_dropped_back_onto_the_canvas_changes_nothing(mimora):
    before = mimora.wait_for_canvas((234, 234))
    text = dark(before, CAPTION_TEXT)[0]
    assert text > 300, "no caption text to start with"
    # The drag really happens (see drag_from_canvas). Its file is written only for a receiver
    # that asks for it, and the canvas does not.
    drag_from_canvas(mimora, mimora.screen_point(150, 150))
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
