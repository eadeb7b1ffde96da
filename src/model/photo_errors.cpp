// SPDX-License-Identifier: MIT
#include "model/photo_errors.h"

namespace mirale {

QString notAPhotoMessage() { return QStringLiteral("Ce fichier n'est pas une photo reconnue."); }

QString emptyPhotoMessage() { return QStringLiteral("Le fichier est vide : ce n'est pas une photo."); }

QString truncatedPhotoMessage() { return QStringLiteral("La photo est tronquée."); }

QString unsupportedPhotoMessage(const QString &what)
{
    return QStringLiteral("Format de photo non pris en charge (%1).").arg(what);
}

QString photoTooLargeMessage(std::int64_t width, std::int64_t height)
{
    return QStringLiteral("Photo trop grande : %1 x %2 pixels.").arg(width).arg(height);
}

QString photoTooLargeMessage() { return QStringLiteral("Photo trop grande."); }

QString damagedPhotoMessage(const QString &detail)
{
    const QString head = QStringLiteral("La photo est endommagée.");
    const QString text = detail.trimmed();
    return text.isEmpty() ? head : head + QStringLiteral("\nDétail : ") + text;
}

QString unreadablePhotoMessage(const QString &reason) { return QStringLiteral("Photo illisible : %1.").arg(reason); }

QString photoIsFolderMessage() { return QStringLiteral("C'est un dossier, pas une photo."); }

QString photoNotRegularFileMessage()
{
    return QStringLiteral("Ce n'est pas un fichier ordinaire (périphérique, tube...).");
}

QString cellTooLargeMessage(std::int64_t width, std::int64_t height)
{
    return QStringLiteral("Case trop grande : %1 x %2 pixels.").arg(width).arg(height);
}

QString photoOutOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante pour la photo."); }

QString photosOutOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante pour les photos."); }

} // namespace mirale
