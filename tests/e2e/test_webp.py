"""An animated WebP dropped from another program plays on the canvas like a GIF."""

from PIL import Image

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]


def test_a_dropped_animated_webp_plays(mimora, drag_source, folder):
    animation = folder / "frames.webp"
    frames = [Image.new("RGB", (64, 48), colour) for colour in COLOURS]
    frames[0].save(animation, "WEBP", save_all=True, append_images=frames[1:],
                   duration=[300, 300, 300], loop=0, lossless=True)
    mimora.wait_for_canvas((234, 234))
    answered, result = mimora.drop_files(drag_source, [animation], 100, 100)
    assert result == "copy"
    mimora.wait_for_canvas((64, 48))

    centre = (5 + 32, 16 + 24)
    seen = set()

    def every_frame_shown():
        pixel = mimora.grab().getpixel(centre)
        if pixel in COLOURS:
            seen.add(pixel)
        return len(seen) == len(COLOURS)
    mimora.wait_until(every_frame_shown, "red, green and blue frames in turn")
