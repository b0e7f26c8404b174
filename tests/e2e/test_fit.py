"""A phone photo opens whole at its own resolution; the view's scale changes how big it looks,
never the picture that is saved."""

from PIL import Image, ImageDraw

from harness import Mimora, same_pixels
from pixels import psnr

FIELD_ROOM = (379, 284)  # a 4000 × 3000 photo fitted into the canvas's room
SAVE = (515 + 53, 396 + 21)  # 保存到桌面


def photo(path):
    """Stripes and a disc: a picture whose every part is told apart when scaled down."""
    image = Image.new("RGB", (4000, 3000), (90, 120, 200))
    draw = ImageDraw.Draw(image)
    for x in range(0, 4000, 250):
        draw.rectangle((x, 0, x + 60, 3000), fill=(240, 220, 40))
    draw.ellipse((1000, 800, 3000, 2200), fill=(200, 50, 50))
    image.save(path, quality=90)


def saved_jpeg(app, count):
    desktop = app.home / "Desktop"
    files = app.wait_until(lambda: (lambda f: f if len(f) == count else None)(
        sorted(desktop.glob("*.jpg"), key=lambda p: p.stat().st_mtime_ns)),
        f"{count} JPEG(s) on the desktop", timeout=60)  # 12 MP, at a low priority, on a busy machine
    with Image.open(files[-1]) as image:
        return image.convert("RGB")


def test_a_large_photo_opens_whole_and_saves_at_full_resolution(x11, binary, folder):
    photo(folder / "large.jpg")
    app = Mimora(x11, binary, folder, args=[folder / "large.jpg"])
    try:
        opened = app.wait_for_canvas(FIELD_ROOM)
        # The classic layout sizes itself to the photo: on screen, boxes across the view.
        app.key("ctrl+shift+t")
        shown = app.settled_screenshot("classic", changed_from=opened)
        view = shown.crop((5, 16, 5 + FIELD_ROOM[0], 16 + FIELD_ROOM[1]))

        app.click(*SAVE)
        saved = saved_jpeg(app, 1)
        assert saved.size == (4000, 3000), "the photo was not saved at its own size"
        # The file, scaled to the view, is what the screen showed: captions where they lay.
        assert psnr(saved.resize(FIELD_ROOM, Image.LANCZOS), view) > 20
        top = saved.crop((80, 60, 3920, 600))  # the top caption's box, in the photo's pixels
        assert max(p[0] for p in top.getdata()) > 250, "no white caption text in the file"

        # Zooming the view in, around the pointer, and showing it pixel for pixel leave the
        # saved picture alone.
        app.wheel(200, 150, 2, modifiers=("ctrl",))
        zoomed = app.settled_screenshot("zoomed", changed_from=shown)
        app.key("ctrl+1")
        app.settled_screenshot("actual-pixels", changed_from=zoomed)
        app.click(*SAVE)
        again = saved_jpeg(app, 2)
        assert same_pixels(again, saved), "the view's scale reached the saved picture"
    finally:
        app.stop()
