// SPDX-License-Identifier: MIT
#include "model/error.h"

#include <QCoreApplication>

#include <cerrno>

namespace mirale {

namespace {

// Turns a system error number, or the text Qt gives for a file error, into a short French reason.
// Both functions search one table, by number or by comparing the text with the system's message
// for each listed number. What the table does not cover comes back with the original text in
// brackets.
struct Reason
{
    int errnum;
    const char *text; // UTF-8
};

// The errors a save meets in practice.
const Reason kReasons[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("error", "disque plein")},
    {EDQUOT, QT_TRANSLATE_NOOP("error", "quota de disque dépassé")},
    {EACCES, QT_TRANSLATE_NOOP("error", "permission refusée")},
    {EPERM, QT_TRANSLATE_NOOP("error", "permission refusée")},
    {EROFS, QT_TRANSLATE_NOOP("error", "le disque est en lecture seule")},
    {ENOENT, QT_TRANSLATE_NOOP("error", "dossier ou fichier introuvable")},
    {ENOTDIR, QT_TRANSLATE_NOOP("error", "un élément du chemin n'est pas un dossier")},
    {EISDIR, QT_TRANSLATE_NOOP("error", "c'est un dossier")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("error", "nom de fichier trop long")},
    {EFBIG, QT_TRANSLATE_NOOP("error", "fichier trop grand pour ce disque")},
    {EIO, QT_TRANSLATE_NOOP("error", "erreur matérielle du disque")},
    {EMFILE, QT_TRANSLATE_NOOP("error", "trop de fichiers ouverts")},
    {ENFILE, QT_TRANSLATE_NOOP("error", "trop de fichiers ouverts")},
    {ETXTBSY, QT_TRANSLATE_NOOP("error", "fichier en cours d'utilisation")},
    {ELOOP, QT_TRANSLATE_NOOP("error", "trop de liens symboliques")},
};

// Qt's own context, named outside the call so that lupdate leaves it to Qt.
const char *const kSaveFileContext = "QSaveFile";

} // namespace

QString systemErrorReason(int errnum)
{
    for (const Reason &r : kReasons)
        if (r.errnum == errnum)
            return QCoreApplication::translate("error", r.text);
    return QCoreApplication::translate("error", "erreur du système (%1)").arg(qt_error_string(errnum));
}

QString fileErrorReason(const QString &qtText)
{
    for (const Reason &r : kReasons)
        if (qtText == qt_error_string(r.errnum))
            return QCoreApplication::translate("error", r.text);
    // QSaveFile's own texts for what it checks before the system is asked.
    if (qtText == QCoreApplication::translate(kSaveFileContext, "Filename refers to a directory"))
        return systemErrorReason(EISDIR);
    if (qtText.startsWith(QCoreApplication::translate(kSaveFileContext, "Existing file %1 is not writable")
                              .section(QLatin1Char('%'), 0, 0)))
        return systemErrorReason(EACCES);
    if (qtText.isEmpty())
        return QCoreApplication::translate("error", "erreur inconnue");
    return QCoreApplication::translate("error", "erreur du système (%1)").arg(qtText);
}

QString outOfMemoryMessage() { return QCoreApplication::translate("error", "Mémoire insuffisante."); }

QString savingImageOutOfMemoryMessage()
{
    return QCoreApplication::translate("error", "Mémoire insuffisante pour enregistrer l'image.");
}

QString printingOutOfMemoryMessage()
{
    return QCoreApplication::translate("error", "Mémoire insuffisante pour imprimer.");
}

QString printingPageOutOfMemoryMessage()
{
    return QCoreApplication::translate("error", "Mémoire insuffisante pour imprimer la page.");
}

QString openingProjectOutOfMemoryMessage()
{
    return QCoreApplication::translate("error", "Mémoire insuffisante pour ouvrir le projet.");
}

QString packageImageOutOfMemoryMessage(const QString &name)
{
    return QCoreApplication::translate("error", "Mémoire insuffisante pour l'image %1.").arg(name);
}

} // namespace mirale
