#!/usr/bin/python3
"""Write the photo-like files the tests read (HEIC, AVIF, WebP, and JPEG with
an Exif orientation), each made by a common tool from our own drawings in
tests/data/formats: the house (drawing.ppm) and the see-through icon
(icon.pam).

- HEIC and AVIF by heif-enc (libheif-examples): lossless with colour at full
  size, so each file holds its drawing up to the rounding of the colour
  conversion (one step); one lossy HEIC with colour at half size, as a phone
  writes it.
- WebP by cwebp and img2webp (webp): lossless, so each file holds its
  drawing exactly; an animation whose first frame is the house.
- One of those HEIC files given an irot property by hand (heif-enc writes
  none), as a camera that turns its picture in the container does.
- JPEG by cjpeg (libjpeg-turbo-progs) from a 40 x 30 drawing of ours, then
  given an Exif segment with Orientation 6 (in Motorola byte order), as a
  phone writes a portrait photo: the pixels lie on their side. The same for
  the sample avatar QQshow/01.jpg, turned on its side by jpegtran (no loss),
  for the window's screenshot in docs/.

    /usr/bin/python3 tests/data/photos/make_files.py
"""

import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DRAWINGS = os.path.join(HERE, "..", "formats")


def read_netpbm(path):
    """(width, height, channels, pixel bytes) of a binary PPM or PAM."""
    data = open(path, "rb").read()
    if data.startswith(b"P6"):
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        return fields[0], fields[1], 3, data[pos + 1:]
    header, pixels = data.split(b"ENDHDR\n", 1)
    values = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    return int(values[b"WIDTH"]), int(values[b"HEIGHT"]), int(values[b"DEPTH"]), pixels


