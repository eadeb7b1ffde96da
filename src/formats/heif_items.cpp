// SPDX-License-Identifier: MIT
#include "formats/heif_items.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <map>
#include <optional>

// libheif (1.15) aborts the whole program, by an assertion, when a derived
// picture (a grid, an identity, an overlay) is made of an item that is no
// picture it knows. The items and their references are read here from the
// file's `meta` box, before libheif decodes anything.

namespace mirale {

namespace {

struct Box
{
    std::array<char, 4> type{};
    const uchar *body = nullptr; // after the header
    std::size_t size = 0; // of the body
};

// The box at `at` within [data, data + size), or none when it does not fit.
std::optional<Box> boxAt(const uchar *data, std::size_t size, std::size_t at)
{
    if (at > size || size - at < 8)
        return std::nullopt;
    std::uint64_t length = qFromBigEndian<quint32>(data + at);
    std::size_t header = 8;
    if (length == 1) {
        if (size - at < 16)
            return std::nullopt;
        length = qFromBigEndian<quint64>(data + at + 8);
        header = 16;
    } else if (length == 0) {
        length = size - at;
    }
    if (length < header || length > size - at)
        return std::nullopt;
    Box box;
    std::memcpy(box.type.data(), data + at + 4, 4);
    box.body = data + at + header;
    box.size = std::size_t(length) - header;
    return box;
}

bool is(const Box &box, const char *type) { return std::memcmp(box.type.data(), type, 4) == 0; }

// The first child of `parent`'s body (from `skip` bytes in) of that type.
std::optional<Box> child(const uchar *data, std::size_t size, const char *type, std::size_t skip = 0)
{
    for (std::size_t at = skip; at < size;) {
        const std::optional<Box> box = boxAt(data, size, at);
        if (!box)
            return std::nullopt;
        if (is(*box, type))
            return box;
        at = std::size_t(box->body - data) + box->size;
    }
    return std::nullopt;
}

using Items = std::map<quint32, std::array<char, 4>>;

// Each item's type, from the `iinf` box (a full box) and its `infe` entries
// of version 2 or 3; none when the box cannot be read.
std::optional<Items> itemTypes(const Box &iinf)
{
    if (iinf.size < 6)
        return std::nullopt;
    const std::size_t entries = iinf.body[0] == 0 ? 6 : 8; // version, flags, count
    Items items;
    for (std::size_t at = entries; at < iinf.size;) {
        const std::optional<Box> infe = boxAt(iinf.body, iinf.size, at);
        if (!infe || !is(*infe, "infe"))
            return std::nullopt;
        at = std::size_t(infe->body - iinf.body) + infe->size;
        const int version = infe->size > 0 ? infe->body[0] : 0;
        if (version < 2)
            continue; // no picture item is written in the old forms
        const std::size_t idBytes = version == 2 ? 2 : 4;
        if (infe->size < 4 + idBytes + 2 + 4)
            return std::nullopt;
        const quint32 id =
            idBytes == 2 ? qFromBigEndian<quint16>(infe->body + 4) : qFromBigEndian<quint32>(infe->body + 4);
        std::array<char, 4> type{};
        std::memcpy(type.data(), infe->body + 4 + idBytes + 2, 4);
        items[id] = type;
    }
    return items;
}

bool isPictureType(const std::array<char, 4> &type)
{
    for (const char *known : {"hvc1", "av01", "grid", "iden", "iovl"})
        if (std::memcmp(type.data(), known, 4) == 0)
            return true;
    return false;
}

// Whether every picture a derived picture is made of (its `dimg`
// references, in the `iref` full box) is an item of a picture type.
bool referencesHold(const Box &iref, const Items &items)
{
    if (iref.size < 4)
        return false;
    const std::size_t idBytes = iref.body[0] == 0 ? 2 : 4;
    const auto idAt = [idBytes](const uchar *p) {
        return idBytes == 2 ? quint32(qFromBigEndian<quint16>(p)) : qFromBigEndian<quint32>(p);
    };
    for (std::size_t at = 4; at < iref.size;) {
        const std::optional<Box> ref = boxAt(iref.body, iref.size, at);
        if (!ref || ref->size < idBytes + 2)
            return false;
        at = std::size_t(ref->body - iref.body) + ref->size;
        if (!is(*ref, "dimg"))
            continue;
        const std::size_t count = qFromBigEndian<quint16>(ref->body + idBytes);
        if (ref->size < idBytes + 2 + count * idBytes)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const auto found = items.find(idAt(ref->body + idBytes + 2 + i * idBytes));
            if (found == items.end() || !isPictureType(found->second))
                return false;
        }
    }
    return true;
}

} // namespace

bool heifDerivedPicturesHold(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const std::optional<Box> meta = child(data, std::size_t(bytes.size()), "meta");
    if (!meta || meta->size < 4)
        return true; // libheif says what is wrong with the file
    // `meta` is a full box: its children follow its version and flags.
    const std::optional<Box> iref = child(meta->body, meta->size, "iref", 4);
    if (!iref)
        return true;
    const std::optional<Box> iinf = child(meta->body, meta->size, "iinf", 4);
    const std::optional<Items> items = iinf ? itemTypes(*iinf) : std::nullopt;
    return items && referencesHold(*iref, *items);
}

} // namespace mirale
