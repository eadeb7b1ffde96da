// SPDX-License-Identifier: MIT
#pragma once

#include <QIODevice>

namespace mirale {

// Whether a photo file is written to its end, told from its own structure:
// a folder is watched while cameras and copies write into it, and a writer
// may pause anywhere, even where the bytes so far happen to end like a photo
// (a JPEG whose EXIF thumbnail ends in the JPEG end marker).
enum class PhotoEnd {
    // The last structure of its format is there: the photo is complete.
    Reached,
    // The start of a photo whose remaining bytes are still to come.
    NotYet,
    // A format without an end of its own (TIFF: its directories may be
    // anywhere in the file): only a size that stays the same tells.
    Unmarked,
    // Not the start of any photo this program reads: no more bytes would
    // make it one, so it can be taken now (and refused by the decoder).
    NotAPhoto,
};

// Reads `file` from its start, as far as needed and in small blocks, so
// that a large photo costs no more memory than a small one:
// - JPEG: the segments are walked by their lengths (an APPn segment with a
//   thumbnail is skipped whole), each scan's entropy-coded data to the
//   marker after it (stuffed FF 00 and restart markers are data), up to the
//   end marker of the main picture; progressive files have many scans;
// - PNG: the chunks, up to a whole IEND chunk;
// - WebP: the RIFF header's size against the file's size;
// - HEIF and AVIF: the top-level boxes, which must add up to the file's
//   size and include the metadata and the media data;
// - TIFF: Unmarked.
PhotoEnd photoEnd(QIODevice &file);

} // namespace mirale
