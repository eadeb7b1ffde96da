// SPDX-License-Identifier: MIT
// The size dialog in print units: formats, units and resolution drive the
// pixel fields, which stay within 100 to 10000; the unit is remembered.
#include "app/page_size_dialog.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "io/print_settings_store.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace mirale;

// Follows a page size through the dialog's linked fields: format, unit, resolution, size in the
// unit and size in pixels. A Fixture keeps the settings in a temporary file, opens the dialog on
// it and can press OK to see the size that reaches the model. The expected pixels are millimetres
// x dpi / 25.4, rounded, and must lie within 100 to 10000. Several tests type key by key, so the
// values passed on the way count as well as the last one. The declaration here lets PageUnit be a
// column of the test data.
Q_DECLARE_METATYPE(mirale::PageUnit)

namespace {

// A dialog reading its settings from a file of its own, open on screen.
struct Fixture
{
    // Declared first and therefore destroyed last: the folder outlives the dialog and the editor,
    // and the dialog goes before the editor and model it uses.
    QTemporaryDir dir;
    TemplateModel model;
    ScriptedPrompts prompts;
    EditorWindow editor{model, prompts};
    std::unique_ptr<PageSizeDialog> dialog;

    // A resolution of 0 or an empty unit leaves the key out of the file, so the dialog has to use
    // its own default.
    explicit Fixture(int printDpi = 0, const QString &storedUnit = {})
    {
        {
            // The inner block destroys this store, which writes its values out, before the dialog
            // opens the same file.
            QSettings store(settingsFile(), QSettings::IniFormat);
            if (printDpi > 0)
                store.setValue(QStringLiteral("print/dotsPerInch"), printDpi);
            if (!storedUnit.isEmpty())
                store.setValue(QStringLiteral("page/unit"), storedUnit);
        }
        dialog = openDialog();
    }

    QString settingsFile() const { return dir.filePath(QStringLiteral("mirale.ini")); }

    // Can be called again to get a second dialog on the same model, editor and file, as after a
    // restart with the settings kept.
    std::unique_ptr<PageSizeDialog> openDialog()
    {
        auto d = std::make_unique<PageSizeDialog>(model, editor);
        // Set before show(), because the dialog takes its resolution from the store when it opens.
        d->setSettingsStore(std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat));
        d->show();
        return d;
    }

    QSize pixels() const
    {
        return {control<SpinEdit>(*dialog, "SpinEdit1")->spinValue(),
                control<SpinEdit>(*dialog, "SpinEdit2")->spinValue()};
    }
    QSizeF inUnit() const
    {
        return {control<QDoubleSpinBox>(*dialog, "WidthInUnit")->value(),
                control<QDoubleSpinBox>(*dialog, "HeightInUnit")->value()};
    }

    // Clicks OK, closes the editor it opens, and gives the page size made.
    QSize ok()
    {
        QTimer::singleShot(0, &editor, [this] { closeEditorWhenOpen(); });
        QTest::mouseClick(control<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
        return {model.largeur, model.hauteur};
    }

private:
    void closeEditorWhenOpen()
    {
        // Tries again every 5 ms until the editor has been painted once.
        if (!editor.isVisible() || editor.repaintCount() == 0) {
            QTimer::singleShot(5, &editor, [this] { closeEditorWhenOpen(); });
            return;
        }
        editor.reject();
    }
};

void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    // findText() gives -1 for an unknown entry. A failure here leaves only this helper, but the
    // test is still marked as failed.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Replaces the field's text by typing, key by key.
void type(QAbstractSpinBox *field, const QString &text)
{
    // With everything selected the first key replaces the old text. The field then passes through
    // each shorter number: 210 is seen as 2, 21 and 210.
    field->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(field, text);
}

// Replaces the field's text at once, as pasting does.
void paste(QAbstractSpinBox *field, const QString &text) { field->findChild<QLineEdit *>()->setText(text); }

} // namespace

class TestPageSizeDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presetGivesThePixels_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("printDpi");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("inUnit");
        QTest::newRow("A4 paysage at 300 dpi, in mm")
            << "A4 paysage" << 0 << "mm" << QSize(3508, 2480) << QSizeF(297.0, 210.0);
        QTest::newRow("10 × 15 cm at 150 dpi, in cm")
            << "10 × 15 cm" << 150 << "cm" << QSize(591, 886) << QSizeF(10.0, 15.0);
        QTest::newRow("10 × 15 cm paysage at 150 dpi, in cm")
            << "10 × 15 cm paysage" << 150 << "cm" << QSize(886, 591) << QSizeF(15.0, 10.0);
        QTest::newRow("A5 at 300 dpi, in inches") << "A5" << 300 << "in" << QSize(1748, 2480) << QSizeF(5.827, 8.268);
        QTest::newRow("Carré 20 × 20 cm at 150 dpi, in pixels")
            << "Carré 20 × 20 cm" << 150 << "px" << QSize(1181, 1181) << QSizeF();
    }
    void presetGivesThePixels()
    {
        QFETCH(QString, preset);
        QFETCH(int, printDpi);
        QFETCH(QString, unit);
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, inUnit);
        Fixture f(printDpi, unit);
        QCOMPARE(control<SpinEdit>(*f.dialog, "DpiEdit")->spinValue(), printDpi > 0 ? printDpi : 300);
        QCOMPARE(control<QComboBox>(*f.dialog, "PresetBox")->currentText(), QStringLiteral("Personnalisé"));
        choose(control<QComboBox>(*f.dialog, "PresetBox"), preset);
        QCOMPARE(f.pixels(), pixels);
        QCOMPARE(control<QDoubleSpinBox>(*f.dialog, "WidthInUnit")->isVisible(), inUnit.isValid());
        if (inUnit.isValid())
            QCOMPARE(f.inUnit(), inUnit);
        QVERIFY(control<QLabel>(*f.dialog, "MessageLabel")->text().isEmpty());
        QCOMPARE(f.ok(), pixels);
    }

    void unitSwitchedFieldsFollow()
    {
        Fixture f;
        QCOMPARE(control<QComboBox>(*f.dialog, "UnitBox")->currentText(), QStringLiteral("pixels"));
        type(control<SpinEdit>(*f.dialog, "SpinEdit1"), QStringLiteral("1181"));
        type(control<SpinEdit>(*f.dialog, "SpinEdit2"), QStringLiteral("1772"));
        const struct
        {
            const char *unit;
            QSizeF size;
            int decimals;
        } steps[] = {
            {"mm", {100.0, 150.0}, 1},
            {"cm", {10.0, 15.0}, 2},
            {"pouces", {3.937, 5.907}, 3},
        };
        for (const auto &step : steps) {
            choose(control<QComboBox>(*f.dialog, "UnitBox"), QString::fromUtf8(step.unit));
            QVERIFY(control<QDoubleSpinBox>(*f.dialog, "WidthInUnit")->isVisible());
            QCOMPARE(f.inUnit(), step.size);
            QCOMPARE(control<QDoubleSpinBox>(*f.dialog, "HeightInUnit")->decimals(), step.decimals);
            QCOMPARE(f.pixels(), QSize(1181, 1772));
        }
        // Pixels typed now: the size in the unit follows.
        type(control<SpinEdit>(*f.dialog, "SpinEdit1"), QStringLiteral("600"));
        QCOMPARE(f.inUnit(), QSizeF(2.0, 5.907));

        // The unit is remembered for the next dialog and for the editor.
        QCOMPARE(loadPageUnit(QSettings(f.settingsFile(), QSettings::IniFormat)), PageUnit::Inches);
        f.dialog->reject();
        auto next = f.openDialog();
        QCOMPARE(control<QComboBox>(*next, "UnitBox")->currentText(), QStringLiteral("pouces"));
        QCOMPARE(next->unit(), PageUnit::Inches);
    }

    void storedUnit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<PageUnit>("unit");
        QTest::newRow("mm") << "mm" << PageUnit::Millimetres;
        QTest::newRow("cm") << "cm" << PageUnit::Centimetres;
        QTest::newRow("in") << "in" << PageUnit::Inches;
        QTest::newRow("px") << "px" << PageUnit::Pixels;
        QTest::newRow("unknown: pixels") << "furlong" << PageUnit::Pixels;
        QTest::newRow("none yet: pixels") << "" << PageUnit::Pixels;
    }
    void storedUnit()
    {
        QFETCH(QString, stored);
        QFETCH(PageUnit, unit);
        Fixture f(0, stored);
        QCOMPARE(f.dialog->unit(), unit);
        // Reading the file directly must end in the same unit as the dialog, including the fall
        // back to pixels.
        QCOMPARE(loadPageUnit(QSettings(f.settingsFile(), QSettings::IniFormat)), unit);
    }

    void typedSizeDrivesThePixels()
    {
        Fixture f(300, QStringLiteral("mm"));
        choose(control<QComboBox>(*f.dialog, "PresetBox"), QStringLiteral("A5"));
        type(control<QDoubleSpinBox>(*f.dialog, "WidthInUnit"), QStringLiteral("210"));
        type(control<QDoubleSpinBox>(*f.dialog, "HeightInUnit"), QStringLiteral("297"));
        QCOMPARE(f.pixels(), QSize(2480, 3508));
        QCOMPARE(control<QComboBox>(*f.dialog, "PresetBox")->currentText(), QStringLiteral("Personnalisé"));
        // Pasted beyond the range: the pixels stay and the message says why.
        paste(control<QDoubleSpinBox>(*f.dialog, "WidthInUnit"), QStringLiteral("1000"));
        QCOMPARE(f.pixels(), QSize(2480, 3508));
        QCOMPARE(control<QLabel>(*f.dialog, "MessageLabel")->text(),
                 QStringLiteral("Trop grand à 300 dpi : 11811 pixels (10000 au plus)."));
        type(control<QDoubleSpinBox>(*f.dialog, "WidthInUnit"), QStringLiteral("100"));
        QCOMPARE(f.pixels(), QSize(1181, 3508));
        QVERIFY(control<QLabel>(*f.dialog, "MessageLabel")->text().isEmpty());
    }

    void resolutionChangedPixelsFollow_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("in mm") << "mm";
        QTest::newRow("in pixels") << "px";
    }
    void resolutionChangedPixelsFollow()
    {
        QFETCH(QString, unit);
        Fixture f(300, unit);
        choose(control<QComboBox>(*f.dialog, "PresetBox"), QStringLiteral("A4 paysage"));
        type(control<SpinEdit>(*f.dialog, "DpiEdit"), QStringLiteral("150"));
        QCOMPARE(f.pixels(), QSize(1754, 1240));
        QCOMPARE(control<QComboBox>(*f.dialog, "PresetBox")->currentText(), QStringLiteral("A4 paysage"));
        if (unit == QLatin1String("mm"))
            QCOMPARE(f.inUnit(), QSizeF(297.0, 210.0));
        QCOMPARE(f.ok(), QSize(1754, 1240));
    }

    // Typed key by key, 1200 passes through 1, 12 and 120: the sizes refused on
    // the way leave the size on paper as it was.
    void tooLargeLeavesThePixels()
    {
        Fixture f(300, QStringLiteral("mm"));
        choose(control<QComboBox>(*f.dialog, "PresetBox"), QStringLiteral("A4 portrait"));
        type(control<SpinEdit>(*f.dialog, "DpiEdit"), QStringLiteral("1200"));
        QCOMPARE(f.pixels(), QSize(992, 1403)); // from 120 dpi
        QCOMPARE(control<QLabel>(*f.dialog, "MessageLabel")->text(),
                 QStringLiteral("Trop grand à 1200 dpi : 14031 pixels (10000 au plus)."));
        QCOMPARE(f.inUnit(), QSizeF(210.0, 297.0));
        type(control<SpinEdit>(*f.dialog, "DpiEdit"), QStringLiteral("600"));
        QCOMPARE(f.pixels(), QSize(4961, 7016));
        QVERIFY(control<QLabel>(*f.dialog, "MessageLabel")->text().isEmpty());

        // A format too large at this resolution: message, nothing else changes.
        type(control<SpinEdit>(*f.dialog, "SpinEdit1"), QStringLiteral("800"));
        type(control<SpinEdit>(*f.dialog, "SpinEdit2"), QStringLiteral("600"));
        type(control<SpinEdit>(*f.dialog, "DpiEdit"), QStringLiteral("1200"));
        const QSize before = f.pixels();
        const QSizeF beforeInUnit = f.inUnit();
        choose(control<QComboBox>(*f.dialog, "PresetBox"), QStringLiteral("A3"));
        QCOMPARE(control<QLabel>(*f.dialog, "MessageLabel")->text(),
                 QStringLiteral("Trop grand à 1200 dpi : 19843 pixels (10000 au plus)."));
        QCOMPARE(f.pixels(), before);
        QCOMPARE(f.inUnit(), beforeInUnit);
        QCOMPARE(control<QComboBox>(*f.dialog, "PresetBox")->currentText(), QStringLiteral("Personnalisé"));
        QVERIFY(control<QLabel>(*f.dialog, "MessageLabel")->isVisible());
        // A smaller one fits, and the message goes.
        choose(control<QComboBox>(*f.dialog, "PresetBox"), QStringLiteral("10 × 15 cm"));
        QCOMPARE(f.pixels(), QSize(4724, 7087));
        QVERIFY(control<QLabel>(*f.dialog, "MessageLabel")->text().isEmpty());
        QCOMPARE(f.ok(), QSize(4724, 7087));
    }

    // Each opening takes the print settings' resolution; the pixels entered
    // before stay, their size on paper follows.
    void reopeningTakesThePrintResolution()
    {
        Fixture f(300, QStringLiteral("mm"));
        type(control<SpinEdit>(*f.dialog, "SpinEdit1"), QStringLiteral("800"));
        f.dialog->reject();
        {
            QSettings store(f.settingsFile(), QSettings::IniFormat);
            PrintSettings settings;
            settings.jpeg.dotsPerInch = 150;
            savePrintSettings(store, settings);
        }
        f.dialog->show();
        QCOMPARE(control<SpinEdit>(*f.dialog, "DpiEdit")->spinValue(), 150);
        QCOMPARE(f.pixels(), QSize(800, 1500));
        QCOMPARE(f.inUnit(), QSizeF(135.5, 254.0));
    }
};

QTEST_MAIN(TestPageSizeDialog)
#include "tst_page_size_dialog.moc"
