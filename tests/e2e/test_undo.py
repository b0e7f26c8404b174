"""Undo and redo through the display server: a template choice, a caption drag, a zoom and
bold, undone one by one with Ctrl+Z and redone with Ctrl+Y and Ctrl+Shift+Z; after each the
picture field is the same, pixel for pixel, as it was at that point."""

from harness import same_pixels

FIELD = (0, 3, 392, 403)
TEMPLATE_3 = (590, 155 + 19 * 3)
CAPTION_GRIP = (116, 228)
ZOOM_IN = (122 + 63, 408 + 20)
BOLD_BOX = (394 + 134 + 8, 3 + 93 + 12)


def field(image):
    return image.crop(FIELD)


def test_steps_undone_and_redone_pixel_for_pixel(mimora):
    mimora.wait_for_canvas((234, 234))
    shots = [field(mimora.settled_screenshot("start"))]

    def act_and_wait(name, action):
        before = mimora.grab()
        action()
        shown = mimora.settled_screenshot(name, box=FIELD, changed_from=before)
        shots.append(field(shown))

    act_and_wait("template", lambda: mimora.click(*TEMPLATE_3))
    act_and_wait("dragged", lambda: mimora.drag(CAPTION_GRIP, (150, 90)))
    act_and_wait("zoomed", lambda: mimora.click(*ZOOM_IN))
    act_and_wait("bold", lambda: mimora.click(*BOLD_BOX))
    assert len(shots) == 5
    for a, b in zip(shots, shots[1:]):
        assert not same_pixels(a, b)

    def shows(index, what):
        mimora.wait_until(lambda: same_pixels(field(mimora.grab()), shots[index]), what)

    # The focus is on the bold box, outside the edit boxes: the keys are the field's.
    for index in (3, 2, 1, 0):
        mimora.key("ctrl+z")
        shows(index, f"undone back to shot {index}")
    mimora.screenshot("all-undone")
    for keys, index in (("ctrl+y", 1), ("ctrl+shift+z", 2), ("ctrl+y", 3), ("ctrl+y", 4)):
        mimora.key(keys)
        shows(index, f"redone to shot {index}")

    # The canvas menu names the step it would undo; it undoes it like the key.
    plain = mimora.grab()
    mimora.right_click(250, 30)
    mimora.settled_screenshot("menu", changed_from=plain)
    mimora.key("Up", "Return")  # past the greyed 重做: nothing is left to redo
    shows(3, "undone from the menu")
