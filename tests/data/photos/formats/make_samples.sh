#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the small photos of other formats than JPEG that the tests place,
# with Debian's tools: ImageMagick, exiftool (libimage-exiftool-perl), cwebp
# (webp), heif-enc (libheif-examples) and, for HEIF's rotation and mirror,
# which heif-enc cannot set, a few lines against libheif (libheif-dev).
#
# Every photo shows the same upright picture, 48 x 32 pixels in four
# quarters: red top left, green top right, blue bottom left, yellow bottom
# right; each is stored turned so that its orientation data puts it upright.
# The files are kept in the repository; run this again only to change them:
#     tests/data/photos/formats/make_samples.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

quarters() { # quarters OUT [colours: tl tr bl br]
  convert -size 48x32 "xc:${2:-#ff0000}" -compose Copy \
    \( -size 24x16 "xc:${3:-#00ff00}" \) -geometry +24+0 -composite \
    \( -size 24x16 "xc:${4:-#0000ff}" \) -geometry +0+16 -composite \
    \( -size 24x16 "xc:${5:-#ffff00}" \) -geometry +24+16 -composite "$1"
}
quarters "$work/upright.png"
quarters "$work/mid.png" '#b04040' '#40b040' '#4040b0' '#b0b040'
# The stored picture for each EXIF orientation: the inverse of its turn.
stored() { # stored ORIENTATION OUT
  local turn=()
  case $1 in
    2) turn=(-flop) ;; 3) turn=(-rotate 180) ;; 4) turn=(-flip) ;; 5) turn=(-transpose) ;;
    6) turn=(-rotate -90) ;; 7) turn=(-transverse) ;; 8) turn=(-rotate 90) ;;
  esac
  convert "$work/upright.png" "${turn[@]}" "$2"
}
# PNG chunks that only say "sRGB" in other words are left out.
plain_png=(-define png:exclude-chunks=gAMA,cHRM,bKGD,tIME,tEXt,zTXt,iTXt,date -define png:color-type=2)

# PNG with an eXIf chunk (orientation 6), WebP with an EXIF chunk (8),
# TIFF with its orientation tag (7); all lossless.
stored 6 "$work/s6.png"
convert "$work/s6.png" "${plain_png[@]}" png-exif-6.png
exiftool -q -overwrite_original -Orientation#=6 png-exif-6.png
stored 8 "$work/s8.png"
cwebp -quiet -lossless -exact "$work/s8.png" -o webp-exif-8.webp
exiftool -q -overwrite_original -Orientation#=8 webp-exif-8.webp
stored 7 "$work/s7.tif"
convert "$work/s7.tif" -compress lzw "$work/s7-lzw.tif"
cp "$work/s7-lzw.tif" tiff-orientation-7.tif
exiftool -q -overwrite_original -Orientation#=7 tiff-orientation-7.tif

# 16 bits a channel, upright: the quarters at 25 %, 50 %, 75 % and 100 % grey
# in 16-bit values that fall between two 8-bit ones.
quarters "$work/grey16.png" '#404040404040' '#808080808080' '#c0c0c0c0c0c0' '#ffffffffffff'
convert "$work/grey16.png" -depth 16 "${plain_png[@]}" png-16bit.png

# Transparency: red at half opacity, green fully transparent, blue and
# yellow opaque.
quarters "$work/alpha.png" 'rgba(255,0,0,0.5)' 'rgba(0,255,0,0)'
convert "$work/alpha.png" -define png:exclude-chunks=gAMA,cHRM,bKGD,tIME,tEXt,zTXt,iTXt,date \
  -define png:color-type=6 png-alpha.png

