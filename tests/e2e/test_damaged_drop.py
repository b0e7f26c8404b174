"""A photo cut short in transfer, dropped onto the canvas: shown as far as it goes, the rest
grey, as other viewers show it."""

import random

from PIL import Image


def test_a_jpeg_cut_short_shows_its_top_and_grey_below(mimora, drag_source, folder):
    photo = Image.new("RGB", (200, 150), (200, 30, 30))
    noise = random.Random(7)
    for y in range(40, 150):  # detail below the red band fills most of the file
        for x in range(200):
            photo.putpixel((x, y), (noise.randrange(256), 40, 200))
    whole = folder / "whole.jpeg"
    photo.save(whole, quality=95)
    data = whole.read_bytes()
    scan = data.index(b"\xff\xda")
    cut = folder / "cut.jpeg"
    cut.write_bytes(data[:scan + (len(data) - scan) // 2])

    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [cut], 100, 100)
    shown = mimora.wait_for_canvas((200, 150))
    mimora.screenshot("cut-short")
    origin = (5, 16)
    r, g, b = shown.getpixel((origin[0] + 100, origin[1] + 10))
    assert r > 170 and g < 70 and b < 70, (r, g, b)
    r, g, b = shown.getpixel((origin[0] + 190, origin[1] + 145))
    assert all(abs(v - 128) < 12 for v in (r, g, b)), (r, g, b)
