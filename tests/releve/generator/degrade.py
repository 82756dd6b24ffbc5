"""Turns a text PDF into what clients actually bring: a scan (image-only PDF, slightly rotated,
noisy, blurred, JPEG-compressed) or a phone photo (perspective, uneven light, a shadow, cropped
margins, lower resolution, JPEG). Every choice comes from the given random generator."""
import glob
import io
import os
import subprocess
import tempfile
import time

import numpy as np
from PIL import Image, ImageDraw, ImageFilter


def rasterise(pdf_bytes, dpi, gray=True, first_page_only=False):
    """Pages of the PDF as PIL images, through poppler's pdftoppm."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.pdf")
        with open(src, "wb") as f:
            f.write(pdf_bytes)
        cmd = ["pdftoppm", "-r", str(dpi), "-png"] + (["-gray"] if gray else []) + \
            (["-f", "1", "-l", "1"] if first_page_only else []) + [src, os.path.join(tmp, "p")]
        subprocess.run(cmd, check=True)
        pages = []
        for p in sorted(glob.glob(os.path.join(tmp, "p*.png"))):
            with Image.open(p) as im:
                pages.append(im.convert("L" if gray else "RGB"))
        return pages


def _jpeg(im, quality):
    buf = io.BytesIO()
    im.save(buf, "JPEG", quality=quality)
    buf.seek(0)
    with Image.open(buf) as out:
        return out.convert(im.mode)


def _noise(im, rng, sigma, specks=0.0008):
    a = np.asarray(im).astype(np.float32)
    nrng = np.random.default_rng(rng.randint(0, 2 ** 31))
    a = a + nrng.normal(0, sigma, a.shape)
    specks = nrng.random(a.shape[:2]) < rng.uniform(0, specks)
    a[specks] = 0
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), im.mode)


def scan(pdf_bytes, rng):
    """An image-only PDF of every page; returns (pdf bytes, parameters used)."""
    dpi = rng.choice([150, 200, 200, 240, 300])
    gray = rng.random() < 0.75
    angle = rng.uniform(-3, 3)
    sigma = rng.uniform(3, 14)
    blur = rng.choice([0, 0, 0.4, 0.7, 1.0])
    quality = rng.randint(35, 80)
    contrast = rng.uniform(0.8, 1.0)
    out = []
    for page in rasterise(pdf_bytes, dpi, gray):
        if not gray:  # a slightly yellow paper
            a = np.asarray(page).astype(np.float32)
            a[..., 2] *= rng.uniform(0.9, 0.98)
            page = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB")
        fill = 255 if gray else (255, 255, 255)
        page = page.rotate(angle, resample=Image.BICUBIC, expand=False, fillcolor=fill)
        a = np.asarray(page).astype(np.float32)
        a = 255 - (255 - a) * contrast
        page = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), page.mode)
        if blur:
            page = page.filter(ImageFilter.GaussianBlur(blur))
        page = _noise(page, rng, sigma)
        out.append(_jpeg(page, quality))
    buf = io.BytesIO()
    fixed = time.gmtime(1577836800)  # a fixed date, so a seed always gives the same bytes
    out[0].save(buf, "PDF", save_all=True, append_images=out[1:], resolution=float(dpi), quality=quality,
                title="Numérisation", creationDate=fixed, modDate=fixed)
    return buf.getvalue(), {"dpi": dpi, "gray": gray, "angle": round(angle, 2), "noise": round(sigma, 1),
                            "blur": blur, "jpeg_quality": quality, "pages": len(out)}


def _perspective_coeffs(dst, src):
    """Coefficients PIL's PERSPECTIVE transform needs to map output corners `dst` to input `src`."""
    m = []
    for (x, y), (u, v) in zip(dst, src):
        m.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        m.append([0, 0, 0, x, y, 1, -v * x, -v * y])
    b = [c for p in src for c in p]
    return np.linalg.solve(np.array(m, dtype=np.float64), np.array(b, dtype=np.float64)).tolist()


