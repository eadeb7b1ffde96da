// SPDX-License-Identifier: MIT
// The editor window's view of the page: the zoom fitted to the window, the
// view kept on its centre as the zoom changes, the lines' width on screen.
#include "editor/canvas.h"
#include "editor/editor_panel.h"
#include "editor/editor_window.h"
#include "editor/page_scene.h"
#include "editor/zoom.h"
#include "io/print_settings_store.h"
#include "model/rounding.h"

#include <QScrollBar>

namespace mirale {

ScrollBox &EditorWindow::scrollBox() const
{
    auto *box = findChild<ScrollBox *>(QStringLiteral("ScrollBox1"));
    Q_ASSERT(box);
    return *box;
}

void EditorWindow::fitPage()
{
    m_panel->setZoom(fittingZoom(QSize(m_model.largeur, m_model.hauteur), scrollBox().maximumViewportSize()));
}

QPointF EditorWindow::viewCentre() const
{
    const ScrollBox &box = scrollBox();
    const QSize view = box.viewport()->size();
    const double shown = m_scene->ratio();
    return {(box.horizontalScrollBar()->value() + view.width() / 2.0) / shown,
            (box.verticalScrollBar()->value() + view.height() / 2.0) / shown};
}

void EditorWindow::centreViewOn(QPointF at)
{
    ScrollBox &box = scrollBox();
    const QSize view = box.viewport()->size();
    box.horizontalScrollBar()->setValue(roundHalfEven(at.x() * ratio() - view.width() / 2.0));
    box.verticalScrollBar()->setValue(roundHalfEven(at.y() * ratio() - view.height() / 2.0));
}

void EditorWindow::showLineWidth()
{
    const bool real = loadRealThickness(*m_printStore);
    m_panel->showRealThickness(real);
    m_scene->setLineWidth(real ? LineWidth::Printed : LineWidth::Surface);
}

void EditorWindow::onRealThicknessClicked(bool checked)
{
    saveRealThickness(*m_printStore, checked);
    m_scene->setLineWidth(checked ? LineWidth::Printed : LineWidth::Surface);
    repaintCanvas();
}

} // namespace mirale
