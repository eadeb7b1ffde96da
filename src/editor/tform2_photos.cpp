// SPDX-License-Identifier: MIT
// Mode 3: photos into cells, and the result image.
#include "editor/tform2.h"

#include "editor/prompts.h"
#include "io/result_export.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace mirale {

bool TForm2::placePhoto(int x, int y)
{
    (void)x, (void)y;
    return true;
}

void TForm2::Button3Click()
{
    const QString path = m_prompts.saveFile({QStringLiteral("SavePictureDialog1"),
                                             QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg"),
                                             QStringLiteral(".jpg"), QStringLiteral("resultat.jpg"),
                                             /*resetName=*/false, /*preview=*/true});
    if (path.isEmpty())
        return;

    // Shown only when the export lasts; the editor under it keeps repainting.
    QProgressDialog progress(QStringLiteral("Enregistrement de l'image résultante..."), QStringLiteral("Annuler"),
                             0, std::max(m_model.hauteur, 1), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setValue(0);
    const auto step = [&progress](int done, int) {
        progress.setValue(done);
        // Until the modal progress box shows, the editor must not take clicks
        // (a photo placed now would change the page being written).
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    };

    try {
        if (exportResult(m_model, path, step))
            m_prompts.message(QStringLiteral("Enregistré !"));
    } catch (const Error &e) {
        m_prompts.error(e.message());
    } catch (const std::bad_alloc &) {
        m_prompts.error(QStringLiteral("Mémoire insuffisante pour enregistrer l'image."));
    }
}

} // namespace mirale
