"""The window as a user first meets it: its size and place, the first template, choosing
another with the keyboard, zooming, and Esc."""

from harness import CLIENT_SIZE


def test_window_starts_centred_with_template_0_and_esc_closes_it(mimora):
    assert mimora.size == CLIENT_SIZE
    assert mimora.origin == ((1280 - 636) // 2, (1024 - 450) // 2)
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
