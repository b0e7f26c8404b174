"""Choosing a template in the list with the mouse and the keyboard, as a person does."""

SIZES = {0: (234, 234), 1: (218, 218), 2: (160, 155), 3: (164, 156), 4: (208, 207),
         5: (156, 172), 6: (160, 131), 7: (133, 139)}
ZOOM_IN = (122 + 63, 408 + 20)


def row(index):
    """Client point in the middle of a visible list row, right of its text."""
    return (590, 155 + 19 * index)


def selected(image, index):
    """Whether the row shows the selection's highlight rather than the list's white."""
    return min(image.getpixel(row(index))) < 200


def zoomed(size):
    return tuple(int(side * 1.1) for side in size)


def test_mouse_and_keyboard_choose_the_row_they_point_at(mimora):
    mimora.wait_for_canvas(SIZES[0])
    mimora.click(*row(0))
    mimora.key("Home")
    for index in (3, 5, 1, 4):
        mimora.click(*row(index))
        mimora.wait_for_canvas(SIZES[index])
    mimora.screenshot("row-4")

    mimora.double_click(*row(2))
    mimora.wait_for_canvas(SIZES[2])

    # A right click chooses nothing; the zoom after it shows when it has been handled.
    mimora.right_click(*row(6))
    mimora.click(*ZOOM_IN)
    shown = mimora.wait_for_canvas(zoomed(SIZES[2]))
    assert selected(shown, 2) and not selected(shown, 6)

    # Ctrl on the selected row chooses it again (the zoom starts over) and leaves it selected.
    mimora.click(*row(2), modifiers=("ctrl",))
    mimora.key("ctrl+space")
    mimora.click(*ZOOM_IN)
    mimora.click(*ZOOM_IN)
    shown = mimora.wait_for_canvas(zoomed(zoomed(SIZES[2])))
    assert selected(shown, 2)

    mimora.click(*row(2))
    mimora.key("Down")
    mimora.wait_for_canvas(SIZES[3])
    mimora.key("Down", "Down")
    mimora.wait_for_canvas(SIZES[5])
