// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace mirale {

// How a photo's pixels are computed when it is scaled into its cell. The
// geometry (the scaled size, the part kept, the cell) is the same for both.
enum class Resampling {
    Plain, // each cell pixel is the nearest photo pixel: exact, fastest
    Smooth, // a filtered resample, for print
};

enum class ChromaSubsampling {
    Yuv420, // colour at half resolution both ways, the usual for photos
    Yuv444, // colour at full resolution, for thin coloured lines
};

// The print resolution of a page, until the user chooses another one.
inline constexpr int kDefaultDotsPerInch = 300;

// How the result JPEG is written.
struct JpegSettings
{
    int quality = 90;
    ChromaSubsampling subsampling = ChromaSubsampling::Yuv420;
    int dotsPerInch = kDefaultDotsPerInch; // the print resolution declared in the file
    friend bool operator==(const JpegSettings &, const JpegSettings &) = default;
};

// Everything that decides how the output prints.
struct PrintSettings
{
    Resampling resampling = Resampling::Plain;
    JpegSettings jpeg;
    // A photo printing below this resolution in its cell is pointed out.
    int minimumDotsPerInch = 150;
    friend bool operator==(const PrintSettings &, const PrintSettings &) = default;
};

namespace limits {
inline constexpr int kMinQuality = 1;
inline constexpr int kMaxQuality = 100;
// The JPEG header holds the density in 16 bits.
inline constexpr int kMinDotsPerInch = 1;
inline constexpr int kMaxDotsPerInch = 65535;
} // namespace limits

// What is wrong with a value, in French, ready for the user; empty when it
// is within its range.
QString qualityProblem(int quality);
QString dotsPerInchProblem(int dotsPerInch);
// The first problem of the settings, or empty when they can be used.
QString jpegSettingsProblem(const JpegSettings &jpeg);

} // namespace mirale
