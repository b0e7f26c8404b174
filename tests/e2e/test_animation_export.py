"""An animated GIF and a lossless animated WebP, captioned with an outline, saved through 另存为
by keyboard: the file holds every frame as the screen shows it, with each delay, the loop and
the caption. An unknown extension writes nothing and says why. The canvas menu saves the GIF to
the desktop and copies it as data and as a file; a long save shows its progress (另存为 then
says that it runs), and its cancel leaves nothing. A frame that cannot be read ends the GIF with
the frames before it, and a message says how many. Dragged out, an animation arrives as a GIF
file."""

import io
import os
import re
from urllib.parse import unquote, urlparse

import pytest
from PIL import Image, ImageChops

from harness import same_pixels, sanitized, wait_until
from pixels import psnr
from test_drag_out import DropTarget, drag_from_canvas

COLOURS = [(200, 40, 40), (40, 160, 60), (50, 70, 200), (220, 180, 30)]
SIZE = (240, 240)
CANVAS = (5, 16, 5 + SIZE[0], 16 + SIZE[1])
CAPTION_BOX = (32, 216, 200, 240)  # the caption's box at start, over the picture
CAPTION_GRIP = (116, 228)
SAMPLE = (60, 60)  # a point of the picture far from the caption: which frame shows
NOISE_FRAMES = 40  # of 1000 × 1000 noise: a save of many seconds, to be cancelled
ZOOM_IN = (122 + 63, 408 + 20)  # 放大+
FIXTURES = {
    "gif": dict(delays=[100, 200, 300, 150], options={}),
    "webp": dict(delays=[120, 240, 360], options={"lossless": True}),
}


def make_animation(path, kind):
    """Flat frames of the listed colours, each with a grey square in a new place."""
    delays = FIXTURES[kind]["delays"]
    frames = []
    for i, _ in enumerate(delays):
        frame = Image.new("RGB", SIZE, COLOURS[i])
        frame.paste((128, 128, 128), (120 + 20 * i, 20, 150 + 20 * i, 50))
        frames.append(frame)
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=delays, loop=0,
                   **FIXTURES[kind]["options"])


def noise_animation(path, size, frames):
    """A GIF of random pixels in random colours, which no encoder makes small or quick."""
    made = []
    for _ in range(frames):
        frame = Image.frombytes("P", size, os.urandom(size[0] * size[1]))
        frame.putpalette(os.urandom(768))
        made.append(frame)
    made[0].save(path, save_all=True, append_images=made[1:], duration=100, loop=0)


def frame_of(colour):
    """The fixture's frame that has this colour, within a little."""
    for i, c in enumerate(COLOURS):
        if all(abs(a - b) <= 6 for a, b in zip(colour[:3], c)):
            return i
    return None


def count(image, test):
    return sum(1 for p in image.getdata() if test(p))


def ink(image):
    """The caption's black text and its white outline: how many pixels of each."""
    return (count(image, lambda p: max(p[:3]) < 60), count(image, lambda p: min(p[:3]) > 215))


def open_captioned(mimora, drag_source, picture, frames):
    """Drops the picture, outlines the caption and returns, for each frame, the canvas as the
    screen showed it: a few looks, in case a grab caught the window repainting."""
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [picture], 100, 100)
    mimora.wait_for_canvas(SIZE)
    # The caption's menu opens below the pointer, reaching past the playing picture.
    beside = (CAPTION_GRIP[0] + 4, CANVAS[3] + 4, CAPTION_GRIP[0] + 100, CANVAS[3] + 60)
    before = mimora.grab().crop(beside)
    mimora.right_click(*CAPTION_GRIP)
    mimora.wait_until(mimora.other_windows, "the caption's menu")
    mimora.key("Down", "Return")  # its first entry: 文字描边
    # Until the window has drawn itself again where the menu was, beside the picture as over
    # it, the menu's own black and white pass for the outlined caption.
    mimora.wait_until(lambda: not mimora.other_windows(), "the caption's menu closed")
    wait_until(lambda: not ImageChops.difference(before, mimora.grab().crop(beside)).getbbox(),
               "the window drawn where the menu was")
    shown = {}

    def every_frame_seen():
        screen = mimora.grab()
        i = frame_of(screen.getpixel(SAMPLE))
        if i is None or min(ink(screen.crop(CAPTION_BOX))) <= 150:
            return False
        looks = shown.setdefault(i, [])
        canvas = screen.crop(CANVAS)
        if len(looks) < 3 and not any(same_pixels(canvas, look) for look in looks):
            looks.append(canvas)
            screen.save(mimora.folder / f"screen-frame-{i}-{len(looks)}.png")
        return len(shown) == frames
    wait_until(every_frame_seen, "every frame on screen with the outlined caption", timeout=30)
    return shown


