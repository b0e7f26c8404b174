"""Small measurements on screenshots and files, shared by the end-to-end tests."""

import math

from PIL import Image, ImageChops, ImageStat


def dark(image, box, below=70):
    """(count, bbox) of the pixels inside box whose channels are all below `below`; bbox is
    relative to box's corner, None when there are none. Caption text is black, so its
    anti-aliased core is far below 70."""
    bands = image.crop(box).convert("RGB").split()
    mask = bands[0].point(lambda v: 255 if v < below else 0)
    for band in bands[1:]:
        mask = ImageChops.multiply(mask, band.point(lambda v: 255 if v < below else 0))
    return mask.histogram()[255], mask.getbbox()


def psnr(a, b):
    """Peak signal-to-noise ratio of two same-sized images in dB (inf when equal)."""
    assert a.size == b.size, f"{a.size} against {b.size}"
    rms = ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB"))).rms
    mse = sum(r * r for r in rms) / len(rms)
    return math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)


# The luminance quantisation table that JPEG's reference encoder scales by quality.
_LUMINANCE = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
              14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
              18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
              49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]


def jpeg_quality_matches(image, quality):
    """Whether a decoded JPEG's luminance table is the reference table at this quality."""
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    expected = sorted(min(max((v * scale + 50) // 100, 1), 255) for v in _LUMINANCE)
    return sorted(image.quantization[0]) == expected


def open_image(data):
    import io
    image = Image.open(io.BytesIO(data))
    image.load()
    return image


# A picture whose PNG is tens of megabytes and far past any single transfer.
LARGE = 6000


def large_picture(path):
    """A LARGE × LARGE picture with gradients and a grid, saved as a quickly written PNG."""
    ramp = Image.linear_gradient("L").resize((LARGE, LARGE))
    rings = Image.radial_gradient("L").resize((LARGE, LARGE))
    image = Image.merge("RGB", (ramp, rings, ramp.transpose(Image.Transpose.ROTATE_90)))
    step = int(math.sqrt(LARGE)) * 4
    for x in range(0, LARGE, step):
        image.paste((255, 255, 255), (x, 0, x + 3, LARGE))
    image.save(path, compress_level=1)


def shows_large_picture(app):
    """Whether the canvas shows the large picture: all of it, fitted into the field, a square
    the field's width (a little more where the desktop's settings scale the window)."""
    width, height = app.canvas_size()
    return abs(width - height) <= 2 and 379 <= width <= 400


def pattern_photo(path, size):
    """A photo whose every pixel tells where it lies: red and green count 16 px cells across
    and down."""
    w, h = size
    cells = Image.new("RGB", ((w + 15) // 16, (h + 15) // 16))
    cells.putdata([(x % 256, y % 256, 0) for y in range(cells.height) for x in range(cells.width)])
    cells.resize((cells.width * 16, cells.height * 16), Image.NEAREST).crop((0, 0, w, h)).save(path)


def shows_cell(image, at, scroll):
    """Whether the field shows, at client point at, the photo's cell that lies there with the
    view scrolled by scroll (the photo's top-left pixel is at 5, 16 unscrolled)."""
    x, y = at[0] - 5 + scroll[0], at[1] - 16 + scroll[1]
    return image.getpixel(at)[:2] == ((x // 16) % 256, (y // 16) % 256)
