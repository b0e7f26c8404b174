"""Ctrl+Shift+C copies the picture and Ctrl+S saves it from inside the caption's edit box, where
Ctrl+C still copies the box's text; after the save the save button's tooltip names the file."""

import io

from PIL import Image

from harness import wait_until

EDIT_BOX = (491, 54)
SAVE_BUTTON = (515 + 53, 396 + 21)
TOOLTIP_BASE = (255, 255, 220)  # the pale yellow a tooltip is filled with


def tooltip_pixels(image):
    return sum(1 for pixel in image.getdata() if pixel == TOOLTIP_BASE)


def test_shortcuts_copy_and_save_beside_the_edit_keys(mimora, folder):
    mimora.wait_for_canvas((234, 234))
    x11 = mimora.x11
    mimora.click(*EDIT_BOX)
    mimora.key("ctrl+a", "ctrl+c")
    mimora.wait_until(lambda: x11.clipboard_bytes("UTF8_STRING").decode() == "这里修改文字,可拖动",
                      "the box's text on the clipboard")

    mimora.key("ctrl+shift+c")
    mimora.wait_until(lambda: "image/png" in x11.clipboard_targets(), "the picture copied")
    copied = Image.open(io.BytesIO(x11.clipboard_bytes("image/png")))
    assert copied.size == (234, 234)

    desktop = mimora.home / "Desktop"
    mimora.key("ctrl+s")
    saved = mimora.wait_until(lambda: next(desktop.glob("*.jpg"), None), "a JPEG on the desktop")
    with Image.open(saved) as image:
        assert image.size == (234, 234)

    # Hovering the save button shows a tooltip with the file's full path: a long one, so a wide
    # strip of the tooltip's pale yellow appears where there was none.
    x, y = mimora.screen_point(*SAVE_BUTTON)
    strip = (0, y, 1280, y + 80)
    assert tooltip_pixels(x11.grab(strip)) == 0
    mimora.move_to(SAVE_BUTTON[0] - 8, SAVE_BUTTON[1] - 6)  # entering, then moving inside
    mimora.move_to(*SAVE_BUTTON)
    wait_until(lambda: tooltip_pixels(x11.grab(strip)) > 400 * 10, "a wide tooltip")
    x11.grab((0, y - 40, 1280, y + 80)).save(folder / "tooltip.png")
    assert mimora.close() == 0
