// SPDX-License-Identifier: MIT
#include "jpeg/jpeg_encoder.h"

#include "jpeg/jpeg_error.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace mirale {

namespace {

// Format_RGB32 rows as the encoder reads them: B, G, R, X in memory on a
// little-endian machine.
constexpr J_COLOR_SPACE kInputSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Hands the encoder's output to a QIODevice in 64 KiB chunks. A failed write
// is only noted here (no jump through our frames); the encoder checks it
// after every band.
struct DeviceDestination
{
    jpeg_destination_mgr pub;
    QIODevice *device = nullptr;
    bool failed = false;
    std::array<JOCTET, 64 * 1024> buffer;
};

void initDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

void flush(DeviceDestination *dest, size_t bytes)
{
    // A short write (a disk that fills part-way) is followed by one for the
    // rest: that one fails, and leaves the device with the reason.
    const char *data = reinterpret_cast<const char *>(dest->buffer.data());
    for (auto left = qint64(bytes); left > 0 && !dest->failed;) {
        const qint64 written = dest->device->write(data, left);
        if (written <= 0) {
            dest->failed = true;
        } else {
            data += written;
            left -= written;
        }
    }
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    flush(dest, dest->buffer.size()); // libjpeg wants the whole buffer written here
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    flush(dest, dest->buffer.size() - dest->pub.free_in_buffer);
}

// The sRGB profile every result declares, made once. ICC version 2: print
// RIPs and older viewers read it best, and version 4 adds nothing for a
// matrix profile. A profile rather than the EXIF colour space tag, which only
// cameras' files carry and which many readers of a plain JPEG never look at.
// The header's creation date (year, month, day, hour, minute, second, 16 bits
// each, big-endian): 2024-01-01 00:00:00.
constexpr qsizetype kHeaderDate = 24;
constexpr qsizetype kHeaderDateEnd = 36;
constexpr std::array<char, 12> kFixedDate = {0x07, char(0xE8), 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};

QByteArray makeSrgbProfile()
{
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (!context)
        return {};
    QByteArray bytes;
    if (cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(context)) {
        cmsSetProfileVersion(srgb, 2.1);
        cmsUInt32Number size = 0;
        if (cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
            bytes.resize(qsizetype(size));
            // Little CMS dates the header with the time of the run: a fixed
            // date keeps the same page giving the same bytes.
            if (cmsSaveProfileToMem(srgb, bytes.data(), &size) && bytes.size() >= kHeaderDateEnd)
                std::copy(kFixedDate.begin(), kFixedDate.end(), bytes.begin() + kHeaderDate);
            else
                bytes.clear();
        }
        cmsCloseProfile(srgb);
    }
    cmsDeleteContext(context);
    return bytes;
}

const QByteArray &srgbProfile()
{
    static const QByteArray profile = makeSrgbProfile();
    return profile;
}

// Owns the compression object, so that it is released also when the
// encoder's constructor throws.
struct CompressHandle
{
    jpeg_compress_struct cinfo{};
    bool created = false;
    CompressHandle() = default;
    CompressHandle(const CompressHandle &) = delete;
    CompressHandle &operator=(const CompressHandle &) = delete;
    ~CompressHandle()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

// One compression, from the header to the last row, into a device.
class Encoder
{
public:
    Encoder(QIODevice &device, int width, int height, const JpegSettings &settings)
    {
        m_cinfo.err = jpeg_std_error(&m_err.pub);
        m_err.pub.error_exit = jpegErrorExit;
        m_err.pub.output_message = jpegSilentOutput;
        guarded([this] { jpeg_create_compress(&m_cinfo); });
        m_handle.created = true;

        m_dest.device = &device;
        m_dest.pub.init_destination = initDestination;
        m_dest.pub.empty_output_buffer = emptyOutputBuffer;
        m_dest.pub.term_destination = termDestination;
        m_cinfo.dest = &m_dest.pub;

        m_cinfo.image_width = JDIMENSION(width);
        m_cinfo.image_height = JDIMENSION(height);
        m_cinfo.input_components = 4;
        m_cinfo.in_color_space = kInputSpace;
        const QByteArray &profile = srgbProfile();
        guarded([this, &settings, &profile] {
            jpeg_set_defaults(&m_cinfo); // YCbCr 4:2:0, Huffman tables not optimised, sequential
            jpeg_set_quality(&m_cinfo, settings.quality, TRUE);
            if (settings.subsampling == ChromaSubsampling::Yuv444)
                for (int c = 0; c < m_cinfo.num_components; ++c) {
                    m_cinfo.comp_info[c].h_samp_factor = 1;
                    m_cinfo.comp_info[c].v_samp_factor = 1;
                }
            m_cinfo.density_unit = 1; // dots per inch
            const auto dpi = UINT16(std::clamp(settings.dotsPerInch, limits::kMinDotsPerInch, limits::kMaxDotsPerInch));
            m_cinfo.X_density = dpi;
            m_cinfo.Y_density = dpi;
            jpeg_start_compress(&m_cinfo, TRUE);
            if (!profile.isEmpty())
                jpeg_write_icc_profile(&m_cinfo, reinterpret_cast<const JOCTET *>(profile.constData()),
                                       unsigned(profile.size()));
        });
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    void write(const QImage &band, int rows)
    {
        m_rows.resize(size_t(rows));
        for (int i = 0; i < rows; ++i)
            m_rows[size_t(i)] = const_cast<JSAMPROW>(band.constScanLine(i));
        guarded([this, rows] {
            JDIMENSION done = 0;
            while (done < JDIMENSION(rows))
                done += jpeg_write_scanlines(&m_cinfo, m_rows.data() + done, JDIMENSION(rows) - done);
        });
        checkDevice();
    }

    void finish()
    {
        guarded([this] { jpeg_finish_compress(&m_cinfo); });
        checkDevice();
    }

private:
    // The one place where libjpeg's errors come back: runs `call`, and turns
    // a jump from jpegErrorExit into an Error. Only libjpeg frames lie between.
    template<typename F>
    void guarded(F &&call)
    {
        if (setjmp(m_err.jump) != 0)
            throw Error(QCoreApplication::translate("jpeg_encoder", "Erreur de l'encodeur JPEG : %1")
                            .arg(QString::fromLocal8Bit(m_err.message)));
        call();
    }

    void checkDevice() const
    {
        if (m_dest.failed)
            throw Error(QCoreApplication::translate("jpeg_encoder", "Erreur d'écriture de l'image : %1.")
                            .arg(fileErrorReason(m_dest.device->errorString())));
    }

    JpegErrorManager m_err{};
    DeviceDestination m_dest;
    CompressHandle m_handle; // after the managers it points to, so destroyed before them
    jpeg_compress_struct &m_cinfo = m_handle.cinfo;
    std::vector<JSAMPROW> m_rows;
};

} // namespace

struct JpegEncoder::Impl : Encoder
{
    using Encoder::Encoder;
};

JpegEncoder::JpegEncoder(QIODevice &device, int width, int height, const JpegSettings &settings)
    : d(std::make_unique<Impl>(device, width, height, settings))
{ }

JpegEncoder::~JpegEncoder() = default;

void JpegEncoder::write(const QImage &band, int rows) { d->write(band, rows); }

void JpegEncoder::finish() { d->finish(); }

} // namespace mirale
