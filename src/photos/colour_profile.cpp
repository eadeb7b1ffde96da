// SPDX-License-Identifier: MIT
#include "photos/colour_profile.h"

#include <QHash>

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace mirale {

namespace {

// Format_RGB32 as Little CMS reads it: B, G, R, X in memory on a
// little-endian machine. The fourth byte is carried over untouched.
constexpr cmsUInt32Number kPixelType = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

// Perceptual: the intent the ICC advises for photographs. A matrix profile
// (most cameras and phones) has no perceptual table, and Little CMS then does
// exactly what relative colorimetric does, so colours inside sRGB keep their
// values; a table-based profile gets the gamut mapping its maker made for
// pictures instead of a hard clip of its saturated colours.
constexpr cmsUInt32Number kIntent = INTENT_PERCEPTUAL;

// No 1-pixel cache: the same transform is then used by several threads at once.
constexpr cmsUInt32Number kFlags = cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE;

// Photos from one camera share a profile, and building a transform takes
// milliseconds: the last few are kept, by profile bytes. Unusable profiles
// are kept too (as an empty transform), so that they are not parsed again.
constexpr qsizetype kKeptTransforms = 16;

// A bad profile is not an error worth telling: Little CMS says nothing.
void silentLog(cmsContext, cmsUInt32Number, const char *) { }

struct TransformDeleter
{
    void operator()(void *t) const { cmsDeleteTransform(t); }
};
using Transform = std::shared_ptr<void>;

struct ProfileDeleter
{
    void operator()(void *p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileDeleter>;

class TransformCache
{
public:
    TransformCache() : m_context(cmsCreateContext(nullptr, nullptr))
    {
        if (m_context)
            cmsSetLogErrorHandlerTHR(m_context, silentLog);
    }
    ~TransformCache()
    {
        m_kept.clear();
        if (m_context)
            cmsDeleteContext(m_context);
    }
    TransformCache(const TransformCache &) = delete;
    TransformCache &operator=(const TransformCache &) = delete;

    // The transform from `icc` to sRGB, null when the profile is unusable.
    Transform transform(const QByteArray &icc)
    {
        {
            const std::lock_guard lock(m_mutex);
            const auto it = m_kept.constFind(icc);
            if (it != m_kept.cend())
                return *it;
        }
        // Built unlocked: other photos need not wait for this one.
        Transform built = build(icc);
        const std::lock_guard lock(m_mutex);
        if (m_kept.size() >= kKeptTransforms)
            m_kept.clear(); // photos in use hold their own reference
        m_kept.insert(icc, built);
        return built;
    }

private:
    Transform build(const QByteArray &icc) const
    {
        if (!m_context)
            return {};
        const Profile in(cmsOpenProfileFromMemTHR(m_context, icc.constData(), cmsUInt32Number(icc.size())));
        if (!in || cmsGetColorSpace(in.get()) != cmsSigRgbData)
            return {};
        switch (cmsGetDeviceClass(in.get())) {
        case cmsSigInputClass:
        case cmsSigDisplayClass:
        case cmsSigOutputClass:
        case cmsSigColorSpaceClass:
            break;
        default: // device links, abstract and named colour profiles
            return {};
        }
        const Profile srgb(cmsCreate_sRGBProfileTHR(m_context));
        if (!srgb)
            return {};
        void *t = cmsCreateTransformTHR(m_context, in.get(), kPixelType, srgb.get(), kPixelType, kIntent, kFlags);
        if (!t)
            return {};
        Transform made(t, TransformDeleter());
        if (describesSrgb(made.get()))
            return {};
        return made;
    }

    // Many photos (and every result this program writes) carry an sRGB
    // profile. Run through Little CMS, such a profile moves a few values by
    // one level, and costs as much as any other: a profile that leaves a grid
    // of colours over the whole cube within one level of where they were is
    // taken as sRGB, and the pixels stay exactly as stored.
    static bool describesSrgb(void *t)
    {
        constexpr int kSteps = 17; // 0, 16, ..., 240, 255 on each channel
        std::vector<uchar> grid;
        grid.reserve(std::size_t(kSteps) * kSteps * kSteps * 4);
        const auto level = [](int i) { return uchar(std::min(255, i * 16)); };
        for (int r = 0; r < kSteps; ++r)
            for (int g = 0; g < kSteps; ++g)
                for (int b = 0; b < kSteps; ++b)
                    grid.insert(grid.end(), {level(b), level(g), level(r), 0xFF});
        std::vector<uchar> out(grid.size());
        cmsDoTransform(t, grid.data(), out.data(), cmsUInt32Number(grid.size() / 4));
        for (std::size_t i = 0; i < grid.size(); ++i)
            if (std::abs(int(grid[i]) - int(out[i])) > 1)
                return false;
        return true;
    }

    cmsContext m_context;
    std::mutex m_mutex;
    QHash<QByteArray, Transform> m_kept;
};

TransformCache &transforms()
{
    static TransformCache cache;
    return cache;
}

} // namespace

void convertToSrgb(QImage &rgb32, const QByteArray &icc)
{
    if (icc.isEmpty() || rgb32.isNull() || rgb32.format() != QImage::Format_RGB32)
        return;
    const Transform t = transforms().transform(icc);
    if (!t)
        return;
    const auto width = cmsUInt32Number(rgb32.width());
    const auto stride = cmsUInt32Number(rgb32.bytesPerLine());
    uchar *bits = rgb32.bits();
    cmsDoTransformLineStride(t.get(), bits, bits, width, cmsUInt32Number(rgb32.height()), stride, stride, 0, 0);
}

} // namespace mirale
