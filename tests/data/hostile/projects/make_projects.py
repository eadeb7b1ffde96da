#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the hostile projects of this folder, and the project fuzzer's seeds
# that are no project of mirale-render's own:
#   make_projects.py [HOSTILE_FOLDER [CORPUS_FOLDER]]
# Each archive is written entry by entry, so that its entries come in the
# order a test needs and its sizes can claim what its bytes do not hold.
import hashlib
import json
import os
import struct
import sys
import zlib

here = os.path.dirname(os.path.abspath(__file__))
formats = os.path.join(here, "..", "..", "photos", "formats")
hostile = sys.argv[1] if len(sys.argv) > 1 else here
corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "..", "..", "fuzz", "corpus", "project")

MIME = b"application/x-mirale-project"
TEMPLATE = b"600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n"
PRINT = {"dotsPerInch": 300, "quality": 90, "subsampling": "4:2:0", "smoothing": False, "minimumDotsPerInch": 150}
FOUR_GIB = 4 << 30


def photo(name):
    with open(os.path.join(formats, name), "rb") as f:
        return f.read()


def digest(data):
    return hashlib.sha256(data).hexdigest()


class Entry:
    """One entry: its name, the bytes stored, and what its headers claim."""

    def __init__(self, name, data, method=0, claimed=None, flags=0):
        self.name = name.encode()
        self.flags = flags
        self.stored = zlib.compress(data)[2:-4] if method == 8 else data
        self.method = method
        self.crc = zlib.crc32(data)
        self.size = len(data) if claimed is None else claimed
        self.comp = len(self.stored) if claimed is None or method == 8 else claimed

    def zip64(self):
        return self.size >= 0xFFFFFFFF or self.comp >= 0xFFFFFFFF

    def sizes(self):
        if self.zip64():
            return 0xFFFFFFFF, 0xFFFFFFFF, struct.pack("<HHQQ", 1, 16, self.size, self.comp)
        return self.comp, self.size, b""


def archive(entries):
    out = b""
    central = b""
    for e in entries:
        offset = len(out)
        comp, size, extra = e.sizes()
        version = 45 if e.zip64() else 20
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, e.flags, e.method, 0, 0x21, e.crc, comp, size,
                           len(e.name), len(extra)) + e.name + extra + e.stored
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, version, e.flags, e.method, 0, 0x21, e.crc,
                               comp, size, len(e.name), len(extra), 0, 0, 0, 0o100644 << 16, offset) + e.name + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
    return out + central + end


def description(photos, format_version=1, decor=None):
    root = {"format": format_version, "generator": "Mirale 0.1.0", "print": PRINT, "photos": photos}
    if decor is not None:
        root["decor"] = decor
    return json.dumps(root, indent=4).encode()


def framed(rect, data, ext, source, zoom=1.0, x=0.5, y=0.5):
    sha = digest(data)
    return {"rect": rect, "file": "photos/%s.%s" % (sha, ext), "sha256": sha, "source": source,
            "framing": {"zoom": zoom, "x": x, "y": y}}


def project(photos, files, format_version=1, first=None, decor=None):
    head = [Entry("mimetype", MIME), Entry("template.tm", TEMPLATE, 8),
            Entry("project.json", description(photos, format_version, decor), 8)]
    if first is not None:
        head.insert(0, head.pop(first))
    return archive(head + files)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


png = photo("png-exif-6.png")
heic = photo("heic-orientation-5.heic")
webp = photo("webp-exif-8.webp")
png_entry = framed([0, 0, 300, 200], png, "png", "/mariage/IMG_0042.jpg")
heic_entry = framed([300, 0, 600, 400], heic, "heic", "/mariage/IMG_0043.heic", 2.5, 0.2, 0.9)
webp_entry = framed([0, 200, 300, 400], webp, "webp", "/mariage/IMG_0044.webp", 1.4, 1.0, 0.0)
photo_files = [Entry(png_entry["file"], png), Entry(heic_entry["file"], heic), Entry(webp_entry["file"], webp)]
whole = project([png_entry, heic_entry, webp_entry], photo_files)

