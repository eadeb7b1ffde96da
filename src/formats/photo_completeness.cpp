// SPDX-License-Identifier: MIT
#include "formats/photo_completeness.h"

#include "formats/photo_format.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <utility>

namespace mirale {

namespace {

// The file's bytes in order, a block at a time; long stretches that need no
// look (a JPEG segment, a PNG chunk, a media box) are sought over.
class Bytes
{
public:
    explicit Bytes(QIODevice &device) : m_device(device) { }

    // The next byte, or -1 where the file ends so far.
    int next()
    {
        if (m_at == m_end && !refill())
            return -1;
        return static_cast<unsigned char>(m_buffer[std::size_t(m_at++)]);
    }

    bool read(char *out, qint64 count)
    {
        for (qint64 i = 0; i < count; ++i) {
            const int c = next();
            if (c < 0)
                return false;
            out[i] = char(c);
        }
        return true;
    }

    // Steps over `count` bytes; false when the file ends before.
    bool skip(qint64 count)
    {
        const qint64 buffered = m_end - m_at;
        if (count <= buffered) {
            m_at += count;
            return true;
        }
        count -= buffered;
        m_at = m_end = 0;
        const qint64 to = m_device.pos() + count;
        return to <= m_device.size() && m_device.seek(to);
    }

    qint64 offset() const { return m_device.pos() - (m_end - m_at); }

    // Moves to the next FF byte (not past it); false at the end.
    bool toNextFF()
    {
        for (;;) {
            if (m_at == m_end && !refill())
                return false;
            const char *from = m_buffer.data() + m_at;
            if (const void *ff = std::memchr(from, 0xFF, std::size_t(m_end - m_at))) {
                m_at += static_cast<const char *>(ff) - from;
                return true;
            }
            m_at = m_end;
        }
    }

    // The marker code after an FF here: fill bytes (more FFs) are passed
    // over. -1 at the end.
    int marker()
    {
        int c = next(); // the FF itself
        do {
            c = next();
        } while (c == 0xFF);
        return c;
    }

private:
    bool refill()
    {
        const qint64 got = m_device.read(m_buffer.data(), qint64(m_buffer.size()));
        if (got <= 0)
            return false;
        m_at = 0;
        m_end = got;
        return true;
    }

