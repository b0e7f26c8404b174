"""经典上下文字 applied again lays out the same top and bottom captions anew: a bottom caption
dragged away and selected goes back to its place, and nothing is added or swapped."""

from harness import same_pixels

FIELD = (0, 3, 392, 403)
# Template 0's canvas is 234 × 234 at (5, 16): the bottom box is 224 × 46, 5 pixels in.
BOTTOM_CAPTION = (122, 222)


def field(image):
    return image.crop(FIELD)


def test_classic_twice_gives_the_same_two_captions_in_place(mimora):
    mimora.wait_for_canvas((234, 234))
    before = mimora.grab()
    mimora.key("ctrl+shift+t")
    mimora.settled_screenshot("classic", FIELD, changed_from=before)
    before = mimora.grab()
    mimora.click(*BOTTOM_CAPTION)  # selects the bottom caption
    placed = field(mimora.settled_screenshot("bottom selected", FIELD, changed_from=before))

    before = mimora.grab()
    mimora.drag(BOTTOM_CAPTION, (BOTTOM_CAPTION[0], 150))
    mimora.settled_screenshot("bottom dragged", FIELD, changed_from=before)
    mimora.key("ctrl+shift+t")
    mimora.wait_until(lambda: same_pixels(field(mimora.grab()), placed),
                      "the two captions back in their places, nothing added")
    mimora.screenshot("classic again")
