"""The window as a user first meets it: its size and place, the first template, choosing
another with the keyboard, zooming, and Esc; and the window grown, its field showing more."""

import re
from pathlib import Path

from harness import CLIENT_SIZE, Mimora, same_pixels
from pixels import pattern_photo, shows_cell

DESKTOP_ENTRY = Path(__file__).resolve().parents[2] / "packaging/io.github.mimora.Mimora.desktop"


def test_window_starts_centred_with_template_0_and_esc_closes_it(mimora):
    assert mimora.size == CLIENT_SIZE
    assert mimora.origin == ((1280 - 636) // 2, (1024 - 450) // 2)
    # A dock links the window to its launcher by WM_CLASS's class and StartupWMClass.
    wm_class = mimora.x11.run("xprop", "-id", mimora.id, "WM_CLASS").decode()
    startup = re.search(r"^StartupWMClass=(.+)$", DESKTOP_ENTRY.read_text(), re.M)
    assert startup, f"{DESKTOP_ENTRY} has no StartupWMClass"
    assert re.fullmatch(r'WM_CLASS\(STRING\) = "[^"]*", "(.*)"\n', wm_class).group(1) == \
        startup.group(1), wm_class
    mimora.wait_for_canvas((234, 234))
    mimora.screenshot("start")
    assert mimora.close() == 0


def test_keyboard_chooses_a_template_and_zoom_grows_it(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.click(460, 154)  # the list's first row: template 0 stays
    mimora.key(*["Down"] * 11)
    mimora.wait_for_canvas((347, 231))
    mimora.screenshot("template-11")
    mimora.click(122 + 63, 408 + 20)  # 放大+
    mimora.wait_for_canvas((381, 254))
    mimora.click(256 + 63, 408 + 20)  # 缩小-: zoom truncates, so it does not undo the zoom in
    mimora.wait_for_canvas((342, 228))
    mimora.screenshot("zoomed-back")


def motif_functions(app):
    """The window functions the program asks a window manager to offer (_MOTIF_WM_HINTS)."""
    hints = app.x11.run("xprop", "-id", app.id, "_MOTIF_WM_HINTS").decode()
    flags, functions = (int(v, 16) for v in hints.split("=")[1].split(",")[:2])
    assert flags & 1, hints  # the functions field is in use
    return functions


def test_the_window_grows_its_field_and_shrinks_no_further_than_its_start_size(x11, binary, folder):
    photo = folder / "photo.png"
    pattern_photo(photo, (900, 700))  # larger than the field at the start size
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        # A window manager may resize and maximise it, down to its start size.
        hints = x11.run("xprop", "-id", app.id, "WM_NORMAL_HINTS").decode()
        assert "program specified minimum size: 636 by 450" in hints, hints
        assert "maximum size" not in hints, hints
        resize, maximise = 0x02, 0x10
        assert motif_functions(app) & (resize | maximise) == resize | maximise
        # It opens whole, fitted into the field.
        app.wait_for_canvas((379, 295))
        start = app.settled_screenshot("start")

        # Xvfb has no window manager to maximise it: a window as large as the screen stands in.
        # The view follows the field: the photo fits at its own size now.
        assert app.place(0, 0, 1280, 1024)[1] == (1280, 1024)
        grown = (1280 - 636, 1024 - 450)
        beyond_old_field = [(600, 300), (800, 600), (300, 650), (880, 700)]
        app.wait_until(
            lambda: (lambda i: all(shows_cell(i, p, (0, 0)) for p in beyond_old_field))(app.grab()),
            "more of the photo in the grown field")
        before_zoom = app.settled_screenshot("grown")

        # Every control answers where it went: the zoom buttons and readouts along the bottom,
        # the caption box and the list along the right.
        readout = (10, 403 + grown[1], 110, 451 + grown[1])
        app.click(122 + 63, 408 + 20 + grown[1])  # 放大+
        app.wait_until(lambda: not same_pixels(app.grab().crop(readout), before_zoom.crop(readout)),
                       "the readout shows the zoomed size")
        # The caption's place in the photo: its laid-out box, as the controls counted it when
        # the photo opened at 379 / 900.
        caption = (69, 491, 468, 548)
        before_typing = app.settled_screenshot("zoomed")
        app.click(406 + grown[0] + 85, 21 + 33)  # 编辑框1
        app.key("ctrl+a")
        app.type_text("GROWN")
        app.wait_until(lambda: not same_pixels(app.grab().crop(caption),
                                               before_typing.crop(caption)),
                       "the caption shows the typed text")
        # 列表框1: a template no larger than the field at the start size.
        app.click(404 + grown[0] + 30, 144 + 60)
        beyond = (400, 410, 1000, 900)
        app.wait_for_screen(
            "template-in-grown-field",
            lambda i: None if len(set(i.crop(beyond).getdata())) == 1
            else "the photo still shows beyond the old field")

        # Smaller than its start size is refused, and the controls are back in their places.
        app.place(0, 0, 400, 300)
        app.wait_until(lambda: app.update_geometry()[1] == (636, 450),
                       "the window back at 636 x 450")
        buttons = [(404, 396, 621, 439), (122, 408, 383, 448)]  # 按钮1 and 3, 按钮4 and 5
        app.wait_for_screen(
            "refused-to-shrink",
            lambda i: None if all(same_pixels(i.crop(b), start.crop(b)) for b in buttons)
            else "the buttons are not where they started")
        assert app.close() == 0
    finally:
        app.stop()
