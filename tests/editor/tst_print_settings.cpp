// SPDX-License-Identifier: MIT
// The print settings: their range checks, their storage between runs, the
// dialog's command and the re-fit of the placed photos when smoothing changes.
#include "background.h"
#include "editor/print_commands.h"
#include "editor/print_settings_dialog.h"
#include "io/photo_file.h"
#include "io/print_settings_store.h"
#include "model/print_settings.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace mirale;

// Checks the print settings from the range rules through the INI store and the dialog to the
// pixels of photos already placed. The metatype declaration lets PrintSettings travel as a column
// of the test tables. Tests of the commands put photos of one flat colour into a model, switch the
// smoothing and tell from the pixels whether a photo was made again. They share one temporary
// folder, and init removes the settings file first, so a test begins with nothing stored.
Q_DECLARE_METATYPE(mirale::PrintSettings)

namespace {

// The JPEG part is an aggregate of its own, filled in the order quality, subsampling, dots per
// inch.
PrintSettings printSettings(Resampling r, int quality, ChromaSubsampling s, int dpi) { return {r, {quality, s, dpi}}; }

// A photo whose pixels show whether it was made again: one colour throughout.
QImage painted(QRgb colour)
{
    // 100 x 80 is the size of the rectangles used below, whose corners both count: from 10 to 109
    // is 100 pixels and from 20 to 99 is 80. The colour, not the size, therefore tells old pixels
    // from new ones.
    QImage im(100, 80, QImage::Format_RGB32);
    im.fill(colour);
    return im;
}

} // namespace

// The folder lasts for the whole run, while the settings file and the photo copies in it are
// renewed by the tests that use them.
class TestPrintSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("mirale.conf")); }
    // A photo file of this test, kept or deleted per test.
    QString photoCopy(const QString &name) const
    {
        const QString to = m_dir.filePath(name);
        // QFile::copy does not overwrite, and several tests ask for the same name, so an earlier
        // copy has to go first.
        QFile::remove(to);
        // An empty path reports a failed copy; callers check for it before they build a model.
        if (!QFile::copy(QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_1.jpg"), to))
            return {};
        return to;
    }

private Q_SLOTS:
    // Qt Test calls this before each test and each data row. Without it, settings stored by one
    // row would still be there when the next one expects an empty store.
    void init() { QFile::remove(settingsFile()); }

    void rangeChecks_data();
    void rangeChecks();
    void storedValuesRoundTrip();
    void invalidStoredValueFallsBack_data();
    void invalidStoredValueFallsBack();
    void dialogShowsAndGivesTheSettings();
    void settingsDialogFlow_data();
    void settingsDialogFlow();
    void refitKeepsWhatCannotBeMadeAgain();
    void refitCancelledChangesNothing();
    void smoothingReachesThePlacement();
};

void TestPrintSettings::rangeChecks_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("problem");
    const QString quality = QStringLiteral("La qualité JPEG doit être comprise entre 1 et 100.");
    const QString dpi =
        QStringLiteral("La résolution d'impression doit être comprise entre 1 et 65535 points par pouce.");
    // Both ends of the ranges are allowed; the rows that follow step just outside them.
    QTest::newRow("lowest of both") << 1 << 1 << QString();
    QTest::newRow("highest of both") << 100 << 65535 << QString();
    QTest::newRow("quality 0") << 0 << 300 << quality;
    QTest::newRow("quality 101") << 101 << 300 << quality;
    QTest::newRow("dpi 0") << 90 << 0 << dpi;
    // 65535 is the largest value 16 bits hold, so 65536 is the first one refused.
    QTest::newRow("dpi beyond 16 bits") << 90 << 65536 << dpi;
    // A single problem is returned, not a list: with both values at -5 the text about the quality
    // comes back.
    QTest::newRow("both wrong, quality told first") << -5 << -5 << quality;
}

void TestPrintSettings::rangeChecks()
{
    QFETCH(int, quality);
    QFETCH(int, dpi);
    QFETCH(QString, problem);
    // An empty string means that the settings are acceptable.
    QCOMPARE(jpegSettingsProblem({quality, ChromaSubsampling::Yuv444, dpi}), problem);
}