changed = bytearray(png)
changed[len(changed) // 2] ^= 0x55
# The photo entry, stored or deflated, claiming 4 GiB in a few bytes: the
# description lists it, so its size counts within the memory budget.
claim = framed([0, 0, 300, 200], png, "png", "/mariage/IMG_0042.jpg")
claimed_stored = Entry(claim["file"], png, 0, FOUR_GIB)
claimed_deflated = Entry(claim["file"], png, 8, FOUR_GIB)



def bitmap(rect, data):
    sha = digest(data)
    return {"rect": rect, "file": "photos/%s.png" % sha, "sha256": sha, "bitmap": True}


def png_claiming(width, height):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


# Forty small photos on a page of three cells, all of one entry.
one_entry = [framed([10 * k, 0, 10 * k + 5, 5], png, "png", "/mariage/IMG_%04d.jpg" % k) for k in range(40)]
# Three photos, each nearly the whole page: more pixels than its cells hold.
overlapping = [framed(rect, png, "png", "/mariage/IMG_0042.jpg") for rect in
               ([0, 0, 600, 400], [0, 0, 599, 400], [0, 0, 600, 399])]
# Three package photos of one PNG claiming 16384 x 16384 in a few bytes.
lying = png_claiming(16384, 16384)
lying_bitmaps = [bitmap(rect, lying) for rect in ([0, 0, 300, 200], [0, 200, 300, 400], [300, 0, 600, 400])]


# Names a photo record gives that no entry of a project has, though the
# archive holds them: climbing out, absolute, with a backslash.
def named(name):
    return dict(claim, file=name)


# The page's decor (format 2): a picture is named decor/<sha256>.<ext>, and
# what its headers claim is weighed before any is decoded.
def picture(data, ext, source="/mariage/cadre.png"):
    sha = digest(data)
    return {"file": "decor/%s.%s" % (sha, ext), "sha256": sha, "source": source}


def overlay(data, ext="png", box=(0, 0, 600, 400), source="/mariage/cadre.png"):
    return dict(picture(data, ext, source), kind="image", box=list(box))


def text(words, box=(100, 300, 400, 60), **more):
    return dict({"kind": "text", "box": list(box), "text": words, "family": "DejaVu Sans", "points": 24}, **more)


def decor_project(decor, files):
    return project([], files, 2, decor=decor)


frame_png = png_claiming(600, 400)
huge_png = png_claiming(65500, 65500)
large_png = png_claiming(16384, 16384)
large_pictures = [png_claiming(16384, 16384 - k) for k in range(3)]
bad_picture = bytearray(png)
bad_picture[len(bad_picture) // 2] ^= 0x55

# A description of 17 MiB (padded with spaces, deflated to a few kilobytes).
padded = description([png_entry])[:-1] + b" " * (17 << 20) + b"}"

hostiles = {
    "newer-format.mirale": project([], [], 3),
    "decor-picture-missing.mirale": decor_project({"layers": [overlay(frame_png)]}, []),
    "decor-picture-claiming-65500x65500.mirale": decor_project(
        {"layers": [overlay(huge_png)]}, [Entry(overlay(huge_png)["file"], huge_png)]),
    "decor-pictures-beyond-the-budget.mirale": decor_project(
        {"background": dict(picture(large_pictures[0], "png", "/mariage/fond.png"), colour="clWhite", fit="tile"),
         "layers": [overlay(p) for p in large_pictures[1:]]},
        [Entry(picture(p, "png")["file"], p) for p in large_pictures]),
    "decor-picture-not-matching-its-digest.mirale": decor_project(
        {"layers": [overlay(png)]}, [Entry(overlay(png)["file"], bytes(bad_picture))]),
    "decor-picture-climbing-out.mirale": decor_project(
        {"layers": [dict(overlay(png), file="decor/../photos/x.png")]}, [Entry("decor/../photos/x.png", png)]),
    "decor-of-101-layers.mirale": decor_project({"layers": [text("{nom}")] * 101}, []),
    "decor-text-of-a-million-characters.mirale": decor_project({"layers": [text("x" * 1000000)]}, []),
    "decor-bad-colour.mirale": decor_project({"background": {"colour": "#ff00zz"}}, []),
    "decor-box-of-absurd-size.mirale": decor_project(
        {"layers": [overlay(frame_png, box=(0, 0, 1000000000, 1000000000))]},
        [Entry(overlay(frame_png)["file"], frame_png)]),
    "decor-value-of-a-brace.mirale": decor_project({"values": {"n}o{m": "Anne"}}, []),
    "photo-not-matching-its-digest.mirale": project([png_entry], [Entry(png_entry["file"], bytes(changed))]),
    "stored-entry-claims-4-gib.mirale": project([claim], [claimed_stored]),
    "deflated-entry-claims-4-gib.mirale": project([claim], [claimed_deflated]),
    "mimetype-not-first.mirale": project([], [], 1, 1),
    "forty-photos-of-one-entry.mirale": project(one_entry, [Entry(png_entry["file"], png)]),
    "photos-beyond-the-page.mirale": project(overlapping, [Entry(png_entry["file"], png)]),
    "package-photos-claiming-16384x16384.mirale": project(lying_bitmaps, [Entry(lying_bitmaps[0]["file"], lying)]),
    "entry-name-climbing-out.mirale": project([named("../x")], [Entry("../x", png)]),
    "entry-name-absolute.mirale": project([named("/mariage/x.png")], [Entry("/mariage/x.png", png)]),
    "entry-name-with-backslash.mirale": project([named(claim["file"].replace("/", "\\"))],
                                                [Entry(claim["file"].replace("/", "\\"), png)]),
    "encrypted-entry.mirale": project([claim], [Entry(claim["file"], png, flags=1)]),
    "unknown-compression.mirale": project([claim], [Entry(claim["file"], png, 77)]),
    "description-of-17-mib.mirale": archive([Entry("mimetype", MIME), Entry("template.tm", TEMPLATE, 8),
                                             Entry("project.json", padded, 8), Entry(png_entry["file"], png)]),
}
for name, data in hostiles.items():
    write(hostile, name, data)

seeds = dict(hostiles)
# Descriptions alone: fuzz_project.cpp puts any bytes that are no ZIP archive
# as project.json into a sound archive, beside these two entries.
harness_bitmap = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a73000000124944415478da6338"
                               "a1a1a171428301420100 1fee0461e7cf98d80000000049454e44ae426082".replace(" ", ""))
harness_photo = b"the bytes of a photo, never decoded by the reader"
two = [framed([0, 0, 300, 200], harness_photo, "jpg", "/mariage/IMG_0042.jpg", 2.0, 0.25, 1.0),
       {"rect": [300, 0, 600, 400], "file": "photos/%s.png" % digest(harness_bitmap), "sha256": digest(harness_bitmap),
        "bitmap": True}]
seeds["description-two-photos.json"] = description(two)
seeds["description-newer-format.json"] = description(two, 3)
seeds["description-zoom-beyond-10.json"] = description([framed([0, 0, 300, 200], harness_photo, "jpg", "a.jpg", 10.5)])
# The harness keeps its 2 x 2 PNG as a decor picture too.
harness_picture = {"file": "decor/%s.png" % digest(harness_bitmap), "sha256": digest(harness_bitmap),
                   "source": "/mariage/cadre.png"}
every_decor = {
    "background": dict(harness_picture, colour="$00E7F8FF", fit="tile"),
    "photos": {"margin": 12, "borderWidth": 3, "borderColour": "clBtnFace", "radius": 20},
    "layers": [dict(harness_picture, kind="image", box=[0, 0, 600, 400]),
               text("{nom} & {date}", colour="#ff8000", bold=True, italic=True, alignment="right", quarterTurns=3)],
    "values": {"nom": "Anne & Paul"},
}
looked = [dict(two[0], look={"quarterTurns": 1, "mirrored": True, "tone": "sepia"}), two[1]]
seeds["description-with-decor.json"] = description(looked, 2, every_decor)
seeds["description-decor-of-101-layers.json"] = description([], 2, {"layers": [text("x")] * 101})
seeds["description-decor-huge-text.json"] = description([], 2, {"layers": [text("x" * 3000)]})
seeds["description-decor-bad-colour.json"] = description([], 2, {"photos": {"borderColour": "clNone"}})
seeds["description-decor-absurd-box.json"] = description([], 2, {"layers": [text("x", box=(0, 0, 65500, 65500))]})
seeds["description-decor-missing-picture.json"] = description(
    [], 2, {"layers": [dict(harness_picture, kind="image", box=[0, 0, 10, 10], file="decor/" + "0" * 64 + ".png")]})
seeds["three-framed-photos.mirale"] = whole
seeds["cut-short.mirale"] = whole[: len(whole) * 2 // 3]
for name, data in seeds.items():
    write(corpus, name, data)
