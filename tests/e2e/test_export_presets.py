"""导出为 ▸ in the canvas menu: each preset on a captioned animated GIF and on a still picture
writes one file on the desktop, named for the place, under the place's byte limit, at its size,
with every frame and the caption, puts the same bytes on the clipboard as data and as a file,
and says what it reached. 自定义... with a limit nothing can meet writes nothing and says why."""

import io
import os
import re
from urllib.parse import unquote, urlparse

import pytest
from PIL import Image

from harness import wait_until
from test_animation_export import COLOURS, SIZE, canvas_menu_entry, make_animation, \
    open_captioned, windows

STILL = (360, 280)
DATE = r"\d{4}年\d{1,2}月\d{1,2}日(\d{1,2}时(\d{1,2}分(\d{1,2}秒)?)?)?"
# Menu order, the tag in the file's name, the published limit, the formats for an animation
# and a still, and the file's size for the animation (240 × 240) and the still (360 × 280).
PRESETS = {
    "微信表情": dict(index=0, tag="微信表情", limit=500_000, formats=("GIF", "PNG"),
                 sizes=((240, 240), (240, 240))),
    "微信聊天": dict(index=1, tag="微信", limit=1_000_000, formats=("GIF", "JPEG"),
                 sizes=((240, 240), (360, 280))),
    "Telegram 贴纸": dict(index=2, tag="telegram", limit=512_000, formats=("WEBP", "WEBP"),
                        sizes=((512, 512), (512, 398))),
    "Discord": dict(index=3, tag="discord", limit=10_000_000, formats=("GIF", "JPEG"),
                    sizes=((240, 240), (360, 280))),
    "Slack 表情": dict(index=4, tag="slack", limit=128_000, formats=("GIF", "PNG"),
                     sizes=((128, 128), (128, 128))),
}
EXTENSIONS = {"GIF": ".gif", "PNG": ".png", "JPEG": ".jpg", "WEBP": ".webp"}
MIME = {"GIF": "image/gif", "PNG": "image/png", "JPEG": "image/jpeg", "WEBP": "image/webp"}


def export_as(mimora, animated, index):
    """Picks 导出为 ▸ and its entry at index, by keyboard. From the end: 下方白边文字,
    上方白边文字, 经典上下文字, 添加文字, then for an animation 动画, 复制动图 and 保存动图到桌面,
    greyed for a still."""
    canvas_menu_entry_open(mimora, 6 if animated else 3)
    mimora.key("Right", *["Down"] * index, "Return")


def canvas_menu_entry_open(mimora, ups):
    mimora.right_click(200, 120)
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * (ups + 3))


def exported(mimora, count):
    """The program's report of its count-th export: (width, height, bytes, path)."""
    def told():
        lines = [line for line in mimora.told() if line.startswith("preset exported ")]
        return lines[count - 1].split(" ", 4)[2:] if len(lines) >= count else None
    size, length, path = wait_until(told, "the export's end", timeout=60)
    width, height = map(int, size.split("x"))
    return width, height, int(length), path


def dismiss(mimora, title, folder, name):
    [message] = wait_until(lambda: windows(mimora, title), f"the message {title}")
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / f"{name}.png")
    mimora.x11.xdotool("windowfocus", "--sync", message)
    mimora.key("Return")
    wait_until(lambda: not windows(mimora, title), "the message gone")


def dark_and_light(frame):
    """Pixels of the caption's black text and of its white outline; the pictures have none."""
    pixels = list(frame.convert("RGB").getdata())
    return (sum(1 for p in pixels if max(p) < 70), sum(1 for p in pixels if min(p) > 205))


def check_clipboard(mimora, kind, data):
    targets = mimora.wait_until(lambda: MIME[kind] in mimora.x11.clipboard_targets() and
                                mimora.x11.clipboard_targets(), "the export on the clipboard")
    assert "text/uri-list" in targets, targets
    assert mimora.x11.clipboard_bytes(MIME[kind]) == data, "the clipboard's data differ"
    url = mimora.x11.clipboard_bytes("text/uri-list").decode().strip()
    path = unquote(urlparse(url).path)
    assert path.startswith(str(mimora.home / ".cache/Mimora/drag/")), path
    with open(path, "rb") as file:
        assert file.read() == data, "the clipboard's file and data differ"


