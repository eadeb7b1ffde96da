// SPDX-License-Identifier: MIT
#pragma once

#include <QSpinBox>

namespace mirale {

// An integer field whose value is its text read as a whole number, or the
// minimum when the text is not one. While the user types, any whole number is
// taken as it stands, even out of range; when the field loses the focus, the
// value is clamped to the range. Setting the value from the program clamps too.
// `textEdited` style: textChanged fires on every change, programmatic or typed.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, int initial, QWidget *parent = nullptr);

    // The value as the handlers read it (may lie outside the range while typing).
    int spinValue() const;
    void setSpinValue(int v); // clamps
    int minimumValue() const { return m_min; }
    int maximumValue() const { return m_max; }

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    void clampToRange();
    int m_min;
    int m_max;
};

} // namespace mirale
