"""A picture put on the clipboard by another program, pasted onto the canvas with Ctrl+V."""

import subprocess

from PIL import Image

LIST_FIRST_ROW = (460, 154)  # template 0's row, already chosen: clicking it only takes the focus


def test_a_png_from_another_program_is_pasted(mimora, folder):
    photo = folder / "clip.png"
    Image.new("RGB", (120, 90), (30, 160, 60)).save(photo)
    mimora.wait_for_canvas((234, 234))
    # xclip serves the clipboard from a child of its own, which lives on after this returns.
    subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", str(photo)],
                   env=mimora.x11.env, check=True, timeout=20,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(), "xclip's picture")

    mimora.click(*LIST_FIRST_ROW)
    mimora.key("ctrl+v")
    shown = mimora.wait_for_canvas((120, 90))
    assert shown.getpixel((5 + 60, 16 + 45)) == (30, 160, 60)
