// SPDX-License-Identifier: MIT
#include "model/print_settings.h"

#include <QCoreApplication>

namespace mirale {

QString qualityProblem(int quality)
{
    if (quality >= limits::kMinQuality && quality <= limits::kMaxQuality)
        return {};
    return QCoreApplication::translate("print_settings", "La qualité JPEG doit être comprise entre %1 et %2.")
        .arg(limits::kMinQuality)
        .arg(limits::kMaxQuality);
}

QString dotsPerInchProblem(int dotsPerInch)
{
    if (dotsPerInch >= limits::kMinDotsPerInch && dotsPerInch <= limits::kMaxDotsPerInch)
        return {};
    return QCoreApplication::translate("print_settings",
                                       "La résolution d'impression doit être comprise entre %1 et %2 points par pouce.")
        .arg(limits::kMinDotsPerInch)
        .arg(limits::kMaxDotsPerInch);
}

QString jpegSettingsProblem(const JpegSettings &jpeg)
{
    QString problem = qualityProblem(jpeg.quality);
    if (problem.isEmpty())
        problem = dotsPerInchProblem(jpeg.dotsPerInch);
    if (problem.isEmpty() && jpeg.subsampling != ChromaSubsampling::Yuv420
        && jpeg.subsampling != ChromaSubsampling::Yuv444)
        problem = QCoreApplication::translate("print_settings",
                                              "Le sous-échantillonnage des couleurs doit être 4:2:0 ou 4:4:4.");
    return problem;
}

} // namespace mirale