void TestPrintSettings::storedValuesRoundTrip()
{
    // All four values differ from the defaults, so one that was not saved would come back as its
    // default and fail the comparison.
    const PrintSettings chosen = printSettings(Resampling::Smooth, 77, ChromaSubsampling::Yuv444, 600);
    {
        // The store lives in its own block because its destructor writes pending changes to the
        // file, before the next object reads it.
        QSettings store(settingsFile(), QSettings::IniFormat);
        // Missing keys load as the defaults and are not an error.
        QCOMPARE(loadPrintSettings(store), PrintSettings{}); // nothing stored yet
        savePrintSettings(store, chosen);
    }
    // A later run reads the file again.
    const QSettings later(settingsFile(), QSettings::IniFormat);
    QCOMPARE(loadPrintSettings(later), chosen);
}

void TestPrintSettings::invalidStoredValueFallsBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<PrintSettings>("expected");
    // The other stored values are kept: only the bad one is the default.
    const PrintSettings other = printSettings(Resampling::Smooth, 50, ChromaSubsampling::Yuv444, 150);
    // One expected result per field: a copy of the stored settings with just that field at its
    // default. A quality of "0", for instance, must load as 90 while 150 dpi, 4:4:4 and smoothing
    // stay.
    PrintSettings q = other, d = other, s = other, r = other;
    q.jpeg.quality = 90;
    d.jpeg.dotsPerInch = 300;
    s.jpeg.subsampling = ChromaSubsampling::Yuv420;
    r.resampling = Resampling::Plain;
    QTest::newRow("quality not a number") << "print/jpegQuality"
                                          << "haute" << q;
    QTest::newRow("quality 0") << "print/jpegQuality"
                               << "0" << q;
    QTest::newRow("quality 101") << "print/jpegQuality"
                                 << "101" << q;
    // All digits, but too large for an int, so the conversion itself fails before a range check
    // could.
    QTest::newRow("quality beyond int") << "print/jpegQuality"
                                        << "99999999999999" << q;
    QTest::newRow("dpi 65536") << "print/dotsPerInch"
                               << "65536" << d;
    // It reads as a whole number, so here it is the range that refuses it.
    QTest::newRow("dpi negative") << "print/dotsPerInch"
                                  << "-300" << d;
    QTest::newRow("dpi with a fraction") << "print/dotsPerInch"
                                         << "300.5" << d;
    // A well-formed number that stands for neither of the two subsamplings used here; it falls
    // back to 4:2:0 and is not rounded to a neighbour.
    QTest::newRow("subsampling 422") << "print/chromaSubsampling"
                                     << "422" << s;
    // Text that is no truth value must give the default, plain resampling, although the value
    // saved before was smooth.
    QTest::newRow("smoothing neither true nor false") << "print/smooth"
                                                      << "peut-être" << r;
}

void TestPrintSettings::invalidStoredValueFallsBack()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(PrintSettings, expected);
    {
        QSettings store(settingsFile(), QSettings::IniFormat);
        // Valid settings are written first and one key is then spoiled. The other fields differ
        // from the defaults, so finding them again proves that they were read and not reset along
        // with the bad one.
        savePrintSettings(store, printSettings(Resampling::Smooth, 50, ChromaSubsampling::Yuv444, 150));
        store.setValue(key, value); // as a hand edit of the file would leave it
    }
    const QSettings later(settingsFile(), QSettings::IniFormat);
    QCOMPARE(loadPrintSettings(later), expected);
}

// The real dialog opens on the current settings and gives back what its controls hold.
void TestPrintSettings::dialogShowsAndGivesTheSettings()
{
    // None of these values is a default, so a control that was not filled from the settings would
    // show.
    const PrintSettings current = printSettings(Resampling::Smooth, 42, ChromaSubsampling::Yuv444, 1200);
    // The dialog is not opened on screen; its controls are read and set directly.
    PrintSettingsDialog dialog(current);
    QCOMPARE(dialog.qualityEdit->value(), 42);
    QCOMPARE(dialog.subsamplingBox->currentText(), QStringLiteral("4:4:4 (traits fins colorés)"));
    QCOMPARE(dialog.dotsPerInchEdit->value(), 1200);
    QVERIFY(dialog.smoothingBox->isChecked());
    QCOMPARE(dialog.settings(), current);

    // The spin boxes clamp what they are given: 0 becomes 1 here, and 70000 below becomes 65535.
    // settings() therefore returns values that pass the range check.
    dialog.qualityEdit->setValue(0); // the spin box holds the range
    dialog.dotsPerInchEdit->setValue(70000);
    // The first entry of the list is 4:2:0, as the comparison below expects.
    dialog.subsamplingBox->setCurrentIndex(0);
    dialog.smoothingBox->setChecked(false);
    QCOMPARE(dialog.settings(), printSettings(Resampling::Plain, 1, ChromaSubsampling::Yuv420, 65535));
}

