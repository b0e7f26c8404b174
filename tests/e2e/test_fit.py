"""A 4000 × 3000 photo covers the picture field; "适合窗口" in the canvas's context menu fits it."""

from PIL import Image

from harness import Mimora


def test_fit_in_the_context_menu_fits_a_large_photo(x11, binary, folder):
    photo = folder / "large.jpg"
    Image.new("RGB", (4000, 3000), (90, 120, 200)).save(photo, quality=80)
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        # It reaches past the field on both sides: the whole field shows the photo.
        def covered():
            image = app.grab()
            # Inside the thin scroll indicators along the right and bottom edges.
            corners = [image.getpixel(p) for p in ((6, 25), (380, 25), (6, 390), (380, 390))]
            return image if all(abs(c[2] - 200) < 8 and abs(c[0] - 90) < 8
                                for c in corners) else None
        covered = app.wait_until(covered, "the photo covering the picture field")
        app.right_click(200, 200)
        menu = app.settled_screenshot("menu", changed_from=covered)
        # Down to "打开图片...", down past the greyed "粘贴图片" (the clipboard is empty).
        app.key("Down", "Down", "Return")
        fitted = app.wait_for_canvas((379, 284))
        assert fitted.getpixel((5 + 190, 16 + 140)) == covered.getpixel((100, 100))
        app.screenshot("fitted")
    finally:
        app.stop()
