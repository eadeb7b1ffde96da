// SPDX-License-Identifier: MIT
#include "editor/qt_prompts.h"

#include "editor/photo_preview.h"
#include "editor/print_settings_dialog.h"
#include "io/print_settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace mirale {

namespace {
// Puts questions to the user through modal Qt dialogs and turns the outcome into a plain value,
// where backing out gives an empty result, false or Cancel. The three file methods share
// runFileDialog, which keeps the last path per dialog name in m_lastPath. Progress differs: the
// caller gets an object to keep alive and must call its update() regularly, since that is what
// runs the event loop meanwhile. Dialogs take the active window as parent, or none when the
// application has no active window.
QWidget *dialogParent() { return QApplication::activeWindow(); }
const QString kTitle = QStringLiteral("Mirale");

// Each dialog says what it is for.
QString dialogTitle(const QString &name)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("OpenDialog1"), QCoreApplication::translate("qt_prompts", "Ouvrir un template")},
        {QStringLiteral("SaveDialog1"), QCoreApplication::translate("qt_prompts", "Enregistrer le template")},
        {QStringLiteral("OpenPictureDialog1"), QCoreApplication::translate("qt_prompts", "Choisir une photo")},
        {QStringLiteral("OpenDecorDialog"), QCoreApplication::translate("qt_prompts", "Choisir une image du décor")},
        {QStringLiteral("SavePictureDialog1"),
         QCoreApplication::translate("qt_prompts", "Enregistrer l'image résultante")},
        {QStringLiteral("SaveDialog2"), QCoreApplication::translate("qt_prompts", "Exporter un fichier modifiable")},
        {QStringLiteral("OpenDialog2"), QCoreApplication::translate("qt_prompts", "Importer un fichier modifiable")},
        {QStringLiteral("OpenDialog3"), QCoreApplication::translate("qt_prompts", "Ouvrir un projet")},
        {QStringLiteral("SaveDialog3"), QCoreApplication::translate("qt_prompts", "Enregistrer le projet")},
    };
    return titles.value(name, kTitle);
}

// A window-modal QProgressDialog, shown by its own timer once the work has
// lasted half a second; "Annuler" calls `cancel`. Its bar is driven
// directly: QProgressDialog::setValue runs the event loop when the box is
// modal, and the end of the work, heard there, would destroy the box while
// it is still in setValue.
class DialogProgress final : public ProgressReport
{
public:
    DialogProgress(const QString &label, std::function<void()> cancel)
        : m_dialog(label, cancel ? QCoreApplication::translate("qt_prompts", "Annuler") : QString(), 0, kSteps,
                   dialogParent()),
          m_bar(new QProgressBar)
    {
        m_dialog.setWindowModality(Qt::WindowModal);
        if (cancel)
            QObject::connect(&m_dialog, &QProgressDialog::canceled, &m_dialog, std::move(cancel));
        else
            m_dialog.setCancelButton(nullptr);
        m_dialog.setBar(m_bar);
        m_bar->setRange(0, kSteps);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0); // starts the timer that shows the box
    }

    void update(double done) override
    {
        if (done < 0)
            m_bar->setRange(0, 0); // a busy bar
        else {
            m_bar->setRange(0, kSteps);
            m_bar->setValue(std::clamp(int(done * kSteps), 0, kSteps));
        }
    }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dialog;
    QProgressBar *m_bar; // the dialog's
};
} // namespace

bool useQtFileDialogs()
{
    // The variable can only switch Qt's dialogs on: unset, 0 or text that is not a number all read
    // as 0 and leave the decision to the stored setting.
    if (qEnvironmentVariableIntValue("MIRALE_QT_DIALOGS") != 0)
        return true;
    return userSettings()->value(QStringLiteral("dialogues/qt"), false).toBool();
}

std::unique_ptr<ProgressReport> QtPrompts::progress(const QString &label, std::function<void()> cancel)
{
    return std::make_unique<DialogProgress>(label, std::move(cancel));
}

std::optional<PrintSettings> QtPrompts::askPrintSettings(const PrintSettings &current)
{
    PrintSettingsDialog dialog(current, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is closed but still alive here, so its controls can be read.
    return dialog.settings();
}

std::optional<int> QtPrompts::askNumber(const QString &title, const QString &label, int value, int minimum, int maximum)
{
    bool ok = false;
    // Cancelling also returns an int, so only `ok` tells it apart from accepting the proposed
    // value.
    const int chosen = QInputDialog::getInt(dialogParent(), title, label, value, minimum, maximum, 1, &ok);
    return ok ? std::optional(chosen) : std::nullopt;
}

std::optional<EqualSplit> QtPrompts::askEqualSplit()
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(QCoreApplication::translate("qt_prompts", "Diviser en parts égales"));
    auto *parts = new QSpinBox(&dialog);
    parts->setObjectName(QStringLiteral("partsEdit"));
    parts->setRange(2, kMaxEqualParts);
    parts->setValue(2);
    auto *sideBySide =
        new QRadioButton(QCoreApplication::translate("qt_prompts", "Côte à côte (lignes verticales)"), &dialog);
    auto *stacked = new QRadioButton(
        QCoreApplication::translate("qt_prompts", "L'une sous l'autre (lignes horizontales)"), &dialog);
    sideBySide->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("qt_prompts", "Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QCoreApplication::translate("qt_prompts", "Nombre de parts :"), parts);
    form->addRow(QCoreApplication::translate("qt_prompts", "Parts :"), sideBySide);
    form->addRow(QString(), stacked);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return EqualSplit{parts->value(), sideBySide->isChecked() ? Axis::Vertical : Axis::Horizontal};
}

std::optional<std::pair<int, int>> QtPrompts::askTwoNumbers(const QString &title, const QString &firstLabel, int first,
                                                            const QString &secondLabel, int second, int minimum,
                                                            int maximum)
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    auto *form = new QFormLayout(&dialog);
    QSpinBox *edits[2] = {};
    const std::pair<const QString *, int> fields[] = {{&firstLabel, first}, {&secondLabel, second}};
    for (int i = 0; i < 2; ++i) {
        edits[i] = new QSpinBox(&dialog);
        edits[i]->setObjectName(QStringLiteral("numberEdit%1").arg(i + 1));
        edits[i]->setRange(minimum, maximum);
        edits[i]->setValue(fields[i].second);
        form->addRow(*fields[i].first, edits[i]);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("qt_prompts", "Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    edits[0]->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair(edits[0]->value(), edits[1]->value());
}

std::optional<int> QtPrompts::askChoice(const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, dialogParent());
    QList<QPushButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QCoreApplication::translate("qt_prompts", "Annuler"), QMessageBox::RejectRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.front());
    box.setEscapeButton(cancel);
    box.exec();
    const auto index = buttons.indexOf(box.clickedButton());
    return index < 0 ? std::nullopt : std::optional(int(index));
}