def windows(mimora, title):
    return [w.decode() for w in mimora.x11.run("xdotool", "search", "--onlyvisible", "--name",
                                               f"^{title}$", check=False).split()]


def save_as_dialog(mimora):
    mimora.key("ctrl+shift+s")
    dialog = wait_until(lambda: windows(mimora, "另存为"), "the save dialog")[0]
    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    return dialog


def check_written(path, kind, shown, folder):
    delays = FIXTURES[kind]["delays"]
    written = Image.open(path)
    assert written.format == kind.upper()
    assert written.n_frames == len(delays)
    assert written.info.get("loop") == 0, "the animation no longer loops for ever"
    for i in range(written.n_frames):
        written.seek(i)
        frame = written.convert("RGB")  # a WebP frame's delay is known once it is loaded
        assert written.info["duration"] == delays[i], f"frame {i}'s delay"
        assert frame.size == SIZE
        frame.save(folder / f"written-{kind}-{i}.png")
        assert frame_of(frame.getpixel((SAMPLE[0] - 5, SAMPLE[1] - 16))) == i, "frames out of order"
        text, outline = ink(frame.crop((CAPTION_BOX[0] - 5, CAPTION_BOX[1] - 16,
                                        CAPTION_BOX[2] - 5, CAPTION_BOX[3] - 16)))
        assert text > 150 and outline > 150, f"frame {i} lost the caption: {text}, {outline}"
        closeness = max(psnr(frame, look) for look in shown[i])
        assert closeness > (30 if kind == "gif" else 40), f"frame {i}: {closeness:.1f} dB"


@pytest.mark.parametrize("kind", ["gif", "webp"])
def test_an_animation_saved_as_keeps_every_frame_captioned(mimora, drag_source, folder, kind):
    picture = folder / f"animated.{kind}"
    make_animation(picture, kind)
    frames = len(FIXTURES[kind]["delays"])
    shown = open_captioned(mimora, drag_source, picture, frames)
    desktop = mimora.home / "Desktop"

    if kind == "gif":
        # The dialog proposes the date-time name on the desktop: Enter takes it.
        save_as_dialog(mimora)
        mimora.key("Return")
        saved = wait_until(lambda: list(desktop.glob("*.gif")), "the saved GIF")[0]
        assert re.fullmatch(r"\d{4}年\d{1,2}月\d{1,2}日(\d{1,2}时(\d{1,2}分(\d{1,2}秒)?)?)?\.gif",
                            saved.name), saved.name
    else:
        # A name typed over it, of a file that is there: the dialog asks, and it is replaced.
        saved = desktop / "动图.webp"
        saved.write_bytes(b"an older file")
        dialog = save_as_dialog(mimora)
        mimora.key("ctrl+a")
        mimora.type_text("动图.webp")
        mimora.key("Return")
        [question] = wait_until(lambda: [w for w in windows(mimora, "另存为") if w != dialog],
                                "the question whether to replace it")
        mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "asks-to-replace.png")
        mimora.x11.xdotool("windowfocus", "--sync", question)
        mimora.key("alt+y")
        wait_until(lambda: saved.read_bytes()[:4] == b"RIFF", "the replaced file", timeout=30)
    assert sorted(p.name for p in desktop.iterdir()) == [saved.name], "more files than one"
    check_written(saved, kind, shown, folder)


