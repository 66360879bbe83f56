#!/usr/bin/python3
"""Fill the seeds of the WebP and HEIF fuzzers (and add the same files to
fuzz_decode_picture's) with the small HEIC, AVIF, WebP and turned JPEG files
that tests/data/photos/make_files.py makes from our own drawings, and write
the Exif reader's seeds: the data of APP1 segments as cameras write them.

    /usr/bin/python3 fuzz/make_format_seeds.py
"""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PHOTOS = os.path.join(os.path.dirname(HERE), "tests", "data", "photos")
TARGETS = {
    ".webp": ["fuzz_decode_webp", "fuzz_decode_picture"],
    ".heic": ["fuzz_decode_heif", "fuzz_decode_picture"],
    ".avif": ["fuzz_decode_heif", "fuzz_decode_picture"],
    ".jpg": ["fuzz_decode_picture"],
}


def exif(big_endian, entries):
    """Exif data with one directory of (tag, type, count, value) entries."""
    order = ">" if big_endian else "<"
    tiff = (b"MM" if big_endian else b"II") + struct.pack(order + "HI", 42, 8) + struct.pack(order + "H", len(entries))
    for tag, kind, count, value in entries:
        field = struct.pack(order + "HH", value, 0) if kind == 3 else struct.pack(order + "I", value)
        tiff += struct.pack(order + "HHI", tag, kind, count) + field
    return b"Exif\0\0" + tiff + struct.pack(order + "I", 0)


def exif_seeds():
    folder = os.path.join(HERE, "corpus", "fuzz_exif_orientation")
    os.makedirs(folder, exist_ok=True)
    make, width = (0x010F, 2, 6, 100), (0x0100, 4, 1, 4000)
    seeds = {
        "orientation6-mm": exif(True, [(0x0112, 3, 1, 6)]),
        "orientation8-ii": exif(False, [(0x0112, 3, 1, 8)]),
        "among-others-ii": exif(False, [make, width, (0x0112, 3, 1, 3)]),
        "no-orientation-mm": exif(True, [make, width]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    for name in sorted(os.listdir(PHOTOS)):
        for target in TARGETS.get(os.path.splitext(name)[1], []):
            folder = os.path.join(HERE, "corpus", target)
            os.makedirs(folder, exist_ok=True)
            shutil.copy(os.path.join(PHOTOS, name), os.path.join(folder, name))
        if name.endswith(".jpg"):
            # The shrinking fuzzer's first two bytes choose pieces of 7 bytes and a least size of 1.
            with open(os.path.join(PHOTOS, name), "rb") as photo, \
                    open(os.path.join(HERE, "corpus", "fuzz_shrink_jpeg", name), "wb") as seed:
                seed.write(b"\x06\x00" + photo.read())
    exif_seeds()


if __name__ == "__main__":
    main()
