"""A video dropped onto the canvas opens 截取片段: frames 30 to 59 chosen with the keys and
loaded at 10 fps come onto the canvas as an animation, and saved as a GIF they are those 30
frames, each showing its own number. A damaged MP4 and a text file named like a video are
refused with a message, the canvas as it was; 取消 while a clip loads leaves the canvas too. A
video on the command line opens the dialog as well, and 动画 ▸ 截取片段... cuts a part of a GIF on
the canvas, each frame keeping its delay. Videos are made here with GStreamer, never kept."""

import shutil
import subprocess

import pytest
from PIL import Image, ImageDraw

from harness import Mimora, wait_until

FRAME = (320, 240)
BITS = 7


def counter_frame(number, size):
    """Frame `number` shows it in binary: seven blocks, white for 1, black for 0."""
    frame = Image.new("RGB", size, (40, 90, 160))
    draw = ImageDraw.Draw(frame)
    unit = size[0] / 320
    for bit in range(BITS):
        x = (10 + bit * 43) * unit
        draw.rectangle([x, size[1] * 0.25, x + 36 * unit, size[1] * 0.75],
                       fill=(255, 255, 255) if (number >> bit) & 1 else (0, 0, 0))
    return frame


def read_counter(frame):
    number = 0
    for bit in range(BITS):
        x = int((28 + bit * 43) / 320 * frame.width)
        grey = sum(frame.getpixel((x, frame.height // 2))[:3]) / 3
        if grey > 200:
            number |= 1 << bit
        elif grey > 60:
            return None
    return number


def have_elements(*names):
    return shutil.which("gst-launch-1.0") and all(
        subprocess.run(["gst-inspect-1.0", "--exists", n]).returncode == 0 for n in names)


def counter_video(folder, name, frames=100, rate=10):
    pictures = folder / f"{name}-frames"
    pictures.mkdir()
    for i in range(frames):
        counter_frame(i, FRAME).save(pictures / f"f{i:04d}.png")
    out = folder / name
    subprocess.run(["gst-launch-1.0", "-q", "multifilesrc", f"location={pictures}/f%04d.png",
                    "index=0", f"caps=image/png,framerate={rate}/1", "!", "pngdec", "!",
                    "videoconvert", "!", "video/x-raw,format=I420", "!", "openh264enc",
                    "bitrate=2000000", "!", "h264parse", "!", "mp4mux", "!", "filesink",
                    f"location={out}"], check=True, timeout=120)
    return out


pytestmark = pytest.mark.skipif(not have_elements("openh264enc", "mp4mux", "avdec_h264"),
                                reason="GStreamer cannot make or read the H.264 fixture here")


def clip_dialog(mimora):
    def shown():
        return mimora.x11.run("xdotool", "search", "--onlyvisible", "--name", "^截取片段$",
                              check=False).split()
    dialog = wait_until(shown, "the clip dialog")[0]
    # A click on the position slider's handle, at its start, as a person would: the keys
    # then go to the slider.
    geometry = mimora.x11.run("xdotool", "getwindowgeometry", "--shell", dialog).decode()
    place = dict(line.split("=") for line in geometry.split())
    mimora.x11.xdotool("mousemove", int(place["X"]) + 18, int(place["Y"]) + 314, "click", 1)
    return shown


def told(mimora, line, timeout=10.0):
    return mimora.wait_until(lambda: any(t.startswith(line) for t in mimora.told()),
                             f"told: {line}", timeout=timeout)


def frames_30_to_59_on_the_canvas(mimora, drag_source, folder):
    """Drops a 100-frame counter video and loads its frames 30 to 59 at 10 fps."""
    video = counter_video(folder, "counter.mp4")
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [video], 100, 100)
    told(mimora, "clip dialog open 100 frames")
    clip_dialog(mimora)
    mimora.screenshot("clip-dialog")
    mimora.key(*["Right"] * 30, "bracketleft", *["Right"] * 29, "bracketright")
    mimora.screenshot("clip-dialog-chosen")
    mimora.key("Return")
    told(mimora, "clip loading 30-59 at 10 fps")
    told(mimora, "clip loaded 30 frames", timeout=60)
    mimora.wait_for_canvas(FRAME)
    mimora.screenshot("clip-on-canvas")


def gif_frames(path):
    gif = Image.open(path)
    frames = []
    for i in range(gif.n_frames):
        gif.seek(i)
        frames.append(gif.convert("RGB"))
    return frames


def test_a_trimmed_clip_saves_as_a_gif_of_its_frames(mimora, drag_source, folder):
    frames_30_to_59_on_the_canvas(mimora, drag_source, folder)

    # 保存动图到桌面, by keyboard in the canvas menu, from the end: 撤销 (the clip is a step),
    # 下方白边文字, 上方白边文字, 经典上下文字, 添加文字, 动画, 复制动图, 保存动图到桌面.
    mimora.right_click(300, 60)
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * 8, "Return")
    desktop = mimora.home / "Desktop"
    saved = wait_until(lambda: list(desktop.glob("*.gif")), "the saved GIF", timeout=60)[0]
    gif = Image.open(saved)
    assert gif.n_frames == 30 and gif.size == FRAME
    numbers, delays = [], []
    for i in range(gif.n_frames):
        gif.seek(i)
        delays.append(gif.info["duration"])
        numbers.append(read_counter(gif.convert("RGB")))
    assert numbers == list(range(30, 60))
    assert delays == [100] * 30


@pytest.mark.parametrize("kind", ["damaged", "text"])
def test_a_file_that_is_no_video_is_refused_with_a_message(mimora, drag_source, folder, kind):
    if kind == "damaged":
        whole = counter_video(folder, "whole.mp4", frames=20).read_bytes()
        damaged = bytearray(whole)
        for i in range(48, len(damaged), 3):  # the boxes' insides overwritten
            damaged[i] = (i * 7) & 0xFF
        file = folder / "broken.mp4"
        file.write_bytes(bytes(damaged))
        message = "told 无法读取视频“broken.mp4”"
    else:
        file = folder / "notes.mp4"
        file.write_text("这不是视频，只是一段文字。\n" * 20)
        message = "told 无法打开“notes.mp4”"
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [file], 100, 100)
    told(mimora, message, timeout=30)
    mimora.screenshot(f"refused-{kind}")
    assert not any(t.startswith("clip dialog open") for t in mimora.told())
    assert mimora.canvas_size() == (234, 234)
    assert mimora.running()


