// SPDX-License-Identifier: MIT
#pragma once

// Finding a window's controls as a user's tools do: by the designer name each
// keeps as its objectName (Button1, TrackBar1, ColorBox1, PaintBox1...).

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>

// The control named `name` in `window`, of type T; a missing one ends the
// test program at once, naming it.
template<typename T = QWidget>
T *control(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("No control named \"%s\" of the kind asked for in %s", name, qPrintable(window.objectName()));
    return found;
}

// Item `index` of the editor's "Action" list (RadioGroup1).
inline QAbstractButton *actionItem(const QObject &window, int index)
{
    return control<QAbstractButton>(window, qPrintable(QStringLiteral("RadioGroup1Item%1").arg(index)));
}

// What a control shows the user as its caption: a label's or button's text,
// a group's title, a window's title.
inline QString captionOf(const QWidget &w)
{
    if (const auto *label = qobject_cast<const QLabel *>(&w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&w))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(&w))
        return group->title();
    return w.windowTitle();
}
