// SPDX-License-Identifier: MIT
#include "model/photo_errors.h"

#include <QCoreApplication>

namespace mirale {

QString notAPhotoMessage()
{
    return QCoreApplication::translate("photo_errors", "Ce fichier n'est pas une photo reconnue.");
}

QString emptyPhotoMessage()
{
    return QCoreApplication::translate("photo_errors", "Le fichier est vide : ce n'est pas une photo.");
}

QString truncatedPhotoMessage() { return QCoreApplication::translate("photo_errors", "La photo est tronquée."); }

QString unsupportedPhotoMessage(const QString &what)
{
    return QCoreApplication::translate("photo_errors", "Format de photo non pris en charge (%1).").arg(what);
}

QString photoTooLargeMessage(std::int64_t width, std::int64_t height)
{
    return QCoreApplication::translate("photo_errors", "Photo trop grande : %1 x %2 pixels.").arg(width).arg(height);
}

QString photoTooLargeMessage() { return QCoreApplication::translate("photo_errors", "Photo trop grande."); }

QString damagedPhotoMessage(const QString &detail)
{
    const QString head = QCoreApplication::translate("photo_errors", "La photo est endommagée.");
    const QString text = detail.trimmed();
    return text.isEmpty() ? head : head + QCoreApplication::translate("photo_errors", "\nDétail : ") + text;
}

QString unreadablePhotoMessage(const QString &reason)
{
    return QCoreApplication::translate("photo_errors", "Photo illisible : %1.").arg(reason);
}

QString photoIsFolderMessage()
{
    return QCoreApplication::translate("photo_errors", "C'est un dossier, pas une photo.");
}

QString photoNotRegularFileMessage()
{
    return QCoreApplication::translate("photo_errors", "Ce n'est pas un fichier ordinaire (périphérique, tube...).");
}

QString cellTooLargeMessage(std::int64_t width, std::int64_t height)
{
    return QCoreApplication::translate("photo_errors", "Case trop grande : %1 x %2 pixels.").arg(width).arg(height);
}

QString photoOutOfMemoryMessage()
{
    return QCoreApplication::translate("photo_errors", "Mémoire insuffisante pour la photo.");
}

QString photosOutOfMemoryMessage()
{
    return QCoreApplication::translate("photo_errors", "Mémoire insuffisante pour les photos.");
}

} // namespace mirale