def test_an_unknown_extension_writes_nothing(mimora, drag_source, folder):
    picture = folder / "animated.gif"
    make_animation(picture, "gif")
    open_captioned(mimora, drag_source, picture, len(FIXTURES["gif"]["delays"]))
    save_as_dialog(mimora)
    mimora.key("ctrl+a")
    mimora.type_text("meme.bmp")
    mimora.key("Return")
    message = wait_until(lambda: windows(mimora, "无法保存"), "a message about the name")[0]
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "unknown-extension.png")
    assert list((mimora.home / "Desktop").iterdir()) == []
    mimora.x11.xdotool("windowfocus", "--sync", message)
    mimora.key("Return")
    wait_until(lambda: not windows(mimora, "无法保存"), "the message gone")
    assert mimora.running()


def test_an_animation_dragged_out_arrives_as_a_gif(mimora, drag_source, drop_target, folder):
    picture = folder / "animated.webp"
    make_animation(picture, "webp")
    open_captioned(mimora, drag_source, picture, len(FIXTURES["webp"]["delays"]))
    target = DropTarget(mimora.x11, drop_target, folder / "received")
    mimora.helpers.append(target)
    drag_from_canvas(mimora, target.screen_point(120, 120),
                     lambda: target.wait_for_line("entered"))
    target.wait_for_line("dropped", timeout=30)

    received = folder / "received"
    formats = (received / "formats.txt").read_text().split("\n")
    assert "image/gif" in formats and "text/uri-list" in formats, formats
    gif = (received / "data-image_gif").read_bytes()
    dropped = Image.open(io.BytesIO(gif))
    assert dropped.format == "GIF" and dropped.n_frames == 3 and dropped.size == SIZE
    [url] = (received / "urls.txt").read_text().split("\n")
    path = unquote(urlparse(url).path)
    assert path.startswith(str(mimora.home / ".cache/Mimora/drag/")) and path.endswith(".gif")
    with open(path, "rb") as file:
        assert file.read() == gif, "the file and the GIF data differ"


def canvas_menu_entry(mimora, ups):
    """Picks by keyboard the canvas menu's entry that many up from 经典上下文字 (1), past greyed
    ones; below it 撤销 counts once, the picture opened and captioned being steps to undo. The
    menu is told by its window: over a playing picture the screen changes anyway."""
    mimora.right_click(200, 120)  # the picture, away from the caption
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * (ups + 1), "Return")


def test_the_canvas_menu_saves_and_copies_the_gif(mimora, drag_source, folder):
    picture = folder / "animated.gif"
    make_animation(picture, "gif")
    open_captioned(mimora, drag_source, picture, len(FIXTURES["gif"]["delays"]))
    desktop = mimora.home / "Desktop"

    # From the end: 经典上下文字, 添加文字, 动画, 复制动图, 保存动图到桌面.
    canvas_menu_entry(mimora, 5)
    saved = wait_until(lambda: list(desktop.glob("*.gif")), "the GIF on the desktop")[0]
    written = Image.open(saved)
    assert written.n_frames == 4 and written.size == SIZE

    canvas_menu_entry(mimora, 4)
    mimora.wait_until(lambda: "image/gif" in mimora.x11.clipboard_targets(), "a copied GIF")
    assert "text/uri-list" in mimora.x11.clipboard_targets()
    gif = mimora.x11.clipboard_bytes("image/gif")
    copied = Image.open(io.BytesIO(gif))
    assert copied.format == "GIF" and copied.n_frames == 4 and copied.size == SIZE
    url = mimora.x11.clipboard_bytes("text/uri-list").decode().strip()
    path = unquote(urlparse(url).path)
    assert path.startswith(str(mimora.home / ".cache/Mimora/drag/")) and path.endswith(".gif")
    with open(path, "rb") as file:
        assert file.read() == gif, "the file and the GIF data differ"


def progress(mimora):
    """The animation save's last progress as the program told it, (frames done, of total),
    or None before the first."""
    told = [line.split()[1] for line in mimora.told() if line.startswith("progress ")]
    return tuple(int(n) for n in told[-1].split("/")) if told else None


