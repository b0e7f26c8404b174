"""Time edits and timed captions on an animation, through the display server: 动画 ▸ 倒放,
来回播放 and 速度 ▸ 2× are what the saved GIF plays (frames and delays), each one step to undo,
and a timed caption stays on its pictures through 倒放;
Space pauses, comma and period step the frame on screen, [ and ] time the selected caption to
the frames on screen, and the saved GIF shows it only there; 显示时段... does the same by
numbers; 台词字幕 and a typed line make a subtitle from the frame on screen to the end."""

from PIL import Image

from harness import wait_until
from test_animation_export import count, windows

# Six flat frames, told apart by their colour; none dark, so the caption's black ink shows.
COLOURS = [(230, 60, 60), (60, 200, 80), (70, 110, 230), (240, 200, 40), (200, 90, 220),
           (60, 210, 210)]
DELAYS = [30, 30, 30, 30, 100, 100]
SIZE = (240, 240)
CANVAS = (5, 16)  # the canvas's corner in the window
SAMPLE = (60, 60)  # a point of the picture far from the captions: which frame shows
CAPTION_BOX = (32, 216, 200, 240)  # the first caption's box at start, over the picture
CAPTION_GRIP = (116, 228)
SUBTITLE_BOX = (10, 180, 230, 235)  # the subtitle's band along the picture's bottom (canvas)


def make_gif(path):
    frames = [Image.new("RGB", SIZE, colour) for colour in COLOURS]
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=DELAYS, loop=0)


def frame_of(colour):
    for i, c in enumerate(COLOURS):
        if all(abs(a - b) <= 8 for a, b in zip(colour[:3], c)):
            return i
    return None


def dark(image):
    return count(image, lambda p: max(p[:3]) < 60)


def light(image):
    return count(image, lambda p: min(p[:3]) > 225)


def shown_frame(mimora):
    return frame_of(mimora.grab().getpixel(SAMPLE))


def open_gif(mimora, drag_source, folder):
    picture = folder / "six.gif"
    make_gif(picture)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [picture], 100, 100)
    mimora.wait_for_canvas(SIZE)
    mimora.click(200, 60)  # the field takes the keyboard


def animation_menu(mimora, *keys, redo=False):
    """Opens the canvas menu's 动画 ▸ by keyboard and presses keys: from the end, past 重做
    (greyed unless redo), 撤销, 下方白边文字, 上方白边文字, 经典上下文字 and 添加文字. The
    submenu opens on its first entry, 截取片段...; 速度 ▸, 倒放, 来回播放 and 台词字幕 follow."""
    mimora.right_click(200, 120)  # the picture, away from the caption
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * (7 if redo else 6), "Right", *keys)
    mimora.wait_until(lambda: not mimora.other_windows(), "the menu closed")


def save_gif(mimora, saved):
    """Ctrl+S saves the animation to the desktop; returns the new GIF's frames and delays."""
    desktop = mimora.home / "Desktop"
    mimora.key("ctrl+s")
    new = wait_until(lambda: [p for p in desktop.glob("*.gif") if p not in saved],
                     "the saved GIF", timeout=30)[0]
    saved.append(new)
    gif = Image.open(new)
    frames = []
    for i in range(gif.n_frames):
        gif.seek(i)
        frames.append((gif.convert("RGB"), gif.info["duration"]))
    return frames


def colours_and_delays(frames):
    return ([frame_of(image.getpixel((SAMPLE[0] - CANVAS[0], SAMPLE[1] - CANVAS[1])))
             for image, _ in frames], [delay for _, delay in frames])


def test_time_edits_are_what_the_gif_plays_and_each_is_one_step(mimora, drag_source, folder):
    open_gif(mimora, drag_source, folder)
    saved = []
    assert colours_and_delays(save_gif(mimora, saved)) == ([0, 1, 2, 3, 4, 5], DELAYS)

    animation_menu(mimora, "Down", "Down", "Return")  # 倒放
    assert colours_and_delays(save_gif(mimora, saved)) == ([5, 4, 3, 2, 1, 0], DELAYS[::-1])

    # One step: undone, the file's own order again; 来回播放 then starts from it.
    mimora.key("ctrl+z")
    animation_menu(mimora, "Down", "Down", "Down", "Return", redo=True)  # 来回播放
    assert colours_and_delays(save_gif(mimora, saved)) == (
        [0, 1, 2, 3, 4, 5, 4, 3, 2, 1], DELAYS + DELAYS[-2:0:-1])

    # 2× on top: 30 ms frames would last 15 ms, under GIF's 20 ms, so they go in pairs; the
    # whole lasts half as long.
    animation_menu(mimora, "Down", "Right", "Down", "Down", "Down", "Return")  # 速度 ▸ 2×
    # The last 15 ms join the frame before (45 ms, which GIF's hundredths round to 50).
    order, delays = colours_and_delays(save_gif(mimora, saved))
    assert order == [0, 2, 4, 5, 4, 3], order
    assert delays == [30, 30, 50, 50, 50, 50], delays

    mimora.key("ctrl+z", "ctrl+z")
    assert colours_and_delays(save_gif(mimora, saved)) == ([0, 1, 2, 3, 4, 5], DELAYS)


