"""An animated GIF dropped onto the canvas plays: its frames follow one another on the screen."""

import time

from PIL import Image

COLOURS = [(220, 30, 30), (30, 180, 40), (40, 60, 220)]


def test_a_dropped_animation_plays_every_frame_in_turn(mimora, drag_source, folder):
    gif = folder / "three.gif"
    frames = [Image.new("RGB", (200, 150), colour) for colour in COLOURS]
    frames[0].save(gif, save_all=True, append_images=frames[1:], duration=400, loop=0)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [gif], 100, 100)
    mimora.wait_for_canvas((200, 150))

    # Which frame shows, sampled on the screen for two loops and a bit.
    shown = []
    deadline = time.monotonic() + 3.0
    while time.monotonic() < deadline:
        image = mimora.grab()
        pixel = image.getpixel((100, 100))
        if pixel in COLOURS and (not shown or shown[-1] != pixel):
            shown.append(pixel)
            mimora.screenshot(f"frame-{COLOURS.index(pixel)}")
        time.sleep(0.03)
    order = "".join(str(COLOURS.index(p)) for p in shown)
    # Every frame in turn, and after the last the first again.
    assert "0120" in order or "1201" in order or "2012" in order, f"frames seen: {order}"
