#!/usr/bin/python3
"""Fill the seeds of the WebP and HEIF fuzzers (and add the same files to
fuzz_decode_picture's) with the small HEIC, AVIF and WebP files that
tests/data/photos/make_files.py makes from our own drawings.

    /usr/bin/python3 fuzz/make_format_seeds.py
"""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
PHOTOS = os.path.join(os.path.dirname(HERE), "tests", "data", "photos")
TARGETS = {
    ".webp": ["fuzz_decode_webp", "fuzz_decode_picture"],
    ".heic": ["fuzz_decode_heif", "fuzz_decode_picture"],
    ".avif": ["fuzz_decode_heif", "fuzz_decode_picture"],
}


def main():
    for name in sorted(os.listdir(PHOTOS)):
        for target in TARGETS.get(os.path.splitext(name)[1], []):
            folder = os.path.join(HERE, "corpus", target)
            os.makedirs(folder, exist_ok=True)
            shutil.copy(os.path.join(PHOTOS, name), os.path.join(folder, name))


if __name__ == "__main__":
    main()