def step_to(mimora, frame):
    """Steps with period until the screen shows frame (the animation paused)."""
    for _ in range(len(COLOURS) + 1):
        if shown_frame(mimora) == frame:
            return
        before = shown_frame(mimora)
        mimora.key("period")
        mimora.wait_until(lambda: shown_frame(mimora) == (before + 1) % len(COLOURS),
                          "the next frame on screen")
    assert shown_frame(mimora) == frame


def test_keys_step_the_frames_and_time_the_caption(mimora, drag_source, folder):
    open_gif(mimora, drag_source, folder)
    mimora.key("space")  # paused: only the keys change the frame from now on
    step_to(mimora, 2)
    mimora.key("bracketleft")
    step_to(mimora, 4)
    mimora.key("bracketright")
    mimora.screenshot("caption-on-frame-4")
    caption = mimora.grab().crop(CAPTION_BOX)
    assert dark(caption) > 100, "the caption left its last frame"
    # Back past its first frame: the caption is gone from the screen.
    for frame in (3, 2, 1):
        mimora.key("comma")
        mimora.wait_until(lambda: shown_frame(mimora) == frame, f"frame {frame} on screen")
    mimora.wait_until(lambda: dark(mimora.grab().crop(CAPTION_BOX)) == 0,
                      "the caption gone before its first frame")
    mimora.screenshot("no-caption-on-frame-1")

    saved = []
    frames = save_gif(mimora, saved)
    inked = [dark(image.crop((CAPTION_BOX[0] - CANVAS[0], CAPTION_BOX[1] - CANVAS[1],
                              CAPTION_BOX[2] - CANVAS[0], CAPTION_BOX[3] - CANVAS[1]))) > 100
             for image, _ in frames]
    assert inked == [False, False, True, True, True, False], inked

    # Reversed, the caption stays on the same pictures (now the second to fourth frames).
    animation_menu(mimora, "Down", "Down", "Return")  # 倒放
    frames = save_gif(mimora, saved)
    assert colours_and_delays(frames)[0] == [5, 4, 3, 2, 1, 0]
    inked = [dark(image.crop((CAPTION_BOX[0] - CANVAS[0], CAPTION_BOX[1] - CANVAS[1],
                              CAPTION_BOX[2] - CANVAS[0], CAPTION_BOX[3] - CANVAS[1]))) > 100
             for image, _ in frames]
    assert inked == [False, True, True, True, False, False], inked
    mimora.click(200, 60)  # the field takes the keyboard back from the menu

    # Space plays again: the frames follow one another.
    mimora.key("space")
    seen = set()
    mimora.wait_until(lambda: seen.add(shown_frame(mimora)) or len(seen) >= 4, "playing again")


def test_shown_frames_dialog_and_subtitle(mimora, drag_source, folder):
    open_gif(mimora, drag_source, folder)
    mimora.key("space")
    step_to(mimora, 1)
    # 显示时段..., the caption menu's last entry: from frame 2 (1 on screen + 1) to frame 3.
    mimora.right_click(*CAPTION_GRIP)
    mimora.wait_until(mimora.other_windows, "the caption's menu")
    mimora.key("Up", "Return")
    [dialog] = mimora.wait_until(lambda: windows(mimora, "显示时段"), "the dialog")
    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    mimora.screenshot("dialog")
    mimora.key("Tab", "ctrl+a")
    mimora.type_text("3")
    mimora.key("Return")
    mimora.wait_until(lambda: not mimora.other_windows(), "the dialog closed")

    # 台词字幕 on frame 4, then the line typed over its text.
    mimora.click(200, 60)
    step_to(mimora, 4)
    animation_menu(mimora, "Up", "Return")  # 台词字幕, the last entry
    mimora.type_text("第一句")
    mimora.screenshot("subtitle")

    frames = save_gif(mimora, [])
    # The caption's first words, left of where the short subtitle's outline reaches.
    caption = [dark(image.crop((CAPTION_BOX[0] - CANVAS[0], CAPTION_BOX[1] - CANVAS[1],
                                70 - CANVAS[0], CAPTION_BOX[3] - CANVAS[1]))) > 30
               for image, _ in frames]
    assert caption == [False, True, True, False, False, False], caption
    subtitle = [light(image.crop(SUBTITLE_BOX)) > 60 for image, _ in frames]
    assert subtitle == [False, False, False, False, True, True], subtitle
