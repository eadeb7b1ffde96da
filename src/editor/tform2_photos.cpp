// SPDX-License-Identifier: MIT
// Mode 3: photos into cells, and the result image.
#include "editor/tform2.h"

#include "editor/prompts.h"
#include "io/result_export.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <chrono>
#include <future>

namespace mirale {

bool TForm2::placePhoto(int x, int y)
{
    const QString path = m_prompts.openFile({QStringLiteral("OpenPictureDialog1"),
                                             QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg"),
                                             QStringLiteral(".jpg"), {}, false, true});
    if (path.isEmpty())
        return true;

    // The decode runs on a worker so that the window keeps painting; it reads
    // only the path and the rectangle, never the model.
    const PhotoCell cell = findPhotoCell(m_model, x, y);
    std::future<image> placing = std::async(std::launch::async, [path, cell] { return photoIntoCell(path, cell); });
    if (placing.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        QProgressDialog progress(this);
        progress.setLabelText(tr("Placement de la photo..."));
        progress.setCancelButton(nullptr);
        progress.setRange(0, 0);
        progress.setMinimumDuration(500);
        progress.setWindowModality(Qt::WindowModal);
        // Presses wait until the photo is in: no second placement inside this one.
        while (placing.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    try {
        m_model.images.push_back(placing.get());
    } catch (const Error &e) {
        m_prompts.error(e.message());
        return false;
    } catch (const std::bad_alloc &) {
        m_prompts.error(tr("Mémoire insuffisante pour la photo."));
        return false;
    } catch (const std::exception &e) {
        m_prompts.error(QString::fromLocal8Bit(e.what()));
        return false;
    }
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

    bool written = false;
    QString failure;
    {
        // Shown only when the export lasts; the editor under it keeps
        // repainting. Gone before any message box: its show timer would
        // otherwise fire inside the box's own event loop.
        QProgressDialog progress(QStringLiteral("Enregistrement de l'image résultante..."),
                                 QStringLiteral("Annuler"), 0, std::max(m_model.hauteur, 1), this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        progress.setAutoReset(false);
        progress.setValue(0);
        const auto step = [&progress](int done, int) {
            progress.setValue(done);
            // Until the modal progress box shows, the editor must not take
            // clicks (a photo placed now would change the page being written).
            QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                                 : QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        };
        try {
            written = exportResult(m_model, path, step);
        } catch (const Error &e) {
            failure = e.message();
        } catch (const std::bad_alloc &) {
            failure = QStringLiteral("Mémoire insuffisante pour enregistrer l'image.");
        }
    }
    if (!failure.isEmpty())
        m_prompts.error(failure);
    else if (written)
        m_prompts.message(QStringLiteral("Enregistré !"));
}

} // namespace mirale
