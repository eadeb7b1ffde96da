// SPDX-License-Identifier: MIT
#include "model/error.h"

#include <QCoreApplication>

#include <cerrno>

namespace mirale {

namespace {

struct Reason
{
    int errnum;
    const char *text; // UTF-8
};

// The errors a save meets in practice.
const Reason kReasons[] = {
    {ENOSPC, "disque plein"},
    {EDQUOT, "quota de disque dépassé"},
    {EACCES, "permission refusée"},
    {EPERM, "permission refusée"},
    {EROFS, "le disque est en lecture seule"},
    {ENOENT, "dossier ou fichier introuvable"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier"},
    {EISDIR, "c'est un dossier"},
    {ENAMETOOLONG, "nom de fichier trop long"},
    {EFBIG, "fichier trop grand pour ce disque"},
    {EIO, "erreur matérielle du disque"},
    {EMFILE, "trop de fichiers ouverts"},
    {ENFILE, "trop de fichiers ouverts"},
    {ETXTBSY, "fichier en cours d'utilisation"},
    {ELOOP, "trop de liens symboliques"},
};

// Qt's own context, named outside the call so that lupdate leaves it to Qt.
const char *const kSaveFileContext = "QSaveFile";

} // namespace

QString systemErrorReason(int errnum)
{
    for (const Reason &r : kReasons)
        if (r.errnum == errnum)
            return QString::fromUtf8(r.text);
    return QStringLiteral("erreur du système (%1)").arg(qt_error_string(errnum));
}

QString fileErrorReason(const QString &qtText)
{
    for (const Reason &r : kReasons)
        if (qtText == qt_error_string(r.errnum))
            return QString::fromUtf8(r.text);
    // QSaveFile's own texts for what it checks before the system is asked.
    if (qtText == QCoreApplication::translate(kSaveFileContext, "Filename refers to a directory"))
        return systemErrorReason(EISDIR);
    if (qtText.startsWith(QCoreApplication::translate(kSaveFileContext, "Existing file %1 is not writable")
                              .section(QLatin1Char('%'), 0, 0)))
        return systemErrorReason(EACCES);
    if (qtText.isEmpty())
        return QStringLiteral("erreur inconnue");
    return QStringLiteral("erreur du système (%1)").arg(qtText);
}

QString outOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante."); }

QString savingImageOutOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante pour enregistrer l'image."); }

QString printingOutOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante pour imprimer."); }

QString printingPageOutOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante pour imprimer la page."); }

QString openingProjectOutOfMemoryMessage() { return QStringLiteral("Mémoire insuffisante pour ouvrir le projet."); }

QString packageImageOutOfMemoryMessage(const QString &name)
{
    return QStringLiteral("Mémoire insuffisante pour l'image %1.").arg(name);
}

} // namespace mirale