# A corner of the still is cut out: see-through in a sticker's PNG.
CUT_OUT = (10, 10, 90, 70)


def make_still(path):
    picture = Image.new("RGBA", STILL, COLOURS[2] + (255,))
    picture.paste((128, 128, 128, 255), (200, 20, 260, 80))
    picture.paste((0, 0, 0, 0), CUT_OUT)
    picture.save(path)


def in_box(point, box):
    """Where a point of the still lands in a box it is fitted into, centred."""
    scale = min(box[0] / STILL[0], box[1] / STILL[1])
    return (round((box[0] - STILL[0] * scale) / 2 + point[0] * scale),
            round((box[1] - STILL[1] * scale) / 2 + point[1] * scale))


@pytest.mark.parametrize("name", list(PRESETS))
def test_a_preset_exports_an_animation_and_a_still(mimora, drag_source, folder, name):
    preset = PRESETS[name]
    desktop = mimora.home / "Desktop"
    animation = folder / "animated.gif"
    make_animation(animation, "gif")
    open_captioned(mimora, drag_source, animation, 4)

    for count, animated in ((1, True), (2, False)):
        if not animated:
            still = folder / "still.png"
            make_still(still)
            mimora.drop_files(drag_source, [still], 100, 100)
            mimora.wait_for_canvas(STILL)
        kind = preset["formats"][0 if animated else 1]
        export_as(mimora, animated, preset["index"])
        width, height, length, path = exported(mimora, count)
        dismiss(mimora, f"导出为 {name}", folder, f"message-{count}")

        saved = desktop / os.path.basename(path)
        assert saved.is_file() and str(saved) == path
        assert re.fullmatch(DATE + "( \\(\\d+\\))?-" + re.escape(preset["tag"]) +
                            re.escape(EXTENSIONS[kind]), saved.name), saved.name
        data = saved.read_bytes()
        assert len(data) == length <= preset["limit"], f"{len(data)} bytes"
        written = Image.open(io.BytesIO(data))
        assert written.format == kind
        assert written.size == (width, height) == preset["sizes"][0 if animated else 1]
        frames = getattr(written, "n_frames", 1)
        # Telegram's stickers are still: the animation's first frame goes.
        assert frames == (4 if animated and kind == "GIF" else 1)
        for i in range(frames):
            written.seek(i)
            frame = written.convert("RGBA")
            frame.save(folder / f"written-{count}-{i}.png")
            text, outline = dark_and_light(frame)
            least = 10 if width <= 128 else 40
            assert text > least, f"frame {i} lost the caption's text: {text}"
            if animated:
                assert outline > least, f"frame {i} lost the caption's outline: {outline}"
        if kind in ("PNG", "WEBP") and not animated:
            # A sticker: the picture's own cut-out corner is see-through, the rest opaque,
            # and a box's bars above and below the picture are see-through too.
            rgba = written.convert("RGBA")
            assert rgba.getpixel(in_box((50, 40), written.size))[3] == 0
            assert rgba.getpixel(in_box((300, 150), written.size)) == COLOURS[2] + (255,)
            if kind == "PNG":
                assert rgba.getpixel((width // 2, 2))[3] == 0
        check_clipboard(mimora, kind, data)
    assert len(list(desktop.iterdir())) == 2, "not one file for each export"


def export_sticker(mimora, drag_source, folder, animation, size, label):
    """Opens a four-frame animation of size and exports it to 微信表情: the file's bytes and the
    GIF read from them, checked for the box's size, the limit and every frame."""
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [animation], 100, 100)
    mimora.wait_for_canvas(size)
    export_as(mimora, True, PRESETS["微信表情"]["index"])
    width, height, length, path = exported(mimora, 1)
    dismiss(mimora, "导出为 微信表情", folder, f"message-{label}")
    data = (mimora.home / "Desktop" / os.path.basename(path)).read_bytes()
    assert len(data) == length <= 500_000, f"{len(data)} bytes"
    written = Image.open(io.BytesIO(data))
    assert written.format == "GIF" and written.size == (width, height) == (240, 240)
    assert written.n_frames == 4
    return data, written


def test_a_wide_animation_sits_in_see_through_bars(mimora, drag_source, folder):
    # 320 × 240 in the 240 × 240 box: the picture takes rows 30 to 209, the rest are bars.
    wide = folder / "wide.gif"
    frames = []
    for i, colour in enumerate(COLOURS):
        frame = Image.new("RGB", (320, 240), colour)
        frame.paste((128, 128, 128), (100 + 30 * i, 20, 140 + 30 * i, 60))
        frames.append(frame)
    frames[0].save(wide, save_all=True, append_images=frames[1:], duration=120, loop=0)
    data, written = export_sticker(mimora, drag_source, folder, wide, (320, 240), "wide")
    for i in range(4):
        written.seek(i)
        frame = written.convert("RGBA")
        frame.save(folder / f"wide-{i}.png")
        alpha = frame.getchannel("A")
        for bar in ((0, 0, 240, 30), (0, 210, 240, 240)):
            assert alpha.crop(bar).getextrema() == (0, 0), f"frame {i}: a bar is not see-through"
        picture = (0, 30, 240, 210)
        assert alpha.crop(picture).getextrema() == (255, 255), f"frame {i}: the picture is not opaque"
        assert frame.crop(picture).getpixel((10, 10)) == COLOURS[i] + (255,)
        text, _ = dark_and_light(frame.crop(picture))
        assert text > 40, f"frame {i} lost the caption's text: {text}"
    check_clipboard(mimora, "GIF", data)


def test_a_moving_cut_out_leaves_see_through_behind_it(mimora, drag_source, folder):
    # A red square crossing nothing, and a speck in the corner every other frame: in the
    # sticker, where they were is see-through again.
    cut_out = folder / "cut-out.webp"
    frames = []
    for i in range(4):
        frame = Image.new("RGBA", (240, 240), (0, 0, 0, 0))
        frame.paste((220, 30, 30, 255), (20 + 50 * i, 100, 60 + 50 * i, 140))
        if i % 2 == 0:
            frame.putpixel((0, 0), (220, 30, 30, 255))
        frames.append(frame)
    frames[0].save(cut_out, save_all=True, append_images=frames[1:], duration=120, loop=0,
                   lossless=True)
    data, written = export_sticker(mimora, drag_source, folder, cut_out, (240, 240), "cut-out")
    for i in range(4):
        written.seek(i)
        frame = written.convert("RGBA")
        frame.save(folder / f"cut-out-{i}.png")
        assert frame.getpixel((40 + 50 * i, 120)) == (220, 30, 30, 255), f"frame {i}"
        for before in range(i):
            assert frame.getpixel((40 + 50 * before, 120))[3] == 0, \
                f"frame {i} still shows the square of frame {before}"
        assert frame.getpixel((0, 0))[3] == (255 if i % 2 == 0 else 0), f"frame {i}: the speck"
        assert frame.getpixel((5, 5))[3] == 0 and frame.getpixel((200, 220))[3] == 0
    check_clipboard(mimora, "GIF", data)


def test_a_limit_nothing_meets_writes_nothing_and_says_why(mimora, drag_source, folder):
    # Noise in every frame: no size, frame rate or palette brings it into 1 kB.
    picture = folder / "noise.gif"
    frames = [Image.frombytes("RGB", SIZE, os.urandom(SIZE[0] * SIZE[1] * 3)) for _ in range(8)]
    frames[0].save(picture, save_all=True, append_images=frames[1:], duration=100, loop=0)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [picture], 100, 100)
    mimora.wait_for_canvas(SIZE)

    export_as(mimora, True, 5)  # 自定义...
    [dialog] = wait_until(lambda: windows(mimora, "自定义导出"), "the dialog")
    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    mimora.key("ctrl+a")
    mimora.type_text("200")  # the long side
    mimora.key("Tab", "ctrl+a")
    mimora.type_text("1")  # kB
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "custom-dialog.png")
    mimora.key("Return")
    mimora.wait_until(lambda: "preset nothing fits" in mimora.told(), "the search's end",
                      timeout=60)
    dismiss(mimora, "无法导出", folder, "nothing-fits")
    assert list((mimora.home / "Desktop").iterdir()) == [], "a file was written"
    assert mimora.running()
