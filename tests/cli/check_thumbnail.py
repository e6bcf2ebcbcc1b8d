"""Thumbnails read back by an independent PNG reader (Pillow).

Usage: check_thumbnail.py VELMORA_CLI SAMPLE.AQM FIXTURES_FOLDER
Exit status 77 (skipped) when Pillow is missing.
"""

import os
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("SKIP: Pillow (python3-pil) is not installed")
    sys.exit(77)

cli, sample, fixtures = sys.argv[1:4]


def thumbnail(model, size, folder):
    out = os.path.join(folder, os.path.basename(model) + ".png")
    subprocess.run([cli, "thumbnail", model, out, "--size", str(size)], check=True)
    image = Image.open(out)
    assert image.size == (size, size), image.size
    assert image.mode == "RGBA", image.mode
    return image


def check(image, shaded_only):
    size = image.size[0]
    alpha = image.getchannel("A")
    for corner in [(0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)]:
        assert alpha.getpixel(corner) == 0, "corner %s is not transparent" % (corner,)
    # Framed to fill the square: the larger side reaches across most of it, centred.
    left, top, right, bottom = alpha.getbbox()
    assert max(right - left, bottom - top) >= 0.85 * size, alpha.getbbox()
    assert abs((left + right) - size) <= 4 or abs((top + bottom) - size) <= 4, alpha.getbbox()
    # The middle shows the model: opaque, in the model's colours.
    middle = image.crop((size * 3 // 8, size * 3 // 8, size * 5 // 8, size * 5 // 8))
    pixels = [p for p in middle.getdata() if p[3] == 255]
    assert len(pixels) > middle.size[0] * middle.size[1] // 3, "the middle is mostly empty"
    r, g, b = (sum(p[i] for p in pixels) / len(pixels) for i in range(3))
    if shaded_only:
        # Gouraud alone: shades of the one fill colour, the same in every channel.
        assert max(r, g, b) - min(r, g, b) < 12, (r, g, b)
        assert len({p[:3] for p in pixels}) > 4, "no shading"
    else:
        # The sample's skin is warm brown and red fur.
        assert r > b + 30, (r, g, b)


with tempfile.TemporaryDirectory() as folder:
    check(thumbnail(sample, 128, folder), shaded_only=False)
    faerie = os.path.join(fixtures, "md2", "faerie.md2")
    if os.path.exists(faerie):  # no skins: Gouraud
        check(thumbnail(faerie, 64, folder), shaded_only=True)
    else:
        print("faerie.md2 not available: the model without skins is not checked")
print("thumbnails are square, transparent around the model and show it")
