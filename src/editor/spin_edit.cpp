// SPDX-License-Identifier: MIT
#include "editor/spin_edit.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace mirale {

SpinEdit::SpinEdit(int minimum, int maximum, int initial, QWidget *parent)
    : QSpinBox(parent), m_min(minimum), m_max(maximum)
{
    // The box itself accepts any int so typed out-of-range values stay as typed;
    // our own range applies when the focus leaves and to the arrows.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setValue(std::clamp(initial, m_min, m_max));
    connect(this, &QSpinBox::editingFinished, this, &SpinEdit::clampToRange);
}

int SpinEdit::spinValue() const
{
    bool ok = false;
    const int v = lineEdit()->text().trimmed().toInt(&ok);
    return ok ? v : m_min;
}

void SpinEdit::setSpinValue(int v) { setValue(std::clamp(v, m_min, m_max)); }

void SpinEdit::clampToRange()
{
    const int v = std::clamp(spinValue(), m_min, m_max);
    if (lineEdit()->text() != QString::number(v))
        setValue(v), lineEdit()->setText(QString::number(v));
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QSpinBox::focusOutEvent(event);
    clampToRange();
}

void SpinEdit::stepBy(int steps)
{
    const long long v = static_cast<long long>(spinValue()) + steps;
    setValue(static_cast<int>(std::clamp<long long>(v, m_min, m_max)));
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    StepEnabled e = StepNone;
    if (spinValue() < m_max)
        e |= StepUpEnabled;
    if (spinValue() > m_min)
        e |= StepDownEnabled;
    return e;
}

QValidator::State SpinEdit::validate(QString &input, int &) const
{
    // Anything may be typed; what is not a number reads as the minimum.
    (void)input;
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString &input) const
{
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    input = QString::number(ok ? std::clamp(v, m_min, m_max) : m_min);
}

} // namespace mirale