def test_cancel_while_a_clip_loads_leaves_the_canvas(mimora, drag_source, folder):
    video = folder / "long.mp4"
    subprocess.run(["gst-launch-1.0", "-q", "videotestsrc", "num-buffers=250", "pattern=ball",
                    "!", "video/x-raw,width=1280,height=720,framerate=25/1", "!",
                    "videoconvert", "!", "openh264enc", "!", "h264parse", "!", "mp4mux", "!",
                    "filesink", f"location={video}"], check=True, timeout=300)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [video], 100, 100)
    told(mimora, "clip dialog open 250 frames", timeout=30)
    shown = clip_dialog(mimora)
    # The whole clip: 100 frames at 10 fps.
    mimora.key("End", "bracketright")
    mimora.screenshot("clip-dialog-whole")
    mimora.key("Return")
    told(mimora, "clip loading 0-249")
    mimora.key("Escape")
    told(mimora, "clip loading cancelled")
    wait_until(lambda: not shown(), "the dialog gone")
    # A picture dropped after it is what shows: the cancelled clip never comes.
    picture = folder / "after.png"
    Image.new("RGB", (150, 100), (200, 30, 30)).save(picture)
    mimora.drop_files(drag_source, [picture], 100, 100)
    mimora.wait_for_canvas((150, 100))
    assert not any(t.startswith("clip loaded") for t in mimora.told())


def test_a_part_of_a_gif_on_the_canvas_is_cut_through_the_menu(mimora, drag_source, folder):
    gif = folder / "counter.gif"
    frames = [counter_frame(i, FRAME) for i in range(8)]
    frames[0].save(gif, save_all=True, append_images=frames[1:],
                   duration=[100, 150, 200, 250, 300, 350, 400, 450], loop=0)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [gif], 100, 100)
    mimora.wait_for_canvas(FRAME)
    # 动画 ▸ 截取片段..., from the end: 撤销, 下方白边文字, 上方白边文字, 经典上下文字, 添加文字,
    # 动画.
    mimora.right_click(300, 60)
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * 6, "Right", "Return")
    told(mimora, "clip dialog open 8 frames")
    clip_dialog(mimora)
    mimora.key("Right", "Right", "bracketleft", "Right", "Right", "Right", "bracketright")
    mimora.screenshot("gif-part-chosen")
    mimora.key("Return")
    told(mimora, "clip loaded 4 frames")
    mimora.wait_for_canvas(FRAME)

    mimora.right_click(300, 60)
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * 8, "Return")  # 保存动图到桌面
    saved = wait_until(lambda: list((mimora.home / "Desktop").glob("*.gif")), "the GIF")[0]
    written = Image.open(saved)
    numbers, delays = [], []
    for i in range(written.n_frames):
        written.seek(i)
        delays.append(written.info["duration"])
        numbers.append(read_counter(written.convert("RGB")))
    assert numbers == [2, 3, 4, 5]
    assert delays == [200, 250, 300, 350]


