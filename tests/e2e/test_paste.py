"""A picture put on the clipboard by another program, pasted onto the canvas with Ctrl+V; then
the program's own copy pasted back."""

from PIL import Image

LIST_FIRST_ROW = (460, 154)  # template 0's row, already chosen: clicking it only takes the focus
ZOOM_IN, ZOOM_OUT = (122 + 63, 408 + 20), (256 + 63, 408 + 20)


def test_a_png_from_another_program_is_pasted(mimora, folder):
    photo = folder / "clip.png"
    Image.new("RGB", (120, 90), (30, 160, 60)).save(photo)
    mimora.wait_for_canvas((234, 234))
    mimora.x11.offer_clipboard(photo, "image/png")

    mimora.click(*LIST_FIRST_ROW)
    mimora.key("ctrl+v")
    shown = mimora.wait_for_canvas((120, 90))
    assert shown.getpixel((5 + 60, 16 + 45)) == (30, 160, 60)


def test_the_programs_own_copy_pastes_back(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.click(*ZOOM_IN)
    mimora.wait_for_canvas((257, 257))
    mimora.key("ctrl+shift+c")
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(), "the copy")
    mimora.click(*ZOOM_OUT)
    mimora.wait_for_canvas((231, 231))
    mimora.click(*LIST_FIRST_ROW)
    mimora.key("ctrl+v")
    mimora.wait_for_canvas((257, 257))
