"""The caption's outline switched on through its own menu with a real right click, and its
shadow through the caption box's menu: the screen shows them, and so does the copied picture."""

from PIL import Image, ImageChops, ImageFilter

from harness import same_pixels
from pixels import open_image

CAPTION_BOX = (32, 216, 200, 240)  # the caption's laid-out box, over template 0's picture
CAPTION_GRIP = (116, 228)
CANVAS = (5, 16, 5 + 234, 16 + 234)
CAPTION_EDIT = (491, 54)
COPY_BUTTON = (404 + 53, 396 + 21)


def mask(image, box, test):
    """A 1-bit mask of box: set where every channel passes test."""
    bands = image.crop(box).convert("RGB").split()
    result = bands[0].point(lambda v: 255 if test(v) else 0)
    for band in bands[1:]:
        result = ImageChops.multiply(result, band.point(lambda v: 255 if test(v) else 0))
    return result


def count(image_mask):
    return image_mask.histogram()[255]


def open_menu(mimora, x, y, name):
    """Right clicks at x, y; returns the screen with the menu and the menu's box on it."""
    before = mimora.grab()
    mimora.right_click(x, y)
    shown = mimora.settled_screenshot(name, changed_from=before)
    return shown, ImageChops.difference(before, shown).getbbox()


def test_outline_through_the_caption_menu_shows_on_screen_and_in_the_copy(mimora):
    plain = mimora.wait_for_canvas((234, 234))
    white_before = count(mask(plain, CAPTION_BOX, lambda v: v > 235))
    dark_before = count(mask(plain, CAPTION_BOX, lambda v: v < 70))
    assert dark_before > 150, "the black caption is not where it was laid out"

    # A real right click on the caption; its menu's first entry is 文字描边.
    with_menu, menu = open_menu(mimora, *CAPTION_GRIP, "caption-menu")
    assert menu[0] >= CAPTION_GRIP[0] and menu[1] >= CAPTION_GRIP[1], "the menu is elsewhere"
    mimora.click(menu[0] + 40, menu[1] + (menu[3] - menu[1]) // 12)  # the first of six entries
    outlined = mimora.settled_screenshot("outlined", CAPTION_BOX, changed_from=plain)
    assert same_pixels(outlined.crop((0, 0, 392, 210)), plain.crop((0, 0, 392, 210))), \
        "the menu or the outline left traces above the caption"

    # White now frames the black glyphs: new white pixels, each next to the text's black.
    white = mask(outlined, CAPTION_BOX, lambda v: v > 235)
    black = mask(outlined, CAPTION_BOX, lambda v: v < 70)
    new_white = ImageChops.subtract(white, mask(plain, CAPTION_BOX, lambda v: v > 235))
    assert count(white) - white_before > 200, "no outline around the caption"
    near_text = black.filter(ImageFilter.MaxFilter(5))
    stray = count(ImageChops.subtract(new_white, near_text))
    assert stray < count(new_white) // 50, f"{stray} outline pixels lie away from the text"
    assert abs(count(black) - dark_before) < dark_before // 3, "the text itself changed"

    # The copy holds exactly what the screen shows, outline included.
    mimora.click(*COPY_BUTTON)
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(),
                      "the clipboard offers image/png")
    copied = open_image(mimora.x11.clipboard_bytes("image/png")).convert("RGB")
    copied.save(mimora.folder / "copied.png")
    screen = mimora.screenshot("copied").crop(CANVAS)
    assert copied.size == (234, 234)
    assert same_pixels(copied, screen), "the clipboard's picture differs from the screen"

    # The caption box's own menu, by keyboard from its end: 文字阴影 is the fifth entry from
    # the end, the greyed 删除文字 (the only caption) passed over.
    _, box_menu = open_menu(mimora, *CAPTION_EDIT, "box-menu")
    assert box_menu[1] >= CAPTION_EDIT[1]
    mimora.key("Up", "Up", "Up", "Up", "Return")
    shadowed = mimora.settled_screenshot("shadowed", CAPTION_BOX, changed_from=outlined)
    changed = ImageChops.difference(outlined.crop(CAPTION_BOX), shadowed.crop(CAPTION_BOX))
    grown = changed.convert("L").point(lambda v: 255 if v > 24 else 0).getbbox()
    # The shadow reaches past the outlined text on the right, never before it on the left or
    # above it.
    framed = new_white.getbbox()
    assert grown is not None, "no shadow"
    assert grown[2] > framed[2] and grown[0] >= framed[0] and grown[1] >= framed[1], \
        f"shadow at {grown}, outlined text at {framed}"

    assert mimora.close() == 0
