"""Several captions through the display server: Ctrl+T adds one in the middle of the picture
with its text ready to be typed over, a click selects a caption (a dashed frame on screen,
never in the copy), Ctrl+Delete and the caption's menu delete, the canvas menu adds, and
Ctrl+Shift+T lays out the classic white, black-framed top and bottom captions. Each step is
checked in the copied picture."""

from PIL import ImageChops

from harness import same_pixels
from pixels import open_image

CANVAS = (5, 16, 5 + 234, 16 + 234)
FIRST = (32, 216, 200, 240)  # the first caption's box, over template 0's picture
FIRST_GRIP = (116, 228)
# Added in the middle of the picture: centre (121, 132), the first caption's size 168 × 24.
ADDED = (37, 120, 37 + 168, 120 + 24)
ADDED_GRIP = (121, 132)
EDIT_BOX_END = (406 + 160, 21 + 60)  # inside 编辑框1, below its text


def in_canvas(box):
    return (box[0] - CANVAS[0], box[1] - CANVAS[1], box[2] - CANVAS[0], box[3] - CANVAS[1])


def frame_of(box):
    """The dashed frame's pixels: the ring one pixel outside box, in canvas coordinates."""
    left, top, right, bottom = in_canvas(box)
    ring = set()
    for x in range(left - 1, right + 1):
        ring.update({(x, top - 1), (x, bottom)})
    for y in range(top - 1, bottom + 1):
        ring.update({(left - 1, y), (right, y)})
    return ring


def differing(a, b):
    """The points where two same-sized pictures differ."""
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
    width = diff.size[0]
    return {(i % width, i // width) for i, v in enumerate(diff.getdata()) if v > 0}


def dark(image, box, below=70):
    crop = image.crop(box).convert("RGB")
    return sum(1 for p in crop.getdata() if max(p) < below)


def copied(mimora, name, previous=None):
    """Copies with Ctrl+Shift+C and returns the clipboard's picture (a new one, if previous)."""
    def fresh():
        if "image/png" not in mimora.x11.clipboard_targets():
            return None
        image = open_image(mimora.x11.clipboard_bytes("image/png")).convert("RGB")
        return image if previous is None or not same_pixels(image, previous) else None
    mimora.key("ctrl+shift+c")
    image = mimora.wait_until(fresh, f"the picture copied ({name})")
    image.save(mimora.folder / f"copied-{name}.png")
    assert image.size == (234, 234)
    return image


def open_menu(mimora, x, y, name):
    before = mimora.grab()
    mimora.right_click(x, y)
    return mimora.settled_screenshot(name, changed_from=before)


def test_add_select_edit_and_delete(mimora):
    plain = mimora.wait_for_canvas((234, 234))
    alone = copied(mimora, "alone")

    # Ctrl+T: a caption like the first one in the middle, framed, its text selected.
    mimora.key("ctrl+t")
    added = mimora.settled_screenshot("added", CANVAS, changed_from=plain)
    assert dark(added, ADDED) > dark(plain, ADDED) + 60, "no new caption in the middle"
    mimora.type_text("WOW")

    # The copy, made after the typing, carries both captions; the screen comes to differ from
    # it only by the frame.
    both = copied(mimora, "both", alone)
    frame = frame_of(ADDED)

    def problem(image):
        differ = differing(image.crop(CANVAS), both)
        if not differ:
            return "no selection frame on the screen"
        return f"{len(differ - frame)} points differ off the frame" if differ - frame else None
    typed = mimora.wait_for_screen("typed", problem)
    assert differing(both, alone) <= set(
        (x, y) for x in range(in_canvas(ADDED)[0], in_canvas(ADDED)[2])
        for y in range(in_canvas(ADDED)[1], in_canvas(ADDED)[3])), \
        "adding changed the picture outside the new caption"
    assert same_pixels(both.crop(in_canvas(FIRST)), alone.crop(in_canvas(FIRST)))

    # A click on the first caption selects it: the frame moves there, nothing else changes.
    mimora.click(*FIRST_GRIP)
    selected = mimora.settled_screenshot("first-selected", CANVAS, changed_from=typed)
    assert differing(selected.crop(CANVAS), both) <= frame_of(FIRST)
    assert same_pixels(copied(mimora, "unchanged"), both)

    # In the edit box Ctrl+Delete is the box's own (at the text's end it deletes nothing);
    # after a click on a caption it deletes the selected caption.
    mimora.click(*EDIT_BOX_END)
    mimora.key("ctrl+End", "ctrl+Delete")
    assert same_pixels(copied(mimora, "kept"), both)
    mimora.click(*FIRST_GRIP)
    mimora.key("ctrl+Delete")
    deleted = mimora.settled_screenshot("first-deleted", CANVAS, changed_from=selected)
    only_added = copied(mimora, "only-added", both)
    assert same_pixels(deleted.crop(CANVAS), only_added), "a frame is left around the last caption"
    assert dark(only_added, in_canvas(FIRST)) < dark(alone, in_canvas(FIRST)) - 60
    assert same_pixels(only_added.crop(in_canvas(ADDED)), both.crop(in_canvas(ADDED)))
    assert mimora.close() == 0


def test_canvas_menu_adds_and_the_caption_menu_deletes(mimora):
    plain = mimora.wait_for_canvas((234, 234))
    alone = copied(mimora, "alone")

    # From the canvas menu's end, past the greyed 撤销 and 重做: 下方白边文字, 上方白边文字,
    # 经典上下文字, 添加文字.
    open_menu(mimora, 200, 30, "canvas-menu")
    mimora.key("Up", "Up", "Up", "Up", "Return")
    added = mimora.settled_screenshot("added", ADDED, changed_from=plain)
    assert dark(added, ADDED) > dark(plain, ADDED) + 60
    with_added = copied(mimora, "added", alone)

    # The new caption's own menu: 删除文字 is the last but one entry.
    open_menu(mimora, *ADDED_GRIP, "caption-menu")
    mimora.key("Up", "Up", "Return")
    gone = mimora.settled_screenshot("deleted", CANVAS, changed_from=added)
    assert same_pixels(gone.crop(CANVAS), plain.crop(CANVAS)), "the picture is not as before"
    assert same_pixels(copied(mimora, "deleted", with_added), alone)
    assert mimora.close() == 0


def test_classic_layout(mimora):
    plain = mimora.wait_for_canvas((234, 234))
    mimora.key("ctrl+shift+t")
    classic = mimora.settled_screenshot("classic", CANVAS, changed_from=plain)
    copy = copied(mimora, "classic")
    # Top and bottom boxes: 2 % margins, a fifth of the picture high.
    top = (5, 5, 229, 51)
    bottom = (5, 183, 229, 229)
    for box in (top, bottom):
        white = sum(1 for p in copy.crop(box).getdata() if min(p) > 240)
        black = sum(1 for p in copy.crop(box).getdata() if max(p) < 30)
        assert white > 150 and black > 150, f"no white text framed in black in {box}"
    # The screen is the copy plus the frame around the selected top caption.
    assert differing(classic.crop(CANVAS), copy) <= frame_of((10, 21, 234, 67))
    assert mimora.close() == 0
