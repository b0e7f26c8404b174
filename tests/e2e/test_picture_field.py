"""The picture field is a window onto the picture: big photos scroll inside it, a grown caption
never covers the controls, and a zoom to nothing always has a way back."""

from PIL import Image

from harness import Mimora, same_pixels
from pixels import open_image, pattern_photo, shows_cell

BOLD_BOX = (394 + 134 + 8, 3 + 93 + 12)
ZOOM_OUT = (256 + 60, 408 + 20)
COPY = (404 + 53, 396 + 21)
CAPTION_EDIT = (491, 54)
CAPTION_GRIP = (116, 228)  # the caption over template 0
TEMPLATE_LIST = (404, 144, 624, 312)
NOTCH = 60  # pixels a wheel notch scrolls in this field


def test_a_large_photo_scrolls_inside_the_field(x11, binary, folder):
    photo = folder / "large.png"
    pattern_photo(photo, (4000, 3000))
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        # It opens whole; pixel for pixel, and scrolled back to its corner, it lies as laid out.
        app.wait_for_canvas((379, 284))
        app.key("ctrl+1")
        app.wheel(200, 200, 40)
        app.wheel(200, 200, 40, modifiers=("shift",))
        start = app.wait_until(
            lambda: (lambda i: i if shows_cell(i, (100, 100), (0, 0)) else None)(app.grab()),
            "the photo from its top-left corner")
        app.screenshot("start")
        # Right of the field nothing is the photo's: the controls show whole.
        beside = [(x, y) for x in range(396, 636, 5) for y in range(3, 450, 5)]
        assert sum(shows_cell(start, p, (0, 0)) for p in beside) < len(beside) // 50

        def scrolled_by(scroll):
            return app.wait_until(
                lambda: (lambda i: i if shows_cell(i, (100, 100), scroll) else None)(app.grab()),
                f"the photo scrolled by {scroll}")
        app.wheel(200, 200, -3)
        scrolled_by((0, 3 * NOTCH))
        app.click(200, 200, button=7)  # the horizontal wheel, to the right
        app._with_keys(("shift",), lambda: app.wheel(200, 200, -2))
        scrolled = scrolled_by((3 * NOTCH, 3 * NOTCH))
        app.screenshot("scrolled")
        # Thin indicators inside the field's right and bottom edges dim the photo there.
        column = [(388, y) for y in range(16, 390)]
        row = [(x, 399) for x in range(5, 380)]
        for line in (column, row):
            covered = [p for p in line if not shows_cell(scrolled, p, (3 * NOTCH, 3 * NOTCH))]
            assert 10 < len(covered) < len(line) // 2, f"indicator along {line[0]}: {len(covered)}"

        # The controls beside the field take clicks: the bold box toggles.
        box = (BOLD_BOX[0] - 10, BOLD_BOX[1] - 10, BOLD_BOX[0] + 10, BOLD_BOX[1] + 10)
        before = app.grab().crop(box)
        app.click(*BOLD_BOX)
        app.wait_until(lambda: not same_pixels(app.grab().crop(box), before), "粗体 toggles")
    finally:
        app.stop()


def test_a_zoom_to_nothing_comes_back_with_the_menu(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.click(*ZOOM_OUT, repeat=40)
    nothing = mimora.wait_for_canvas((0, 0))
    # A right click on the bare field still opens the canvas's menu; past the greyed 粘贴图片 and
    # 最近的图片, then 添加为模板, 适合窗口 and 实际像素, its fifth entry 原图大小 brings back the
    # picture's own pixels.
    mimora.right_click(200, 200)
    mimora.settled_screenshot("menu-on-empty-field", changed_from=nothing)
    mimora.key("Down", "Down", "Down", "Down", "Down", "Return")
    mimora.wait_for_canvas((234, 234))
    # Ctrl+0 fits the view to the field and Ctrl+wheel zooms the view around the pointer,
    # 1.25 times a notch; the canvas, and so the readout, stay 234.
    mimora.key("ctrl+0")
    mimora.wait_for_canvas((379, 379))
    mimora.wheel(150, 150, -1, modifiers=("ctrl",))
    mimora.wait_for_canvas((303, 303))
    readout = (10, 403, 110, 450)
    shown = mimora.grab().crop(readout)
    mimora.click(*ZOOM_OUT)  # the canvas itself: 234 · 0.9 = 210.6, shown at 303/234
    mimora.wait_until(lambda: not same_pixels(mimora.grab().crop(readout), shown),
                      "the readout follows the canvas")
    mimora.screenshot("fitted-and-zoomed")


def test_a_grown_caption_never_covers_the_controls(mimora):
    mimora.wait_for_canvas((234, 234))
    # Both box sliders to 500: the caption's box reaches from 32, 216 far past the field.
    for slider in ((482 + 70, 328 + 12), (482 + 70, 362 + 12)):
        mimora.click(*slider)
        mimora.key("End")
    before = mimora.settled_screenshot("grown-box")
    # A word too long for the box is cut at its sides: it spans the whole box, 500 px.
    mimora.click(*CAPTION_EDIT)
    mimora.key("ctrl+a")
    mimora.type_text("W" * 40)
    # The program's copy of the box's text shows that it has handled every key typed.
    mimora.key("ctrl+a", "ctrl+c")
    mimora.wait_until(lambda: "UTF8_STRING" in mimora.x11.clipboard_targets() and
                      mimora.x11.clipboard_bytes("UTF8_STRING").decode() == "W" * 40,
                      "the caption box holds the 40 letters")
    typed = mimora.settled_screenshot("long-caption", changed_from=before)
    for box in (TEMPLATE_LIST, (404, 396, 510, 439)):
        assert same_pixels(typed.crop(box), before.crop(box)), f"the caption paints over {box}"
    assert not same_pixels(typed.crop((300, 216, 390, 240)), before.crop((300, 216, 390, 240)))

    # The copy button and the template list answer clicks where the caption's box lies.
    mimora.click(*COPY)
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(), "the picture is copied")
    copied = open_image(mimora.x11.clipboard_bytes("image/png"))
    assert copied.size == (234, 234)
    field = (5, 24, 389, 400)
    shown = mimora.grab().crop(field)
    mimora.click(TEMPLATE_LIST[0] + 30, TEMPLATE_LIST[1] + 60)
    mimora.wait_until(lambda: not same_pixels(mimora.grab().crop(field), shown),
                      "another template is chosen")


def test_a_drop_beside_a_small_canvas_is_a_drop_on_it(mimora, drag_source, folder):
    photo = folder / "icon.png"
    Image.new("RGB", (16, 16), (20, 160, 60)).save(photo)
    mimora.wait_for_canvas((234, 234))
    # Far from the canvas, in the field's bottom-right corner.
    answered, result = mimora.drop_files(drag_source, [photo], 370, 390)
    shown = mimora.wait_for_canvas((16, 16))
    assert shown.getpixel((12, 28)) == (20, 160, 60)
    assert set(answered) == {"copy"} and result == "copy"


def test_a_right_click_soon_after_a_closed_menu_opens_it_again(mimora):
    """A second right click within the double-click time is a double click to the toolkit,
    and its event once closed the new menu as it opened: both the field's and a caption's."""
    mimora.wait_for_canvas((234, 234))
    for where in [(200, 120), CAPTION_GRIP]:
        for _ in range(2):
            mimora.right_click(*where)
            mimora.wait_until(mimora.other_windows, f"the menu at {where}")
            mimora.key("Escape")
            mimora.wait_until(lambda: not mimora.other_windows(), "the menu closed")
    assert mimora.running()