void TestPrintSettings::settingsDialogFlow_data()
{
    // An empty optional stands for a cancelled dialog, which differs from an OK on unchanged
    // settings.
    QTest::addColumn<std::optional<PrintSettings>>("answer");
    QTest::addColumn<PrintSettings>("after");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stored");
    const PrintSettings chosen = printSettings(Resampling::Plain, 60, ChromaSubsampling::Yuv444, 150);
    QTest::newRow("OK changes and stores") << std::optional(chosen) << chosen << QStringList() << true;
    QTest::newRow("Annuler changes nothing")
        << std::optional<PrintSettings>() << PrintSettings{} << QStringList() << false;
    // An accepted dialog without a change counts as nothing done: the command returns false and
    // writes no key.
    QTest::newRow("OK on the same settings stores nothing")
        << std::optional(PrintSettings{}) << PrintSettings{} << QStringList() << false;
    // The real dialog cannot give a quality of 0, but the scripted one can. This reaches the check
    // in the command itself, which must refuse the answer as a whole: the 150 dpi are not taken
    // either.
    QTest::newRow("a quality out of range is refused")
        << std::optional(printSettings(Resampling::Plain, 0, ChromaSubsampling::Yuv444, 150)) << PrintSettings{}
        << QStringList{QStringLiteral("La qualité JPEG doit être comprise entre 1 et 100.")} << false;
}

void TestPrintSettings::settingsDialogFlow()
{
    QFETCH(std::optional<PrintSettings>, answer);
    QFETCH(PrintSettings, after);
    QFETCH(QStringList, shown);
    QFETCH(bool, stored);

    TemplateModel model;
    model.mode = Mode::Fill;
    PrintSettings settings;
    QSettings store(settingsFile(), QSettings::IniFormat);
    ScriptedPrompts prompts;
    QUndoStack history;
    BackgroundWork work(prompts);
    prompts.printSettingsAnswers.enqueue(answer);
    QCOMPARE(outcomeOf(
                 [&](auto then) { commands::editPrintSettings(model, prompts, history, work, settings, store, then); }),
             std::optional(stored));
    QCOMPARE(prompts.printSettingsShown, QList<PrintSettings>{PrintSettings{}});
    QCOMPARE(settings, after);
    QCOMPARE(prompts.texts(), shown);
    QCOMPARE(store.contains(QStringLiteral("print/jpegQuality")), stored);
    QCOMPARE(loadPrintSettings(store), after);
}

