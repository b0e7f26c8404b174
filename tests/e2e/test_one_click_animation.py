"""An animation goes out whole by the one-click ways: Ctrl+S writes a GIF of every frame on the
desktop, and 复制图片 puts the GIF on the clipboard with the frame on screen as PNG. Esc during a
long save of an animation ends the program only once the whole file is written, also after the
progress window has come up. A copied GIF outlives the program with xfce4-clipman, which keeps
everything offered but the first type."""

import io
import time

import pytest
from PIL import Image

from harness import Mimora, sanitized, wait_until
from test_animation_export import (COLOURS, FIXTURES, NOISE_FRAMES, SAMPLE, SIZE, ZOOM_IN,
                                   frame_of, make_animation, noise_animation, progress, windows)
from test_clipboard_exit import manager  # noqa: F401 (a fixture)

COPY_BUTTON = (457, 417)  # 复制图片
MARK = "application/x-mimora-copy"


def opened(x11, binary, folder, picture, size, timeout=10):
    app = Mimora(x11, binary, folder, args=[picture])
    app.wait_for_canvas(size, timeout=timeout)
    return app


def desktop_gifs(app):
    return sorted((app.home / "Desktop").glob("*.gif"))


def copied_animation(app):
    """Waits for the copied GIF on the clipboard; its types in the order offered."""
    app.wait_until(lambda: "image/gif" in app.x11.clipboard_targets(), "a copied GIF", timeout=60)
    return app.x11.clipboard_targets()


def test_save_and_copy_take_the_animation_whole(x11, binary, folder):
    picture = folder / "animated.gif"
    make_animation(picture, "gif")
    app = opened(x11, binary, folder, picture, SIZE)
    try:
        app.key("ctrl+s")
        saved = app.wait_until(lambda: desktop_gifs(app), "a GIF on the desktop")[0]
        app.screenshot("saved")
        assert [p.suffix for p in (app.home / "Desktop").iterdir()] == [".gif"]
        assert saved.stem.endswith("秒"), f"not the date-time name: {saved.name}"
        written = Image.open(saved)
        assert written.n_frames == len(FIXTURES["gif"]["delays"]) and written.size == SIZE
        seen = set()
        for i in range(written.n_frames):
            written.seek(i)
            seen.add(frame_of(written.convert("RGB").getpixel((SAMPLE[0] - 5, SAMPLE[1] - 16))))
        assert seen == set(range(len(COLOURS))), f"frames shown: {seen}"

        app.click(*COPY_BUTTON)
        targets = copied_animation(app)
        # The mark first, for the clipboard manager that drops the first type (see below).
        assert targets[:3] == [MARK, "image/gif", "image/png"], targets
        gif = Image.open(io.BytesIO(app.x11.clipboard_bytes("image/gif")))
        assert gif.format == "GIF" and gif.n_frames == written.n_frames and gif.size == SIZE
        still = Image.open(io.BytesIO(app.x11.clipboard_bytes("image/png")))
        assert still.format == "PNG" and still.size == SIZE
        assert frame_of(still.convert("RGB").getpixel((SAMPLE[0] - 5, SAMPLE[1] - 16))) \
            is not None, "the PNG is not a frame of the animation"
        app.screenshot("copied")
    finally:
        app.stop()


def test_esc_after_the_progress_came_up_finishes_the_save(x11, binary, folder):
    picture = folder / "noise.gif"
    noise_animation(picture, (1000, 1000), NOISE_FRAMES)
    # All of the picture, fitted into the field, once its tens of megabytes are read.
    app = opened(x11, binary, folder, picture, (379, 379), timeout=60)
    try:
        # The optimised build works on a larger canvas, so that the save outlasts the checks.
        if not sanitized(binary):
            app.click(*ZOOM_IN, repeat=4)
        app.key("ctrl+s")
        wait_until(lambda: windows(app, "保存到桌面"), "the save's progress window", timeout=20)
        x11.grab((0, 0, 1280, 1024)).save(folder / "progress.png")
        done, total = app.wait_until(lambda: progress(app), "the save's first frames")
        assert done < total, "the save ended before Esc: nothing was tested"

        started = time.monotonic()
        assert app.close(timeout=600) == 0
        print(f"{done} of {total} frames saved at Esc; the program ended "
              f"{time.monotonic() - started:.1f} s after it")
        saved = desktop_gifs(app)
        assert len(saved) == 1, f"on the desktop: {saved}"
        assert Image.open(saved[0]).n_frames == NOISE_FRAMES
    finally:
        app.stop()


@pytest.mark.parametrize("manager", ["xfce4-clipman"], indirect=True)
def test_a_copied_gif_outlives_the_program(manager, x11, binary, folder):
    # Noise: a GIF of megabytes, as a short clip of a film gives.
    picture = folder / "noise.gif"
    noise_animation(picture, (500, 500), 16)
    app = opened(x11, binary, folder, picture, (379, 379), timeout=30)
    try:
        app.key("ctrl+shift+c")
        copied_animation(app)
        gif = x11.clipboard_bytes("image/gif")
        png = x11.clipboard_bytes("image/png")
        print(f"copied: GIF {len(gif) >> 10} KiB, PNG {len(png) >> 10} KiB")
        started = time.monotonic()
        assert app.close(timeout=90) == 0
        print(f"{manager}: the program ended {time.monotonic() - started:.2f} s after Esc")
    finally:
        app.stop()

    wait_until(lambda: "image/gif" in x11.clipboard_targets(),
               f"{manager} offers image/gif after the program ended", timeout=30)
    assert x11.clipboard_bytes("image/gif") == gif, "the kept GIF differs"
    assert x11.clipboard_bytes("image/png") == png, "the kept PNG differs"
