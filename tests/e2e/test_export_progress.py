"""A 32627 × 32627 canvas saves off the window's thread: typing in the caption's edit box shows
on the screen while the save runs, the save button shows its progress and then 保存成功!!, and
the JPEG on the desktop is whole. Esc during a second such save ends the program only once the
file is written."""

from PIL import Image, ImageChops

from harness import same_pixels, sanitized

SAVE_BUTTON = (515, 396, 515 + 106, 396 + 43)
EDIT_BOX = (406, 21, 406 + 170, 21 + 67)
ZOOM_IN = (122 + 63, 408 + 20)
LARGEST_SIDE = 32627
# Anti-aliased text and a field this large: a generous wait for one save.
SAVE_SECONDS = 240


def click_in(app, box):
    app.click((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def text_changed(a, b):
    """Whether text in an edit box changed between two pictures of it: more pixels differ than
    its blinking cursor covers (the line is centred, so a character more moves all of it)."""
    differing = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 40 else 0)
    return differing.histogram()[255] > 60


def jpegs(app):
    return sorted((app.home / "Desktop").glob("*.jpg"))


def assert_whole_jpeg(path, size):
    """The file is a complete JPEG of size: its end marker is there and every block decodes
    (at an eighth of the size, which libjpeg does from the same data without the memory)."""
    data = path.read_bytes()
    assert data[:2] == b"\xff\xd8" and data[-2:] == b"\xff\xd9", f"{path.name} is cut short"
    Image.MAX_IMAGE_PIXELS = None
    with Image.open(path) as image:
        assert image.size == size
        image.draft("RGB", (size[0] // 8, size[1] // 8))
        image.load()  # raises on missing or damaged data


def peak_resident_mib(app):
    for line in open(f"/proc/{app.process.pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) // 1024
    return None


def zoomed_side(side, clicks):
    """The canvas's side after clicks on 放大+: each step truncates, the control clamps."""
    for _ in range(clicks):
        side = min(int(side * 1.1), LARGEST_SIDE)
    return side


def test_a_huge_save_leaves_the_window_answering(mimora, binary):
    app = mimora
    # 55 clicks reach the largest side (52 would); a sanitizer build, many times slower, saves
    # a tenth of the pixels (10418 × 10418), still many seconds of work.
    clicks = 40 if sanitized(binary) else 55
    side = zoomed_side(234, clicks)
    app.wait_for_canvas((234, 234))
    # The button's look after a save, taken from a small one, with the focus in the edit box
    # as it will be at the end of the huge save.
    idle = app.grab().crop(SAVE_BUTTON)
    click_in(app, SAVE_BUTTON)
    app.wait_until(lambda: "saved" in app.told(), "the small save's end")
    small = jpegs(app)
    click_in(app, EDIT_BOX)
    done = app.settled_screenshot("small save done", SAVE_BUTTON)
    succeeded = done.crop(SAVE_BUTTON)
    succeeded_box = done.crop(EDIT_BOX)
    assert not same_pixels(succeeded, idle)

    app.click(*ZOOM_IN, repeat=clicks)
    # Events are handled in order: once a key typed after the clicks shows, every zoom is done.
    click_in(app, EDIT_BOX)
    app.key("ctrl+End")
    app.type_text("快")
    app.wait_until(lambda: text_changed(app.grab().crop(EDIT_BOX), succeeded_box),
                   "the text typed after zooming", timeout=SAVE_SECONDS)
    typed_before = app.settled_screenshot("zoomed in", EDIT_BOX).crop(EDIT_BOX)

    click_in(app, SAVE_BUTTON)
    app.wait_until(lambda: not same_pixels(app.grab().crop(SAVE_BUTTON), succeeded),
                   "the save button changes")
    click_in(app, EDIT_BOX)
    app.key("ctrl+End")
    app.type_text("乐")

    def typed():
        saving = app.told().count("saved") == 1  # asked before the screen: the order matters
        image = app.grab()
        return (image, saving) if text_changed(image.crop(EDIT_BOX), typed_before) else None
    shown, saving = app.wait_until(typed, "the typed text on the screen")
    assert saving, "the save ended before the typed text showed"
    shown.save(app.folder / "typed-while-saving.png")

    # The button while the save runs: its progress, changing as it goes.
    looks = []

    def saved():
        button = app.grab().crop(SAVE_BUTTON)
        if not any(same_pixels(button, seen) for seen in looks):
            looks.append(button)
            button.save(app.folder / f"button-{len(looks):02d}.png")
        return len(jpegs(app)) == 2
    app.wait_until(saved, "the huge save on the desktop", timeout=SAVE_SECONDS)
    app.wait_for_screen("huge save done", lambda image: None if same_pixels(
        image.crop(SAVE_BUTTON), succeeded) else "the button does not say 保存成功!!")
    progress = [look for look in looks if not same_pixels(look, succeeded)]
    assert len(progress) >= 3, f"{len(progress)} looks of the button while saving"
    # Names hold the time, whose numbers do not sort as text: the new file is the one not there.
    [huge] = set(jpegs(app)) - set(small)
    assert_whole_jpeg(huge, (side, side))
    peak = peak_resident_mib(app)
    (app.folder / "peak-memory.txt").write_text(f"{peak} MiB\n")
    if not sanitized(binary):
        assert peak < 512, f"peak memory {peak} MiB"

    # Esc in the middle of a second save: the window goes, the file is finished first. Esc
    # pressed with most of the file still to write meets the save running.
    told = len(app.told())
    click_in(app, SAVE_BUTTON)

    def second_save_progress():
        percents = [int(line.split()[1].split("/")[0]) for line in app.told()[told:]
                    if line.startswith("progress ")]
        return percents[-1:] if percents and percents[-1] > 0 else None
    [percent] = app.wait_until(second_save_progress, "the second save's progress")
    assert percent <= 50, f"the second save was {percent}% done before Esc: too quick"
    before = jpegs(app)
    assert len(before) == 2
    assert app.close(timeout=SAVE_SECONDS) == 0
    written = sorted(set(jpegs(app)) - set(before))
    assert len(written) == 1
    assert_whole_jpeg(written[0], (side, side))
    assert [p.name for p in (app.home / "Desktop").iterdir() if p.name.startswith(".")] == []