def test_a_video_on_the_command_line_opens_the_clip_dialog(x11, binary, folder):
    video = counter_video(folder, "start.mp4", frames=20)
    app = Mimora(x11, binary, folder, args=[video])
    try:
        told(app, "clip dialog open 20 frames", timeout=30)
        clip_dialog(app)
        app.key("Return")  # the first 5 s at most: all 20 frames, 2 s at 10 fps
        told(app, "clip loaded 20 frames", timeout=60)
        app.wait_for_canvas(FRAME)
    finally:
        app.stop()


CANVAS_ON_SCREEN = (5, 16, 5 + FRAME[0], 16 + FRAME[1])
SUBTITLES = (0, 184, FRAME[0], FRAME[1])  # the bottom of the clip, below the counter


def shown_number(mimora):
    return read_counter(mimora.grab().crop(CANVAS_ON_SCREEN))


def step_to_number(mimora, number):
    """Steps the paused clip with comma and period until the screen shows frame number."""
    for _ in range(60):
        now = shown_number(mimora)
        if now == number:
            return
        mimora.key("period" if now is None or now < number else "comma")
        mimora.wait_until(lambda: shown_number(mimora) != now, "another frame on screen")
    assert shown_number(mimora) == number


def white(image):
    """Where the subtitles' white letters are."""
    return {(x, y) for x in range(image.width) for y in range(image.height)
            if min(image.getpixel((x, y))) > 200}


def test_two_lines_of_dialogue_each_on_its_own_frames(mimora, drag_source, folder):
    """A 台词 GIF: each line a subtitle added with 台词字幕 at its first frame, the first ended
    with ] at its last; saved, each line is on its own frames only."""
    frames_30_to_59_on_the_canvas(mimora, drag_source, folder)
    mimora.click(200, 60)  # the field takes the keyboard
    mimora.key("space")
    step_to_number(mimora, 30)
    # 动画 ▸ 台词字幕, its last entry: from the end of the canvas menu 撤销, 下方白边文字,
    # 上方白边文字, 经典上下文字, 添加文字, 动画.
    for line, first, last in (("第一句", 30, 44), ("第二句", 45, None)):
        step_to_number(mimora, first)
        mimora.right_click(300, 60)
        mimora.wait_until(mimora.other_windows, "the canvas menu")
        mimora.key(*["Up"] * 6, "Right", "Up", "Return")
        mimora.wait_until(lambda: not mimora.other_windows(), "the menu closed")
        mimora.type_text(line)
        mimora.click(200, 60)
        if last is not None:
            step_to_number(mimora, last)
            mimora.key("bracketright")
    mimora.screenshot("second-line")

    desktop = mimora.home / "Desktop"
    mimora.key("ctrl+s")
    saved = wait_until(lambda: list(desktop.glob("*.gif")), "the saved GIF", timeout=60)[0]
    frames = gif_frames(saved)
    assert [read_counter(frame) for frame in frames] == list(range(30, 60))
    letters = [white(frame.crop(SUBTITLES)) for frame in frames]
    first, second = letters[0], letters[15]
    assert len(first) > 50 and len(second) > 50, "a line without letters"
    # 第一句 and 第二句 differ in their middle letter alone.
    assert len(first ^ second) > len(first) // 5, "the two lines look alike"
    # Each frame shows its own line alone: its letters are that line's, give or take the
    # colours a frame's palette rounds differently.
    for i, shown in enumerate(letters):
        own = first if i < 15 else second
        assert len(shown ^ own) < len(own) // 10, f"frame {i} shows other letters"
