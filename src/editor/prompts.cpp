// SPDX-License-Identifier: MIT
#include "editor/prompts.h"

#include <QFileInfo>
#include <QSettings>

namespace mirale {

QString Prompts::openFile(const FileDialogSpec &spec) { return askFiles(spec, FileDialogMode::Open).value(0); }

QString Prompts::saveFile(const FileDialogSpec &spec) { return askFiles(spec, FileDialogMode::Save).value(0); }

QStringList Prompts::openFiles(const FileDialogSpec &spec) { return askFiles(spec, FileDialogMode::OpenSeveral); }

QStringList Prompts::askFiles(const FileDialogSpec &spec, FileDialogMode mode)
{
    const int kind = int(spec.kind);
    const QString last = m_lastPath.value(spec.name);
    FileDialogSpec shown = spec;
    if (shown.folder.isEmpty()) {
        if (spec.kind != FileKind::None) {
            const QString remembered =
                m_folderStore ? storedDialogFolder(*m_folderStore, spec.kind) : m_runFolders.value(kind);
            shown.folder = dialogFolder(spec.kind, remembered, spec.templateFile);
        } else if (!last.isEmpty()) {
            shown.folder = QFileInfo(last).absolutePath();
        }
        if (!last.isEmpty() && !spec.resetName)
            shown.initialName = QFileInfo(last).fileName();
    }
    QStringList chosen = fileDialog(shown, mode);
    if (chosen.isEmpty())
        return chosen;
    m_lastPath.insert(spec.name, chosen.constFirst());
    const QString folder = QFileInfo(chosen.constFirst()).absolutePath();
    m_runFolders.insert(kind, folder);
    if (m_folderStore && spec.kind != FileKind::None) {
        storeDialogFolder(*m_folderStore, spec.kind, folder);
        m_folderStore->sync();
    }
    return chosen;
}

} // namespace mirale
