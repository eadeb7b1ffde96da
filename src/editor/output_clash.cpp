// SPDX-License-Identifier: MIT
#include "editor/output_clash.h"

#include "io/file_write.h"

#include <QCoreApplication>
#include <QDir>

namespace mirale::commands {

QString outputClash(const TemplateModel &model, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (sameFile(path, model.templatefilename))
        return QCoreApplication::translate("output_clash",
                                           "« %1 » est le fichier du template ouvert : choisissez un autre fichier.")
            .arg(shown);
    for (const image &photo : model.images)
        if (sameFile(path, photo.source))
            return QCoreApplication::translate(
                       "output_clash", "« %1 » est le fichier d'une photo placée : choisissez un autre fichier.")
                .arg(shown);
    return {};
}

} // namespace mirale::commands