    QIODevice &m_device;
    std::array<char, 64 * 1024> m_buffer;
    qint64 m_at = 0;
    qint64 m_end = 0;
};

bool isRestart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

// After a scan's header: the entropy-coded data up to the marker that ends
// it. In that data FF 00 is a data byte FF and the restart markers belong to
// it. Returns that marker's code, -1 at the end of the file so far.
int afterEntropyData(Bytes &in)
{
    for (;;) {
        if (!in.toNextFF())
            return -1;
        const int code = in.marker();
        if (code < 0)
            return -1;
        if (code != 0x00 && !isRestart(code))
            return code;
    }
}

// What stepOverSegment gives besides a marker.
constexpr int kOutOfBytes = -2;
constexpr int kBroken = -3;

// Steps over the segment of marker `m` by its length, with any thumbnail
// (and its end marker) inside an APPn segment; after a scan's header, over
// its entropy-coded data too. Returns the marker read past that data, -1
// when the next marker is still to be looked for, kOutOfBytes or kBroken.
int stepOverSegment(Bytes &in, int m)
{
    const int high = in.next();
    const int low = in.next();
    if (low < 0)
        return kOutOfBytes;
    const int length = high << 8 | low;
    if (length < 2)
        return kBroken;
    if (!in.skip(length - 2))
        return kOutOfBytes;
    if (m != 0xDA)
        return -1;
    const int code = afterEntropyData(in);
    return code < 0 ? kOutOfBytes : code;
}

PhotoEnd jpegEnd(Bytes &in)
{
    if (in.next() != 0xFF || in.next() != 0xD8)
        return PhotoEnd::NotAPhoto;
    int code = -1; // a marker already read, at the end of entropy-coded data
    for (;;) {
        if (code < 0) {
            // Stray bytes between segments are passed over, as decoders do.
            if (!in.toNextFF())
                return PhotoEnd::NotYet;
            code = in.marker();
            if (code < 0)
                return PhotoEnd::NotYet;
        }
        const int m = std::exchange(code, -1);
        if (m == 0xD9)
            return PhotoEnd::Reached;
        // Markers without a segment.
        if (m == 0x00 || m == 0x01 || m == 0xD8 || isRestart(m))
            continue;
        code = stepOverSegment(in, m);
        if (code == kOutOfBytes)
            return PhotoEnd::NotYet;
        if (code == kBroken)
            return PhotoEnd::NotAPhoto;
    }
}

PhotoEnd pngEnd(Bytes &in)
{
    if (!in.skip(8))
        return PhotoEnd::NotYet;
    for (;;) {
        char head[8];
        if (!in.read(head, 8))
            return PhotoEnd::NotYet;
        const quint32 length = qFromBigEndian<quint32>(head);
        if (length > 0x7FFFFFFFu)
            return PhotoEnd::NotAPhoto;
        if (!in.skip(qint64(length) + 4)) // the data and its CRC
            return PhotoEnd::NotYet;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return PhotoEnd::Reached;
    }
}

PhotoEnd webpEnd(Bytes &in, qint64 fileSize)
{
    char head[8];
    if (!in.read(head, 8))
        return PhotoEnd::NotYet;
    // The RIFF size counts what follows its own 8 bytes. A writer may leave
    // out the pad byte of an odd size.
    const qint64 riff = qFromLittleEndian<quint32>(head + 4);
    return fileSize >= 8 + riff ? PhotoEnd::Reached : PhotoEnd::NotYet;
}

PhotoEnd heifEnd(Bytes &in, qint64 fileSize)
{
    bool meta = false;
    bool media = false;
    while (in.offset() < fileSize) {
        const qint64 left = fileSize - in.offset();
        char head[16];
        if (!in.read(head, 8))
            return PhotoEnd::NotYet;
        quint64 size = qFromBigEndian<quint32>(head);
        quint64 header = 8;
        if (size == 1) {
            if (!in.read(head + 8, 8))
                return PhotoEnd::NotYet;
            size = qFromBigEndian<quint64>(head + 8);
            header = 16;
        } else if (size == 0) {
            return PhotoEnd::Unmarked; // the last box runs to wherever the file ends
        }
        if (size < header)
            return PhotoEnd::NotAPhoto;
        if (size > quint64(left))
            return PhotoEnd::NotYet;
        meta = meta || std::memcmp(head + 4, "meta", 4) == 0;
        media = media || std::memcmp(head + 4, "mdat", 4) == 0;
        if (!in.skip(qint64(size - header)))
            return PhotoEnd::NotYet;
    }
    // A writer may pause between boxes: the picture needs both its
    // description and its data.
    return meta && media ? PhotoEnd::Reached : PhotoEnd::NotYet;
}

} // namespace

PhotoEnd photoEnd(QIODevice &file)
{
    if (!file.seek(0))
        return PhotoEnd::NotYet;
    const QByteArray head = file.peek(64);
    const qint64 size = file.size();
    Bytes in(file);
    switch (photoFormatOf(head)) {
    case PhotoFormat::Jpeg:
        return jpegEnd(in);
    case PhotoFormat::Png:
        return pngEnd(in);
    case PhotoFormat::WebP:
        return webpEnd(in, size);
    case PhotoFormat::Heif:
        return heifEnd(in, size);
    case PhotoFormat::Tiff:
        return PhotoEnd::Unmarked;
    case PhotoFormat::Unknown:
        break;
    }
    // Too short to tell the format yet (every format is known by its first
    // 12 bytes).
    return head.size() < 12 ? PhotoEnd::NotYet : PhotoEnd::NotAPhoto;
}

} // namespace mirale