def png(width, height, channels, pixels):
    """An 8-bit RGB or RGBA PNG of the pixels, no filtering."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    stride = width * channels
    raw = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    color_type = 6 if channels == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def as_png(work, drawing):
    path = os.path.join(work, drawing + ".png")
    with open(path, "wb") as out:
        out.write(png(*read_netpbm(os.path.join(DRAWINGS, drawing))))
    return path


def mirrored_png(work, drawing):
    """The drawing mirrored left to right, as a second animation frame."""
    width, height, channels, pixels = read_netpbm(os.path.join(DRAWINGS, drawing))
    stride = width * channels
    rows = []
    for y in range(height):
        row = pixels[y * stride:(y + 1) * stride]
        rows.append(b"".join(row[x * channels:(x + 1) * channels] for x in reversed(range(width))))
    path = os.path.join(work, "mirrored-" + drawing + ".png")
    with open(path, "wb") as out:
        out.write(png(width, height, channels, b"".join(rows)))
    return path


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def box(kind, body):
    return struct.pack(">I", 8 + len(body)) + kind + body


def children(data, start, end):
    """(type, offset, size) of the boxes in data[start:end]."""
    found = []
    while start < end:
        size, kind = struct.unpack(">I4s", data[start:start + 8])
        found.append((kind, start, size))
        start += size
    return found


def with_rotation(heif, quarter_turns):
    """The HEIF file with an irot property (quarter turns anticlockwise) on
    its primary item: the property goes at the end of ipco, its association
    at the end of the item's ipma entry, the boxes around them grow, and the
    iloc file offsets move past the added bytes."""
    top = {kind: (at, size) for kind, at, size in children(heif, 0, len(heif))}
    meta_at, meta_size = top[b"meta"]
    inside = {kind: (at, size) for kind, at, size in children(heif, meta_at + 12, meta_at + meta_size)}
    primary = struct.unpack(">H", heif[inside[b"pitm"][0] + 12:inside[b"pitm"][0] + 14])[0]
    iprp_at, iprp_size = inside[b"iprp"]
    props = {kind: (at, size) for kind, at, size in children(heif, iprp_at + 8, iprp_at + iprp_size)}
    ipco_at, ipco_size = props[b"ipco"]
    ipma_at, ipma_size = props[b"ipma"]
    count = len(children(heif, ipco_at + 8, ipco_at + ipco_size))
    ipco = heif[ipco_at:ipco_at + ipco_size] + box(b"irot", bytes([quarter_turns & 3]))
    ipco = struct.pack(">I", len(ipco)) + ipco[4:]
    # ipma, version 0 and flags 0: 16-bit item ids, 1-byte associations.
    ipma = bytearray(heif[ipma_at:ipma_at + ipma_size])
    assert ipma[8:12] == b"\0\0\0\0"
    at, entries = 16, struct.unpack(">I", ipma[12:16])[0]
    for _ in range(entries):
        item, n = struct.unpack(">HB", ipma[at:at + 3])
        if item == primary:
            ipma[at + 2] = n + 1
            ipma[at + 3 + n:at + 3 + n] = bytes([0x80 | (count + 1)])
            break
        at += 3 + n
    ipma[0:4] = struct.pack(">I", len(ipma))
    grown = len(ipco) + len(ipma) - ipco_size - ipma_size
    iprp = heif[iprp_at:ipco_at] + ipco + heif[ipco_at + ipco_size:ipma_at] + bytes(ipma) + \
        heif[ipma_at + ipma_size:iprp_at + iprp_size]
    iprp = struct.pack(">I", len(iprp)) + iprp[4:]
    # iloc, version 1: items stored in the file (construction method 0) move on.
    iloc_at, iloc_size = inside[b"iloc"]
    iloc = bytearray(heif[iloc_at:iloc_at + iloc_size])
    assert iloc[8] == 1
    offset_size, length_size, base_size = iloc[12] >> 4, iloc[12] & 15, iloc[13] >> 4
    at, items = 16, struct.unpack(">H", iloc[14:16])[0]
    for _ in range(items):
        method = iloc[at + 3] & 15
        at += 6
        base = int.from_bytes(iloc[at:at + base_size], "big")
        if method == 0 and base_size:
            iloc[at:at + base_size] = (base + grown).to_bytes(base_size, "big")
        at += base_size
        extents = struct.unpack(">H", iloc[at:at + 2])[0]
        at += 2
        for _ in range(extents):
            if method == 0 and not base_size:
                offset = int.from_bytes(iloc[at:at + offset_size], "big")
                iloc[at:at + offset_size] = (offset + grown).to_bytes(offset_size, "big")
            at += offset_size + length_size
    out = bytearray(heif[:meta_at + meta_size])
    out[iloc_at:iloc_at + iloc_size] = iloc
    out[iprp_at:iprp_at + iprp_size] = iprp
    out[meta_at:meta_at + 4] = struct.pack(">I", meta_size + grown)
    return bytes(out) + heif[meta_at + meta_size:]


def exif_orientation_segment(orientation):
    """An APP1 Exif segment whose first directory holds only Orientation."""
    tiff = b"MM" + struct.pack(">HI", 42, 8)                   # big-endian, first directory at 8
    tiff += struct.pack(">H", 1)                                # one entry
    tiff += struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0)  # Orientation, SHORT, 1 value
    tiff += struct.pack(">I", 0)                                # no next directory
    body = b"Exif\0\0" + tiff
    return b"\xFF\xE1" + struct.pack(">H", len(body) + 2) + body


def turned_photo(work):
    """A 40 x 30 JPEG with Orientation 6: shown upright it is 30 x 40."""
    width, height = 40, 30
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            # Left half red to yellow from top to bottom, right half blue: any turn or mirror shows.
            pixels += bytes((230, y * 8, 20)) if x < width // 2 else bytes((20, 40, 200 + y))
    ppm = os.path.join(work, "turned.ppm")
    with open(ppm, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels))
    jpeg = subprocess.run(["cjpeg", "-quality", "95", "-sample", "1x1", ppm], check=True,
                          stdout=subprocess.PIPE).stdout
    # After the start of image and the JFIF segment.
    jfif_end = 4 + struct.unpack(">H", jpeg[4:6])[0]
    return jpeg[:jfif_end] + exif_orientation_segment(6) + jpeg[jfif_end:]


def turned_avatar():
    """QQshow/01.jpg (100 x 150) stored on its side, with Orientation 6."""
    avatar = os.path.join(HERE, "..", "..", "..", "QQshow", "01.jpg")
    jpeg = subprocess.run(["jpegtran", "-rotate", "270", "-copy", "none", avatar], check=True,
                          stdout=subprocess.PIPE).stdout
    jfif_end = 4 + struct.unpack(">H", jpeg[4:6])[0]
    return jpeg[:jfif_end] + exif_orientation_segment(6) + jpeg[jfif_end:]


def main():
    with tempfile.TemporaryDirectory() as work:
        house, icon = as_png(work, "drawing.ppm"), as_png(work, "icon.pam")
        lossless = ("--lossless", "-p", "chroma=444")
        run("heif-enc", *lossless, "-o", os.path.join(HERE, "drawing.heic"), house)
        run("heif-enc", *lossless, "-o", os.path.join(HERE, "drawing.avif"), house)
        run("heif-enc", *lossless, "-o", os.path.join(HERE, "icon.heic"), icon)
        run("heif-enc", *lossless, "-o", os.path.join(HERE, "icon.avif"), icon)
        run("heif-enc", "-q", "90", "-o", os.path.join(HERE, "drawing-lossy.heic"), house)
        with open(os.path.join(HERE, "drawing.heic"), "rb") as heic, \
                open(os.path.join(HERE, "drawing-turned.heic"), "wb") as turned:
            turned.write(with_rotation(heic.read(), 1))
        run("cwebp", "-quiet", "-lossless", house, "-o", os.path.join(HERE, "drawing.webp"))
        run("cwebp", "-quiet", "-lossless", icon, "-o", os.path.join(HERE, "icon.webp"))
        run("cwebp", "-quiet", "-q", "80", house, "-o", os.path.join(HERE, "drawing-lossy.webp"))
        # Two frames: the house, then the house mirrored.
        run("img2webp", "-lossless", house, mirrored_png(work, "drawing.ppm"), "-o",
            os.path.join(HERE, "animation.webp"))
        with open(os.path.join(HERE, "turned6.jpg"), "wb") as out:
            out.write(turned_photo(work))
    with open(os.path.join(HERE, "portrait6.jpg"), "wb") as out:
        out.write(turned_avatar())


if __name__ == "__main__":
    main()
