"""An animated GIF dropped onto the canvas plays: its frames follow one another on the screen."""

from PIL import Image

COLOURS = [(220, 30, 30), (30, 180, 40), (40, 60, 220)]
TURNS = ("0120", "1201", "2012")  # every frame in turn, and after the last the first again


def test_a_dropped_animation_plays_every_frame_in_turn(mimora, drag_source, folder):
    gif = folder / "three.gif"
    frames = [Image.new("RGB", (200, 150), colour) for colour in COLOURS]
    frames[0].save(gif, save_all=True, append_images=frames[1:], duration=400, loop=0)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [gif], 100, 100)
    mimora.wait_for_canvas((200, 150))

    # Which frame shows, sampled on the screen until a whole turn has been seen; a grab that
    # comes late under load misses a frame, and the next turn is watched instead.
    shown = []

    def whole_turn():
        pixel = mimora.grab().getpixel((100, 100))
        if pixel in COLOURS and (not shown or shown[-1] != pixel):
            shown.append(pixel)
            mimora.screenshot(f"frame-{COLOURS.index(pixel)}")
        order = "".join(str(COLOURS.index(p)) for p in shown)
        return any(turn in order for turn in TURNS)
    try:
        mimora.wait_until(whole_turn, "every frame in turn", timeout=30)
    except AssertionError as error:
        order = "".join(str(COLOURS.index(p)) for p in shown)
        raise AssertionError(f"{error}; frames seen: {order}") from None
