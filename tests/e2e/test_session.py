"""Work outlives the program: a captioned photo left by Esc (or by a crash, a little after the
last change) starts as template 0 the next time, with a hint in the field's title row, and
Ctrl+Z or the canvas menu's 撤销 brings it back pixel for pixel, also after a start that changed
nothing. A kept state that is cut short or noise starts cleanly,
with one line on standard error."""

import random

import pytest
from PIL import Image, ImageDraw

from harness import Mimora, XServer, same_pixels

FIELD = (0, 16, 392, 403)  # the picture's field below its title row
TITLE_END = (280, 3, 392, 16)  # the title row's right end, where the hint shows
CAPTION_EDIT = (406 + 85, 21 + 33)


def template_row(index):
    return (590, 155 + 19 * index)


def state_folder(folder):
    return folder / "home" / ".local" / "state" / "mimora"


def hint_pixels(image):
    """Pixels of the hint's blue text at the title row's end."""
    crop = image.crop(TITLE_END).convert("RGB")
    return sum(1 for r, g, b in crop.getdata() if b > 150 and r < 100)


def photo(folder):
    path = folder / "photo.png"
    image = Image.new("RGB", (300, 200), (40, 120, 60))
    draw = ImageDraw.Draw(image)
    for x in range(0, 300, 20):
        draw.line((x, 0, 300 - x, 200), fill=(230, 200, 40), width=3)
    image.save(path)
    return path


def offered_at_start(app):
    """Waits until the program offers the last work: template 0 on the canvas, the hint in the
    title row; returns that screenshot."""
    app.wait_until(lambda: "session offered" in app.told(), "the last work offered")
    app.wait_for_canvas((234, 234))
    assert "ignored" not in app.log()
    return app.wait_for_screen("hint", lambda image: None if hint_pixels(image) > 20
                               else "no hint in the title row")


def shows_again(app, made):
    """Waits until the field is the work left, pixel for pixel; returns that screenshot."""
    return app.wait_for_screen(
        "restored", lambda image: None if same_pixels(image.crop(FIELD), made)
        else "the field differs from the work left")


def back_after_restart(x11, binary, folder, made):
    """Starts the program again, brings the work left back with Ctrl+Z and waits until the
    field is made, pixel for pixel; returns the program, still running."""
    app = Mimora(x11, binary, folder)
    try:
        offered_at_start(app)
        app.key("ctrl+z")
        shows_again(app, made)
    except BaseException:
        app.stop()
        raise
    return app


def kept_texts(folder):
    return " ".join(path.read_text(errors="replace")
                    for path in state_folder(folder).glob("*.json"))


@pytest.mark.parametrize("ending", ["esc", "killed"])
def test_the_captioned_photo_comes_back_with_ctrl_z(x11, binary, drag_source, folder, ending):
    first = Mimora(x11, binary, folder)
    try:
        first.wait_until(lambda: "session none" in first.told(), "nothing offered at first")
        first.wait_for_canvas((234, 234))
        first.drop_files(drag_source, [photo(folder)], 100, 100)
        first.wait_for_canvas((300, 200))
        first.click(*CAPTION_EDIT)
        first.key("ctrl+a")
        first.type_text("KEPT TEXT")
        first.key("ctrl+t")
        first.type_text("second one")
        first.wait_until(lambda: "second one" in kept_texts(folder), "the composition kept")
        made = first.settled_screenshot("made", box=FIELD).crop(FIELD)
        if ending == "esc":
            assert first.close() == 0
        else:
            first.process.kill()
            first.process.wait()
    finally:
        first.stop()

    # A start that changes nothing keeps nothing: the work is offered again after it.
    second = Mimora(x11, binary, folder)
    try:
        start = offered_at_start(second)
        assert not same_pixels(start.crop(FIELD), made)
        assert second.close() == 0
        assert "session kept" not in second.told()
    finally:
        second.stop()

    third = Mimora(x11, binary, folder)
    try:
        offered_at_start(third)
        if ending == "esc":
            third.key("ctrl+z")
        else:
            # The canvas menu's last entry: 撤销, the greyed 重做 passed over.
            plain = third.grab()
            third.right_click(250, 300)
            third.settled_screenshot("menu", changed_from=plain)
            third.key("Up", "Return")
        assert hint_pixels(shows_again(third, made)) == 0
        # Redo goes back to the start, and undo once more to the work.
        third.key("ctrl+y")
        third.wait_for_canvas((234, 234))
        third.key("ctrl+z")
        third.wait_until(lambda: same_pixels(third.grab().crop(FIELD), made), "restored again")
    finally:
        third.stop()


