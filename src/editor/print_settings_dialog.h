// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace mirale {

// "Réglages d'impression": how the result JPEG is written and whether the
// photos are smoothed. The controls hold only values within their ranges.
//
// object name          | member            | what it holds
// qualitySpinBox       | qualityEdit       | JPEG quality, 1 to 100
// subsamplingComboBox  | subsamplingBox    | "4:2:0 (photos)" / "4:4:4 (traits fins colorés)"
// dotsPerInchSpinBox   | dotsPerInchEdit   | print resolution, 1 to 65535 points per inch
// minimumDpiSpinBox    | minimumDotsPerInchEdit | photos printing below it are pointed out (150)
// smoothingCheckBox    | smoothingBox      | "Lissage des photos (qualité d'impression)"
class PrintSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintSettingsDialog(const PrintSettings &current, QWidget *parent = nullptr);

    PrintSettings settings() const;

    QSpinBox *qualityEdit;
    QComboBox *subsamplingBox;
    QSpinBox *dotsPerInchEdit;
    QSpinBox *minimumDotsPerInchEdit;
    QCheckBox *smoothingBox;
};

} // namespace mirale