def photo(pdf_bytes, rng):
    """A phone photo of the first page, as JPEG bytes; returns (jpeg bytes, parameters used)."""
    dpi = rng.choice([150, 170, 200])
    page = rasterise(pdf_bytes, dpi, gray=False, first_page_only=True)[0]
    w, h = page.size
    # cropped margins: a photo rarely shows the whole sheet, the text stays inside
    crop = [rng.uniform(0, 0.05) * w, rng.uniform(0, 0.04) * h, rng.uniform(0, 0.05) * w, rng.uniform(0, 0.03) * h]
    page = page.crop((int(crop[0]), int(crop[1]), int(w - crop[2]), int(h - crop[3])))
    w, h = page.size
    # the sheet on a table, seen at an angle
    bg_color = tuple(int(c) for c in rng.choice([(92, 74, 58), (150, 140, 128), (60, 62, 70), (185, 170, 150)]))
    pad = int(0.08 * max(w, h))
    W, H = w + 2 * pad, h + 2 * pad
    canvas = Image.new("RGB", (W, H), bg_color)
    canvas.paste(page, (pad, pad))
    j = 0.045
    src = [(pad, pad), (pad + w, pad), (pad + w, pad + h), (pad, pad + h)]
    dst = [(x + rng.uniform(-j, j) * w, y + rng.uniform(-j, j) * h) for x, y in src]
    coeffs = _perspective_coeffs(dst, src)
    bg = Image.new("RGB", (W, H), bg_color)
    warped = canvas.transform((W, H), Image.PERSPECTIVE, coeffs, Image.BICUBIC, fillcolor=bg_color)
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).polygon(dst, fill=255)
    bg.paste(warped, (0, 0), mask)
    img = bg
    # uneven light: a gradient across the sheet and a soft shadow from one side
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    gx, gy = rng.uniform(-0.25, 0.25), rng.uniform(-0.25, 0.25)
    light = 1.0 + gx * (xx / W - 0.5) + gy * (yy / H - 0.5)
    light *= rng.uniform(0.82, 1.0)
    shadow = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(shadow)
    corner = rng.choice(["left", "right", "top", "bottom"])
    depth = rng.uniform(0.15, 0.35)
    if corner == "left":
        d.polygon([(0, 0), (W * depth, 0), (W * depth * 0.6, H), (0, H)], fill=255)
    elif corner == "right":
        d.polygon([(W, 0), (W * (1 - depth), 0), (W * (1 - depth * 0.5), H), (W, H)], fill=255)
    elif corner == "top":
        d.polygon([(0, 0), (W, 0), (W, H * depth * 0.5), (0, H * depth)], fill=255)
    else:
        d.polygon([(0, H), (W, H), (W, H * (1 - depth)), (0, H * (1 - depth * 0.4))], fill=255)
    shadow = shadow.filter(ImageFilter.GaussianBlur(max(W, H) * 0.03))
    strength = rng.uniform(0.25, 0.45)
    light = light * (1 - strength * np.asarray(shadow).astype(np.float32) / 255.0)
    a = np.asarray(img).astype(np.float32) * light[..., None]
    warm = np.array([1.0, rng.uniform(0.95, 1.0), rng.uniform(0.85, 0.97)], dtype=np.float32)
    img = Image.fromarray(np.clip(a * warm, 0, 255).astype(np.uint8), "RGB")
    # lower resolution, a little blur and sensor noise
    scale = rng.uniform(0.8, 1.0)
    img = img.resize((int(W * scale), int(H * scale)), Image.BILINEAR)
    img = img.filter(ImageFilter.GaussianBlur(rng.uniform(0.3, 0.9)))
    img = _noise(img, rng, rng.uniform(2, 7), specks=0.00005)
    quality = rng.randint(55, 85)
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=quality)
    return buf.getvalue(), {"dpi": dpi, "scale": round(scale, 2), "shadow": corner, "jpeg_quality": quality,
                            "size": list(img.size), "crop": [round(c) for c in crop]}
