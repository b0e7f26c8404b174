"""Emoji typed into the caption box show in colour in the box, in the caption and in the copied
picture; a caption that a smaller template leaves partly outside the picture shows that part
dimmed, and the copy is what the screen shows over the picture."""

from PIL import ImageChops

from harness import same_pixels
from pixels import open_image

CAPTION_BOX = (32, 216, 200, 240)  # the caption's laid-out box
CAPTION_EDIT = (406, 21, 576, 88)  # 编辑框1
COPY_BUTTON = (404 + 53, 396 + 21)
FIELD_GREY = 192
TYPED = "表情😀😂🫠👍12#"


def row(index):
    """Client point in the middle of a visible template list row."""
    return (590, 155 + 19 * index)


def colourful(image, box):
    """How many pixels inside box are of a clear colour (text and field are grey or black)."""
    hsv = image.crop(box).convert("RGB").convert("HSV").split()
    saturated = hsv[1].point(lambda v: 255 if v > 128 else 0)
    bright = hsv[2].point(lambda v: 255 if v > 80 else 0)
    return ImageChops.multiply(saturated, bright).histogram()[255]


def darkest(image, box):
    return min(image.crop(box).convert("L").getdata())


def copied_picture(mimora, size):
    mimora.click(*COPY_BUTTON)
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(),
                      "the clipboard offers image/png")
    copied = open_image(mimora.x11.clipboard_bytes("image/png")).convert("RGB")
    assert copied.size == size
    return copied


def test_emoji_show_in_colour_in_the_box_the_caption_and_the_copy(mimora):
    plain = mimora.wait_for_canvas((234, 234))
    caption_before = colourful(plain, CAPTION_BOX)

    mimora.click(491, 54)
    mimora.key("ctrl+a")
    mimora.type_text(TYPED)
    mimora.key("ctrl+a", "ctrl+c")
    mimora.wait_until(lambda: "UTF8_STRING" in mimora.x11.clipboard_targets() and
                      mimora.x11.clipboard_bytes("UTF8_STRING").decode() == TYPED,
                      "the caption box holds the emoji")

    def problem(image):
        caption = colourful(image, CAPTION_BOX) - caption_before
        box = colourful(image, CAPTION_EDIT)
        if caption < 120:
            return f"{caption} new colour pixels in the caption"
        if box < 120:
            return f"{box} colour pixels in the caption box"
        return None
    shown = mimora.wait_for_screen("emoji", problem)
    # The caption's own text and digits stay black.
    assert darkest(shown, CAPTION_BOX) < 40

    copied = copied_picture(mimora, (234, 234))
    copied.save(mimora.folder / "copied.png")
    canvas = mimora.screenshot("copied").crop((5, 16, 5 + 234, 16 + 234))
    assert same_pixels(copied, canvas), "the clipboard's picture differs from the screen"
    in_copy = (CAPTION_BOX[0] - 5, CAPTION_BOX[1] - 16, CAPTION_BOX[2] - 5, CAPTION_BOX[3] - 16)
    assert colourful(copied, in_copy) - caption_before >= 120, "the copy lacks the colour emoji"
    assert mimora.close() == 0


def test_caption_outside_a_smaller_picture_is_dimmed(mimora):
    start = mimora.wait_for_canvas((234, 234))
    # Over template 0 the caption's text is black all through.
    assert darkest(start, (32, 223, 200, 240)) < 40

    mimora.click(*row(4))
    mimora.wait_for_canvas((208, 207))
    shown = mimora.settled_screenshot("smaller", CAPTION_BOX, changed_from=start)
    bottom = 16 + 207
    # Below the picture the text lies on the grey field at a third of its strength: black at a
    # third over grey 192 is about 128, and nothing darker.
    outside = (CAPTION_BOX[0], bottom, CAPTION_BOX[2], CAPTION_BOX[3])
    dimmed = shown.crop(outside).convert("L")
    assert 115 <= min(dimmed.getdata()) <= 140, f"darkest outside: {min(dimmed.getdata())}"
    text = sum(1 for v in dimmed.getdata() if v < FIELD_GREY - 30)
    assert text > 60, f"only {text} text pixels outside the picture"
    # Over the picture the text stays black, and the copy holds exactly what the screen shows.
    assert darkest(shown, (CAPTION_BOX[0], CAPTION_BOX[1], CAPTION_BOX[2], bottom)) < 40
    copied = copied_picture(mimora, (208, 207))
    canvas = mimora.screenshot("copied").crop((5, 16, 5 + 208, bottom))
    assert same_pixels(copied, canvas), "the clipboard's picture differs from the screen"

    # Back to the larger template: nothing is dimmed any more.
    mimora.click(*row(0))
    mimora.wait_for_canvas((234, 234))
    again = mimora.settled_screenshot("larger", CAPTION_BOX, changed_from=shown)
    assert same_pixels(again.crop(CAPTION_BOX), start.crop(CAPTION_BOX))
    assert mimora.close() == 0