bool QtPrompts::askPrint(QPrinter &printer, bool &fitToPaper)
{
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(QCoreApplication::translate("qt_prompts", "Imprimer"));
    // Mirale's own choice, as a tab of the system's dialog.
    auto *page = new QWidget;
    page->setWindowTitle(QCoreApplication::translate("qt_prompts", "Mise en page"));
    auto *fit = new QCheckBox(QCoreApplication::translate("qt_prompts", "Ajuster la page à la feuille"), page);
    fit->setObjectName(QStringLiteral("fitToPaperBox"));
    fit->setChecked(fitToPaper);
    auto *note = new QLabel(QCoreApplication::translate("qt_prompts",
                                                        "Sinon, la page est imprimée à sa taille réelle (sa résolution "
                                                        "d'impression), au centre de la feuille."),
                            page);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fit);
    layout->addWidget(note);
    layout->addStretch();
    dialog.setOptionTabs({page});
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fitToPaper = fit->isChecked();
    return true;
}

std::optional<QColor> QtPrompts::askColour(const QColor &initial, const QString &title)
{
    QColorDialog dialog(initial, dialogParent());
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setWindowTitle(title);
    // The desktop's own dialog unless Qt's is asked for, as with the files.
    if (useQtFileDialogs())
        dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    QColor chosen = dialog.selectedColor();
    chosen.setAlpha(255);
    return chosen;
}

QString toQtFilter(const QString &filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes label and pattern two by two; a last label without a pattern is dropped. Qt wants
    // spaces between patterns, so "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i],
                                             QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return out.join(QStringLiteral(";;"));
}

void QtPrompts::message(const QString &text)
{
    QMessageBox::information(dialogParent(), kTitle, text, QMessageBox::Ok);
}

void QtPrompts::error(const QString &text) { QMessageBox::critical(dialogParent(), kTitle, text, QMessageBox::Ok); }

bool QtPrompts::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Ok | QMessageBox::Cancel, dialogParent());
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the window's close button count as Cancel, hence as false.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

SaveChoice QtPrompts::askSaveChanges(const QString &text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, dialogParent());
    QPushButton *save =
        box.addButton(QCoreApplication::translate("qt_prompts", "Enregistrer"), QMessageBox::AcceptRole);
    QPushButton *discard =
        box.addButton(QCoreApplication::translate("qt_prompts", "Ne pas enregistrer"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QCoreApplication::translate("qt_prompts", "Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    return box.clickedButton() == discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

bool QtPrompts::confirmClose(const QString &text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, dialogParent());
    QPushButton *close = box.addButton(QCoreApplication::translate("qt_prompts", "Fermer"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QCoreApplication::translate("qt_prompts", "Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == close;
}

RecoveryChoice QtPrompts::askRecovery(const QString &text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, dialogParent());
    QPushButton *recover =
        box.addButton(QCoreApplication::translate("qt_prompts", "Récupérer"), QMessageBox::AcceptRole);
    QPushButton *discard =
        box.addButton(QCoreApplication::translate("qt_prompts", "Supprimer"), QMessageBox::DestructiveRole);
    QPushButton *later = box.addButton(QCoreApplication::translate("qt_prompts", "Plus tard"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover)
        return RecoveryChoice::Recover;
    return box.clickedButton() == discard ? RecoveryChoice::Discard : RecoveryChoice::Later;
}

QStringList QtPrompts::fileDialog(const FileDialogSpec &spec, FileDialogMode mode)
{
    const bool save = mode == FileDialogMode::Save;
    QFileDialog dialog(dialogParent());
    dialog.setObjectName(spec.name);
    dialog.setWindowTitle(dialogTitle(spec.name));
    // The desktop's own dialog (the portal, or GNOME's or KDE's), as users
    // expect; Qt's own only when asked for, which the tests do to script it.
    if (useQtFileDialogs())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save                               ? QFileDialog::AnyFile
                           : mode == FileDialogMode::Open ? QFileDialog::ExistingFile
                                                          : QFileDialog::ExistingFiles);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString filter = toQtFilter(spec.filter);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    QString suffix = spec.defaultSuffix;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!spec.folder.isEmpty())
        dialog.setDirectory(spec.folder);
    if (!spec.initialName.isEmpty())
        dialog.selectFile(spec.initialName);

    if (spec.preview)
        PhotoPreview::attach(dialog);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QStringList chosen;
    for (const QString &file : dialog.selectedFiles())
        chosen << QFileInfo(file).absoluteFilePath();
    return chosen;
}

} // namespace mirale