// Switching smoothing off: the photo whose file is there is made again into
// its rectangle; the one whose file went and the imported one keep their
// pixels, and one message says which.
void TestPrintSettings::refitKeepsWhatCannotBeMadeAgain()
{
    const QString kept = photoCopy(QStringLiteral("plage.jpg"));
    const QString gone = photoCopy(QStringLiteral("montagne.jpg"));
    QVERIFY(!kept.isEmpty() && QFile::remove(gone));

    TemplateModel model;
    model.mode = Mode::Fill;
    const TPoint tl(10, 20), br(109, 99);
    model.images.emplace_back(painted(qRgb(1, 2, 3)), tl, br, kept);
    model.images.emplace_back(painted(qRgb(4, 5, 6)), tl, br, gone);
    model.images.emplace_back(painted(qRgb(7, 8, 9)), tl, br); // from a package
    model.images.emplace_back(painted(qRgb(7, 8, 9)), tl, br);
    PrintSettings settings;
    settings.resampling = Resampling::Smooth;
    QSettings store(settingsFile(), QSettings::IniFormat);
    ScriptedPrompts prompts;
    QUndoStack history;
    BackgroundWork work(prompts);

    QCOMPARE(outcomeOf([&](auto then) {
                 commands::switchResampling(model, prompts, history, work, settings, Resampling::Plain, store, then);
             }),
             std::optional(true));
    QCOMPARE(settings.resampling, Resampling::Plain);
    QCOMPARE(loadPrintSettings(store).resampling, Resampling::Plain);
    QCOMPARE(prompts.progressLabels, QStringList{QStringLiteral("Recalcul des photos...")});

    const image expected = photoIntoCell(kept, CellBounds{10, 109, 20, 99}, Resampling::Plain);
    QCOMPARE(model.images[0].bitmap, expected.bitmap);
    QCOMPARE(model.images[0].hautGauche, tl);
    QCOMPARE(model.images[0].basdroit, br);
    QCOMPARE(model.images[1].bitmap, painted(qRgb(4, 5, 6)));
    QCOMPARE(model.images[2].bitmap, painted(qRgb(7, 8, 9)));
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("Cette photo n'a pas pu être recalculée et garde ses pixels :\n"
                                        "« montagne.jpg » : Photo illisible : dossier ou fichier introuvable.\n"
                                        "2 photos importées d'un fichier modifiable gardent leurs pixels.")});
}

void TestPrintSettings::refitCancelledChangesNothing()
{
    const QString file = photoCopy(QStringLiteral("plage.jpg"));
    QVERIFY(!file.isEmpty());
    TemplateModel model;
    model.mode = Mode::Fill;
    model.images.emplace_back(painted(qRgb(1, 2, 3)), TPoint(0, 0), TPoint(99, 79), file);
    PrintSettings settings;
    settings.resampling = Resampling::Smooth;
    QSettings store(settingsFile(), QSettings::IniFormat);
    ScriptedPrompts prompts;
    QUndoStack history;
    BackgroundWork work(prompts);
    prompts.cancelProgress = true;

    QCOMPARE(outcomeOf([&](auto then) {
                 commands::switchResampling(model, prompts, history, work, settings, Resampling::Plain, store, then);
             }),
             std::optional(false));
    QCOMPARE(settings.resampling, Resampling::Smooth);
    QVERIFY(!store.contains(QStringLiteral("print/smooth")));
    QCOMPARE(model.images[0].bitmap, painted(qRgb(1, 2, 3)));
    QVERIFY(prompts.texts().isEmpty());

    // Through the dialog: the JPEG settings are taken, the smoothing is not.
    PrintSettings answer = printSettings(Resampling::Plain, 55, ChromaSubsampling::Yuv420, 300);
    prompts.printSettingsAnswers.enqueue(answer);
    QCOMPARE(outcomeOf(
                 [&](auto then) { commands::editPrintSettings(model, prompts, history, work, settings, store, then); }),
             std::optional(true));
    QCOMPARE(settings, printSettings(Resampling::Smooth, 55, ChromaSubsampling::Yuv420, 300));
    QCOMPARE(model.images[0].bitmap, painted(qRgb(1, 2, 3)));
}

// Switching smoothing on re-fits with it, and later placements use it.
void TestPrintSettings::smoothingReachesThePlacement()
{
    const QString file = photoCopy(QStringLiteral("plage.jpg"));
    QVERIFY(!file.isEmpty());
    TemplateModel model;
    model.mode = Mode::Fill;
    model.images.emplace_back(painted(qRgb(1, 2, 3)), TPoint(0, 0), TPoint(99, 79), file);
    PrintSettings settings;
    QSettings store(settingsFile(), QSettings::IniFormat);
    ScriptedPrompts prompts;
    QUndoStack history;
    BackgroundWork work(prompts);
    QCOMPARE(outcomeOf([&](auto then) {
                 commands::switchResampling(model, prompts, history, work, settings, Resampling::Smooth, store, then);
             }),
             std::optional(true));
    QCOMPARE(settings.resampling, Resampling::Smooth);
    QVERIFY(prompts.texts().isEmpty());
    const image smooth = photoIntoCell(file, CellBounds{0, 99, 0, 79}, Resampling::Smooth);
    QCOMPARE(model.images[0].bitmap, smooth.bitmap);
}

QTEST_MAIN(TestPrintSettings)
#include "tst_print_settings.moc"
