// SPDX-License-Identifier: MIT
// Editable packages: export and import of the placed photos.
#include "editor/tform2.h"

#include "editor/prompts.h"
#include "io/package.h"
#include "model/error.h"

#include <QProgressDialog>
#include <QPushButton>

#include <exception>

namespace mirale {

namespace {

// Shown only when the work lasts over half a second; each update lets the
// window repaint while the buttons stay disabled.
class WorkProgress
{
public:
    WorkProgress(QWidget *parent, const QString &label) : m_dialog(label, QString(), 0, 100, parent)
    {
        // For a window-modal progress dialog, setValue also processes pending events, which is
        // what lets the window repaint during the work.
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setCancelButton(nullptr);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }
    Progress callback()
    {
        // The bar stops at 99, below its maximum of 100, because reaching the maximum would reset
        // the dialog: 0.5 gives 50 and 1.0 gives 99. The callback holds this object's address, so
        // it must not be used after the WorkProgress is gone.
        return [this](double f) { m_dialog.setValue(std::clamp(int(f * 100), 0, 99)); };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

// Defined here because destroying the unique_ptr needs the complete WorkingPlace type, which the
// class header only declares.
TForm2::~TForm2() = default;

WorkingPlace &TForm2::workingPlace()
{
    // If creation throws, m_place stays empty and the next call tries again.
    if (!m_place)
        m_place = editorWorkingPlace();
    return *m_place;
}

void TForm2::Button4Click()
{
    Button4->setEnabled(false);
    Button5->setEnabled(false);
    try {
        const WorkingPlace &place = workingPlace();
        const QString archive = place.archive();
        {
            // The inner block ends the progress dialog before the save dialog opens.
            WorkProgress progress(this, QStringLiteral("Export en cours…"));
            // The archive is built in the working place and copied only after a destination is
            // chosen, so a failed export leaves the user's own files untouched.
            exportPackage(m_model.images, place.workingFolder(), archive, progress.callback());
        }
        FileDialogSpec spec;
        spec.name = QStringLiteral("SaveDialog2");
        spec.defaultSuffix = QStringLiteral("me");
        spec.initialName = QStringLiteral("export");
        spec.resetName = true;
        const QString dest = m_prompts.saveFile(spec);
        // Cancelled: the archive stays in the working place, nothing is said.
        if (!dest.isEmpty()) {
            copyPackage(archive, dest);
            m_prompts.message(QStringLiteral("Exporté !"));
        }
    } catch (...) {
        m_prompts.error(QStringLiteral("Erreur à l'export !") + QLatin1Char('\n') + reasonOf(std::current_exception()));
    }
    // Reached after success, cancellation and failure alike, since the handler above catches
    // everything.
    Button4->setEnabled(true);
    Button5->setEnabled(true);
}

void TForm2::Button5Click()
{
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    try {
        FileDialogSpec spec;
        spec.name = QStringLiteral("OpenDialog2");
        spec.defaultSuffix = QStringLiteral(".me");
        spec.initialName = QStringLiteral("export.me");
        const QString source = m_prompts.openFile(spec);
        if (!source.isEmpty()) {
            std::vector<image> loaded;
            {
                WorkProgress progress(this, QStringLiteral("Import en cours…"));
                // Loaded into a local list: if this throws, the photos already placed remain.
                loaded = importPackage(source, workingPlace().workingFolder(), progress.callback());
            }
            // Only a complete package replaces the photos.
            m_model.images = std::move(loaded);
            repaintCanvas();
            m_prompts.message(QStringLiteral("Importé !"));
        }
    } catch (...) {
        m_prompts.error(QStringLiteral("Erreur à l'import !") + QLatin1Char('\n') + reasonOf(std::current_exception()));
    }
    Button3->setEnabled(true);
    Button4->setEnabled(true);
}

} // namespace mirale
