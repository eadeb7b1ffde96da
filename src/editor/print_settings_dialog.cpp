// SPDX-License-Identifier: MIT
#include "editor/print_settings_dialog.h"

#include "editor/designer_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirale {

PrintSettingsDialog::PrintSettingsDialog(const PrintSettings &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintSettingsDialog"));
    setWindowTitle(QCoreApplication::translate("print_settings_dialog", "Réglages d'impression"));
    setFont(windowFont());

    qualityEdit = named(new QSpinBox(this), "qualitySpinBox");
    qualityEdit->setRange(limits::kMinQuality, limits::kMaxQuality);
    qualityEdit->setValue(current.jpeg.quality);

    subsamplingBox = named(new QComboBox(this), "subsamplingComboBox");
    subsamplingBox->addItem(QStringLiteral("4:2:0 (photos)"), int(ChromaSubsampling::Yuv420));
    subsamplingBox->addItem(QCoreApplication::translate("print_settings_dialog", "4:4:4 (traits fins colorés)"),
                            int(ChromaSubsampling::Yuv444));
    subsamplingBox->setCurrentIndex(subsamplingBox->findData(int(current.jpeg.subsampling)));

    dotsPerInchEdit = named(new QSpinBox(this), "dotsPerInchSpinBox");
    dotsPerInchEdit->setRange(limits::kMinDotsPerInch, limits::kMaxDotsPerInch);
    dotsPerInchEdit->setValue(current.jpeg.dotsPerInch);

    minimumDotsPerInchEdit = named(new QSpinBox(this), "minimumDpiSpinBox");
    minimumDotsPerInchEdit->setRange(limits::kMinDotsPerInch, limits::kMaxDotsPerInch);
    minimumDotsPerInchEdit->setValue(current.minimumDotsPerInch);

    smoothingBox = named(
        new QCheckBox(QCoreApplication::translate("print_settings_dialog", "Lissage des photos (qualité d'impression)"),
                      this),
        "smoothingCheckBox");
    smoothingBox->setChecked(current.resampling == Resampling::Smooth);

    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("print_settings_dialog", "Qualité JPEG :"), qualityEdit);
    form->addRow(QCoreApplication::translate("print_settings_dialog", "Sous-échantillonnage des couleurs :"),
                 subsamplingBox);
    form->addRow(QCoreApplication::translate("print_settings_dialog", "Résolution d'impression (points par pouce) :"),
                 dotsPerInchEdit);
    form->addRow(
        QCoreApplication::translate("print_settings_dialog", "Résolution minimale des photos (points par pouce) :"),
        minimumDotsPerInchEdit);
    form->addRow(smoothingBox);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(QCoreApplication::translate("print_settings_dialog", "Annuler"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PrintSettings PrintSettingsDialog::settings() const
{
    // Starts from default settings, not from those the dialog was opened on: a field without a
    // control here does not keep its earlier value.
    PrintSettings s;
    s.resampling = smoothingBox->isChecked() ? Resampling::Smooth : Resampling::Plain;
    s.jpeg.quality = qualityEdit->value();
    // Undoes the int cast made when the items were added.
    s.jpeg.subsampling = ChromaSubsampling(subsamplingBox->currentData().toInt());
    s.jpeg.dotsPerInch = dotsPerInchEdit->value();
    s.minimumDotsPerInch = minimumDotsPerInchEdit->value();
    return s;
}

} // namespace mirale