# A colour key at 16 bits a channel (a tRNS chunk, as ImageMagick writes a
# frame with transparent parts), which ImageMagick cannot be made to write
# this small: the key, fully transparent, is the top right quarter, green in
# the colour file and white in the grey one.
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(name, colour_type, quarters, key):
    rows = b""
    for y in range(32):
        rows += b"\0" + b"".join(quarters[(y // 16) * 2 + x // 24] for x in range(48))
    ihdr = struct.pack(">IIBBBBB", 48, 32, 16, colour_type, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"tRNS", key)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    open(name, "wb").write(data)
rgb = lambda r, g, b: struct.pack(">HHH", r, g, b)
grey = lambda v: struct.pack(">H", v)
png("png-16bit-keyed.png", 2, [rgb(65535, 0, 0), rgb(0, 65535, 0), rgb(0, 0, 65535), rgb(65535, 65535, 0)],
    rgb(0, 65535, 0))
png("png-16bit-grey-keyed.png", 0, [grey(0x4040), grey(0xFFFF), grey(0x8080), grey(0xC0C0)], grey(0xFFFF))
PY

# An embedded Display P3 profile: the quarters' values (mid colours, which
# sRGB holds) are P3 values.
convert "$work/mid.png" "${plain_png[@]}" png-icc-p3.png
exiftool -q -overwrite_original "-ICC_Profile<=../../profiles/DisplayP3.icc" png-icc-p3.png
# The same as a lossless HEIC, which keeps the profile (a "prof" colour box).
heif-enc -L -p chroma=444 --matrix_coefficients=0 png-icc-p3.png -o heic-icc-p3.heic >/dev/null

# Two pages: the first is the picture, the second all black.
convert "$work/upright.png" \( -size 48x32 xc:black \) -compress lzw tiff-two-pages.tif

# HEIF: lossless RGB (no chroma subsampling), stored turned, with the
# rotation and mirror boxes that put it upright: orientation 5 (a turn and a
# mirror) and 6 (a turn). heif-enc writes neither box, so libheif is called
# directly.
cat >"$work/heif_turned.c" <<'C'
#include <libheif/heif.h>
#include <stdio.h>
#include <stdlib.h>
/* heif_turned IN.rgb WIDTH HEIGHT ORIENTATION OUT.heic: raw 8-bit RGB in. */
int main(int argc, char **argv)
{
  if (argc != 6) return 2;
  int w = atoi(argv[2]), h = atoi(argv[3]);
  FILE *f = fopen(argv[1], "rb");
  if (!f) return 1;
  heif_init(NULL);
  struct heif_image *img;
  heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img);
  heif_image_add_plane(img, heif_channel_interleaved, w, h, 8);
  int stride;
  uint8_t *p = heif_image_get_plane(img, heif_channel_interleaved, &stride);
  for (int y = 0; y < h; y++)
    if (fread(p + y * stride, 3, (size_t)w, f) != (size_t)w) return 1;
  fclose(f);
  struct heif_context *ctx = heif_context_alloc();
  struct heif_encoder *enc;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc);
  heif_encoder_set_lossless(enc, 1);
  heif_encoder_set_parameter(enc, "chroma", "444");
  struct heif_color_profile_nclx *nclx = heif_nclx_color_profile_alloc();
  nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
  nclx->full_range_flag = 1;
  heif_image_set_nclx_color_profile(img, nclx);
  struct heif_encoding_options *opt = heif_encoding_options_alloc();
  opt->image_orientation = (enum heif_orientation)atoi(argv[4]);
  struct heif_error e = heif_context_encode_image(ctx, img, enc, opt, NULL);
  if (e.code) { fprintf(stderr, "%s\n", e.message); return 1; }
  e = heif_context_write_to_file(ctx, argv[5]);
  return e.code ? 1 : 0;
}
C
cc -O1 -o "$work/heif_turned" "$work/heif_turned.c" $(pkg-config --cflags --libs libheif)
for o in 5 6; do
  stored $o "$work/s$o-heif.png"
  read -r w h < <(identify -format '%w %h\n' "$work/s$o-heif.png")
  convert "$work/s$o-heif.png" -depth 8 "rgb:$work/s$o.rgb"
  "$work/heif_turned" "$work/s$o.rgb" "$w" "$h" "$o" heic-orientation-$o.heic
done

# 10 bits a channel (from 16-bit input), upright, lossy: the grey quarters.
heif-enc -q 95 -b 10 png-16bit.png -o heic-10bit.heic >/dev/null
# AVIF, for libheif builds that decode it.
convert "$work/upright.png" "${plain_png[@]}" "$work/upright-rgb.png"
heif-enc -q 95 -A "$work/upright-rgb.png" -o avif-plain.avif >/dev/null

# Broken files of each format, for the hostile-input table: cut short, and
# headers claiming far more pixels than any photo may have.
hostile=../../hostile/photos
for f in heic-orientation-6.heic png-exif-6.png webp-exif-8.webp tiff-orientation-7.tif; do
  size=$(stat -c %s "$f")
  head -c $((size * 2 / 3)) "$f" >"$hostile/cut-${f%%.*}.${f##*.}"
done
convert -size 1x1 xc:white "${plain_png[@]}" "$work/dot.png"
cwebp -quiet -lossless "$work/dot.png" -o "$work/dot.webp"
python3 - "$hostile" "$work/dot.webp" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
# PNG: a 70000 x 70000 RGB header over one tiny row of data.
ihdr = struct.pack(">IIBBBBB", 70000, 70000, 8, 2, 0, 0, 0)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"\0" * 4)) + chunk(b"IEND", b"")
open(out + "/png-claims-70000x70000.png", "wb").write(png)
# WebP: an animation whose canvas is 60000 x 60000, over a 1 x 1 lossless picture.
dot = open(sys.argv[2], "rb").read()
assert dot[12:16] == b"VP8L"
def riffchunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
w = h = 60000  # libwebp itself refuses 2^32 pixels or more
# Animated: the canvas is all a reader sees first.
vp8x = bytes([2, 0, 0, 0]) + (w - 1).to_bytes(3, "little") + (h - 1).to_bytes(3, "little")
body = b"WEBP" + riffchunk(b"VP8X", vp8x) + dot[12:]
open(out + "/webp-claims-60000x60000.webp", "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
# TIFF: one 100000 x 100000 grey strip of four bytes.
entries = [(256, 4, 1, 100000), (257, 4, 1, 100000), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
           (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, 100000), (279, 4, 1, 4)]
ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + struct.pack("<I", 0)
tiff = b"II*\0" + struct.pack("<I", 12) + b"\0\0\0\0" + ifd
open(out + "/tiff-claims-100000x100000.tif", "wb").write(tiff)
PY
# Within the pixel limit (16384 x 16384), yet beyond the decode budget once
# the decoders' own bytes are counted: a 16-bit PNG header over two rows of
# data, a 16-bit TIFF whose 256 strips all point to one small Deflate stream
# of zeros (it decodes whole, over 3 GB), and an animation of one 1 x 1 frame
# on a canvas of that size.
python3 - "$hostile" "$work/dot.webp" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
side = 16384
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
ihdr = struct.pack(">IIBBBBB", side, side, 16, 6, 0, 0, 0)
rows = zlib.compress((b"\0" * (1 + side * 8)) * 2, 9)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")
open(out + "/png-16bit-16384x16384.png", "wb").write(png)
per_strip = 64
blob = zlib.compress(b"\0" * (side * 6 * per_strip), 9)
strips = side // per_strip
tiff = bytearray(b"II*\0\0\0\0\0")
blob_at = len(tiff)
tiff += blob + (b"\0" if len(blob) % 2 else b"")
bits_at = len(tiff)
tiff += struct.pack("<3H", 16, 16, 16) + b"\0\0"
offsets_at = len(tiff)
tiff += struct.pack("<%dI" % strips, *([blob_at] * strips))
counts_at = len(tiff)
tiff += struct.pack("<%dI" % strips, *([len(blob)] * strips))
entries = [(256, 4, 1, side), (257, 4, 1, side), (258, 3, 3, bits_at), (259, 3, 1, 8), (262, 3, 1, 2),
           (273, 4, strips, offsets_at), (277, 3, 1, 3), (278, 4, 1, per_strip), (279, 4, strips, counts_at),
           (284, 3, 1, 1)]
ifd_at = len(tiff)
tiff += struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + struct.pack("<I", 0)
tiff[4:8] = struct.pack("<I", ifd_at)
open(out + "/tiff-16bit-16384x16384.tif", "wb").write(bytes(tiff))
dot = open(sys.argv[2], "rb").read()
def riffchunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
vp8x = bytes([0x02 | 0x10, 0, 0, 0]) + (side - 1).to_bytes(3, "little") + (side - 1).to_bytes(3, "little")
anim = struct.pack("<IH", 0xFFFFFFFF, 0)
anmf = bytes(6) + bytes(6) + (100).to_bytes(3, "little") + b"\0" + dot[12:]
body = b"WEBP" + riffchunk(b"VP8X", vp8x) + riffchunk(b"ANIM", anim) + riffchunk(b"ANMF", anmf)
open(out + "/webp-animation-16384x16384.webp", "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
# HEIF: the picture's size box (ispe) claiming 70000 x 70000.
python3 - heic-orientation-6.heic "$hostile/heic-claims-70000x70000.heic" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(b"ispe")
while at >= 0:  # the picture's and any other item's
    data[at + 8:at + 16] = struct.pack(">II", 70000, 70000)
    at = data.find(b"ispe", at + 4)
open(sys.argv[2], "wb").write(bytes(data))
PY
