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

#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>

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

namespace {

// The middle of the part [scrolled, scrolled + view) of a page `page` long,
// in surface pixels: the page's own middle when it lies whole in the view.
double middleShown(int scrolled, int view, int page)
{
    return (std::max(0, scrolled) + std::min(scrolled + view, page)) / 2.0;
}

} // namespace

// The page shorter than the view lies at its top left: then the middle of
// the page shown takes the view's centre's place.
QPointF EditorWindow::viewCentre() const
{
    const ScrollBox &box = scrollBox();
    const QSize view = box.viewport()->size();
    const QSize page = m_canvas->size();
    const double shown = m_scene->ratio();
    return {middleShown(box.horizontalScrollBar()->value(), view.width(), page.width()) / shown,
            middleShown(box.verticalScrollBar()->value(), view.height(), page.height()) / shown};
}

void EditorWindow::centreViewOn(QPointF at)
{
    ScrollBox &box = scrollBox();
    // The scroll box shows or hides its bars for the canvas's new size on
    // the next turn of the loop (a queued call): now, so that the view's
    // size is the one the page will be seen in.
    QCoreApplication::sendPostedEvents(&box, QEvent::MetaCall);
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