def test_a_long_save_shows_progress_and_its_cancel_leaves_nothing(mimora, binary, drag_source,
                                                                   folder):
    # Noise over a large picture, many frames of it: the save has most of its work still to do
    # after the checks below, even in a sanitizer build on a machine otherwise busy.
    picture = folder / "noise.gif"
    noise_animation(picture, (1000, 1000), NOISE_FRAMES)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [picture], 100, 100)
    # All of the picture, fitted into the field, once its tens of megabytes are read.
    mimora.wait_for_canvas((379, 379), timeout=60)
    # The optimised build works on a canvas of twice the side (1.1 a click), more than four
    # times the work for each frame; the clicks are handled before the menu's right click below.
    if not sanitized(binary):
        mimora.click(*ZOOM_IN, repeat=8)

    save_button = (515, 396, 621, 439)
    idle_button = mimora.grab().crop(save_button)
    canvas_menu_entry(mimora, 5)  # 保存动图到桌面
    dialog = wait_until(lambda: windows(mimora, "保存动图到桌面"), "the progress", timeout=20)[0]
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "progress.png")
    # The window answers meanwhile: the caption's text changes on the screen.
    before = mimora.grab().crop(CAPTION_BOX)
    mimora.click(491, 54)
    mimora.key("ctrl+a")
    mimora.type_text("XYZ")
    wait_until(lambda: ImageChops.difference(before, mimora.grab().crop(CAPTION_BOX)).getbbox(),
               "the caption typed during the save")

    # 取消 pressed while most frames are still to come meets the save running, however long
    # the program then takes to handle the key; a save further on cannot show a cancel.
    done, total = mimora.wait_until(lambda: progress(mimora), "the save's first frames")
    assert total == NOISE_FRAMES
    assert done <= total // 2, f"{done} of {total} frames saved before 取消: too quick to cancel"
    # 另存为 meanwhile says why it does not open its dialog.
    mimora.key("ctrl+shift+s")
    mimora.wait_until(lambda: any(line.startswith("notice 另存为: 正在保存")
                                  for line in mimora.told()), "a message that a save runs")
    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    mimora.key("Return")  # 取消
    wait_until(lambda: not windows(mimora, "保存动图到桌面"), "the progress gone")
    # The button says 保存到桌面 again once the work has ended.
    wait_until(lambda: not ImageChops.difference(idle_button, mimora.grab().crop(save_button))
               .getbbox(), "the save's end", timeout=30)
    assert list((mimora.home / "Desktop").iterdir()) == [], "the cancelled save left a file"
    assert progress(mimora)[0] < total, "every frame was saved"


def dot_animation(width, height, frames, broken):
    """A GIF of one-pixel frames, white on black, whose frame `broken` holds codes no decoder
    can resolve."""
    def u16(value):
        return bytes((value & 0xFF, value >> 8))
    gif = b"GIF89a" + u16(width) + u16(height) + b"\x80\x00\x00" + b"\x00\x00\x00\xff\xff\xff"
    gif += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for i in range(frames):
        gif += b"\x21\xf9\x04\x04" + u16(10) + b"\x00\x00"
        gif += b"\x2c" + u16(i * 37 % width) + u16(i * 53 % height) + u16(1) + u16(1) + b"\x00"
        gif += b"\x02\x02\x3c\x00\x00" if i == broken else b"\x02\x02\x4c\x01\x00"
    return gif + b"\x3b"


def test_a_frame_that_cannot_be_read_ends_the_gif_and_says_so(mimora, drag_source, folder):
    picture = folder / "broken.gif"
    picture.write_bytes(dot_animation(240, 240, 6, 3))
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [picture], 100, 100)
    mimora.wait_for_canvas(SIZE)

    canvas_menu_entry(mimora, 5)  # 保存动图到桌面
    message = wait_until(lambda: windows(mimora, "保存"), "a message about the frames")[0]
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "frames-message.png")
    [saved] = list((mimora.home / "Desktop").glob("*.gif"))
    assert Image.open(saved).n_frames == 3, "not the three frames before the broken one"
    mimora.x11.xdotool("windowfocus", "--sync", message)
    mimora.key("Return")
    wait_until(lambda: not windows(mimora, "保存"), "the message gone")