@pytest.mark.parametrize("damage", ["cut short", "noise"])
def test_a_damaged_state_starts_cleanly(x11, binary, folder, damage):
    kept = state_folder(folder)
    kept.mkdir(parents=True)
    whole = ('{"format": "mimora-session", "version": 1, "savedAt": 1765000000000, '
             '"picture": {"kind": "template", "template": 3, "path": "", "size": 0, '
             '"modified": 0, "digest": ""}, "pictureSize": [234, 234]').encode()
    noise = bytes(random.Random(27).randrange(256) for _ in range(3000))
    (kept / "1765000000000-1-0.json").write_bytes(whole if damage == "cut short" else noise)
    app = Mimora(x11, binary, folder)
    try:
        app.wait_until(lambda: "session none" in app.told(), "nothing offered")
        shown = app.wait_for_canvas((234, 234))
        lines = [line for line in app.log().splitlines() if "ignored the kept state" in line]
        assert len(lines) == 1, app.log()
        assert hint_pixels(shown) == 0
        assert not (kept / "1765000000000-1-0.json").exists()
    finally:
        app.stop()


def test_a_large_photo_comes_back_with_its_view(x11, binary, folder):
    # Large enough to be decoded again off the UI thread, and shown fitted at first.
    path = folder / "large.png"
    image = Image.new("RGB", (2400, 1800), (90, 120, 200))
    draw = ImageDraw.Draw(image)
    for x in range(0, 2400, 60):
        draw.line((x, 0, 2400 - x, 1800), fill=(250, 240, 30), width=7)
    image.save(path)
    first = Mimora(x11, binary, folder, args=[path])
    try:
        fitted = first.settled_screenshot("fitted", box=FIELD)
        # Zoomed in around a point and scrolled: the view is part of the work.
        first.wheel(200, 150, 3, modifiers=("ctrl",))
        first.wheel(200, 150, -2)
        first.wait_until(lambda: "session kept" in first.told(), "the composition kept")
        made = first.settled_screenshot("made", box=FIELD, changed_from=fitted).crop(FIELD)
        assert first.close() == 0
    finally:
        first.stop()

    back_after_restart(x11, binary, folder, made).stop()


def test_programs_running_at_once_keep_their_own_work(x11, binary, folder):
    # The second program runs on a display of its own, in the same home.
    other_folder = folder / "other"
    other_folder.mkdir()
    (folder / "home").mkdir(exist_ok=True)
    (other_folder / "home").symlink_to(folder / "home")
    other_x11 = XServer(other_folder)
    first = Mimora(x11, binary, folder)
    try:
        first.wait_until(lambda: "session none" in first.told(), "nothing offered at first")
        first.click(*template_row(3))
        first.wait_until(lambda: "session kept" in first.told(), "the first program's work kept")
        # The first program still runs: its work is not offered to the second.
        second = Mimora(other_x11, binary, other_folder)
        try:
            second.wait_until(lambda: "session none" in second.told(), "nothing offered")
            second.click(*template_row(5))
            second.wait_until(lambda: "session kept" in second.told(), "its own work kept")
            made = second.settled_screenshot("made", box=FIELD).crop(FIELD)
            assert len(list(state_folder(folder).glob("*.json"))) == 2
            assert first.close() == 0
            assert second.close() == 0
        finally:
            second.stop()
    finally:
        first.stop()
        other_x11.stop()

    # Both ended: the newest work is offered, and the older one is removed.
    third = Mimora(x11, binary, folder)
    try:
        offered_at_start(third)
        assert len(list(state_folder(folder).glob("*.json"))) == 1
        third.key("ctrl+z")
        shows_again(third, made)
    finally:
        third.stop()
