"""How the controls look: a picture grown past its field never shows beside it, the group
boxes are one colour inside, and the font size label shows all of its lines."""

from PIL import ImageChops

from pixels import dark

ZOOM_IN = (122 + 63, 408 + 20)
# Controls in front of the canvas whose face does not change while zooming (left, top, w, h).
FRONT = {
    "放大+": (122, 408, 127, 40), "缩小-": (256, 408, 127, 40),
    "编辑框3": (457, 362, 32, 32), "编辑框2": (457, 324, 32, 32),
    "滑块条2": (482, 362, 143, 24), "滑块条1": (482, 328, 143, 24),
    "颜色选择器1": (476, 92, 47, 28), "标签3": (408, 361, 48, 32), "标签2": (408, 324, 48, 32),
    "字体修改": (407, 92, 65, 29), "编辑框1": (406, 21, 170, 67),
    "列表框1": (404, 144, 220, 168), "复制图片": (404, 396, 106, 43),
}
READOUTS = {"标签1": (10, 403, 99, 24), "标签4": (10, 427, 100, 24)}  # their numbers change


def box(rect):
    left, top, width, height = rect
    return (left, top, left + width, top + height)


def colourful(image, rect):
    """How many pixels of rect are far from grey: the sky and the shirt of template 0."""
    count = 0
    for r, g, b in image.crop(box(rect)).getdata():
        count += max(r, g, b) - min(r, g, b) > 24
    return count


def test_controls_hide_a_picture_grown_behind_them(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.click(*ZOOM_IN)
    mimora.wait_for_canvas((257, 257))  # still clear of every control
    small = mimora.settled_screenshot("small")
    for name, rect in READOUTS.items():
        assert colourful(small, rect) == 0, f"{name} is not grey to start with"

    for _ in range(7):
        mimora.click(*ZOOM_IN)
    # 498 x 498 reaches past the field's right edge at 392 and would reach the properties
    # box's title row at x 480; the field shows its part up to its edge, and nothing beyond.
    grown = mimora.wait_for_screen(
        "grown", lambda image: None if colourful(image, (376, 40, 4, 4)) == 16 else "not grown")
    assert colourful(grown, (478, 136, 4, 4)) == 0, "the picture shows beside its field"

    for name, rect in FRONT.items():
        changed = ImageChops.difference(small.crop(box(rect)), grown.crop(box(rect))).getbbox()
        assert changed is None, f"the picture shows through {name} at {changed}"
    for name, rect in READOUTS.items():
        assert colourful(grown, rect) == 0, f"the picture shows through {name}"


def off_colour(image, area, colour, holes=()):
    """The pixels of area (left, top, right, bottom) that are not colour, outside holes."""
    left, top, right, bottom = area
    return [(x, y) for y in range(top, bottom) for x in range(left, right)
            if image.getpixel((x, y)) != colour
            and not any(h[0] <= x < h[2] and h[1] <= y < h[3] for h in holes)]


def test_the_picture_field_is_one_grey_and_the_upper_boxes_button_face(mimora):
    start = mimora.wait_for_canvas((234, 234))
    # Inside the field's frame line and below its title, around the canvas at 5, 16.
    wrong = off_colour(start, (1, 21, 391, 402), (192, 192, 192), holes=[(5, 16, 239, 250)])
    assert wrong == [], f"{len(wrong)} pixels of the field are not 192 grey, e.g. {wrong[:5]}"
    # The strips beside the list and under the text box's controls are the window's face.
    face = start.getpixel((200, 1))
    assert off_colour(start, (396, 150, 403, 440), face) == []
    assert off_colour(start, (396, 122, 600, 127), face) == []


def test_the_font_size_label_shows_both_arrows_and_the_four_words(mimora):
    start = mimora.wait_for_canvas((234, 234))
    left, top = 394 + 192, 3 + 18  # 标签5, 16 x 96 inside 分组框1
    rows = [y for y in range(top, top + 96) if dark(start, (left, y, left + 16, y + 1))[0]]
    assert rows and rows[0] < top + 12, "no ↑ in the first line"
    assert rows[-1] >= top + 84, f"no ↓ in the last line: ink ends at row {rows[-1] - top}"
    # 字体大小 fill the four lines after the empty second one; the seventh line is empty.
    words = [y - top for y in rows if top + 24 <= y < top + 72]
    assert words and words[0] < 30 and words[-1] > 64, f"the four words span {words}"
    assert not [y for y in rows if top + 73 <= y < top + 84], "ink in the empty seventh line"
