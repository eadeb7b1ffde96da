// SPDX-License-Identifier: MIT
#include "editor/tform2.h"
#include "io/package.h"
#include "scripted_prompts.h"

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace mirale;

namespace {

// Scripted answers, plus a look at the window each time a file dialog opens.
class WatchingPrompts final : public Prompts
{
public:
    ScriptedPrompts script;
    std::function<void()> onDialog;
    void message(const QString &t) override { script.message(t); }
    void error(const QString &t) override { script.error(t); }
    bool confirm(const QString &t) override { return script.confirm(t); }
    QString openFile(const FileDialogSpec &s) override
    {
        if (onDialog)
            onDialog();
        return script.openFile(s);
    }
    QString saveFile(const FileDialogSpec &s) override
    {
        if (onDialog)
            onDialog();
        return script.saveFile(s);
    }
    std::unique_ptr<ProgressReport> progress(const QString &label, bool cancellable) override
    {
        return script.progress(label, cancellable);
    }
};

image photo(int seed, QPoint tl, QPoint br)
{
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 40 % 360, 200, 200));
    img.setPixel(seed, seed, qRgb(1, 2, 3));
    return {img, tl, br};
}

} // namespace

class TestPackageFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void exportCancelledLeavesArchiveAndSaysNothing();
    void exportThenImportRestoresPhotos();
    void exportCopyToUnwritablePlaceIsAnError();
    void importFailureChangesNothing_data();
    void importFailureChangesNothing();
    void importCancelledDoesNothing();

private:
    QTemporaryDir m_tmp;
    TemplateModel m_model;
    WatchingPrompts m_prompts;
    std::unique_ptr<TForm2> m_form;
};

void TestPackageFlow::initTestCase()
{
    // Keep the working folder away from the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    m_form = std::make_unique<TForm2>(m_model, m_prompts);
}

void TestPackageFlow::init()
{
    QDir(workingFolder()).removeRecursively();
    QFile::remove(temporaryArchive());
    m_prompts.script.clear();
    m_prompts.script.fileAnswers.clear();
    m_prompts.onDialog = nullptr;
    m_model.mode = Mode::Fill;
    m_model.largeur = 800;
    m_model.hauteur = 300;
    m_model.images.clear();
    m_model.images.push_back(photo(1, {0, 0}, {400, 300}));
    m_model.images.push_back(photo(2, {400, 0}, {800, 300}));
    for (QPushButton *b : {m_form->Button3, m_form->Button4, m_form->Button5})
        b->setEnabled(true);
}

void TestPackageFlow::exportCancelledLeavesArchiveAndSaysNothing()
{
    bool disabledMeanwhile = false;
    m_prompts.onDialog = [&] { disabledMeanwhile = !m_form->Button4->isEnabled() && !m_form->Button5->isEnabled(); };
    m_form->Button4->click();

    QVERIFY(m_prompts.script.shown.isEmpty());
    QCOMPARE(m_prompts.script.dialogs.size(), 1);
    const FileDialogSpec &spec = m_prompts.script.dialogs[0];
    QCOMPARE(spec.name, QStringLiteral("SaveDialog2"));
    QCOMPARE(spec.filter, QString());
    QCOMPARE(spec.defaultSuffix, QStringLiteral("me"));
    QCOMPARE(spec.initialName, QStringLiteral("export"));
    QVERIFY(spec.resetName);
    QVERIFY(disabledMeanwhile);
    QVERIFY(m_form->Button4->isEnabled() && m_form->Button5->isEnabled());
    QVERIFY(QFile::exists(temporaryArchive()));
    QVERIFY(QFile::exists(workingFolder() + QStringLiteral("/images/1.bmp")));
}

void TestPackageFlow::exportThenImportRestoresPhotos()
{
    const QString dest = m_tmp.filePath(QStringLiteral("filled.me"));
    m_prompts.script.fileAnswers.enqueue(dest);
    m_form->Button4->click();
    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Exporté !")});
    QVERIFY(QFile::exists(dest));

    const std::vector<image> before = m_model.images;
    m_model.images.clear();
    m_prompts.script.clear();
    m_prompts.script.fileAnswers.enqueue(dest);
    bool disabledMeanwhile = false;
    m_prompts.onDialog = [&] { disabledMeanwhile = !m_form->Button3->isEnabled() && !m_form->Button4->isEnabled(); };
    const int repaints = m_form->repaintCount();
    m_form->Button5->click();

    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Importé !")});
    const FileDialogSpec &spec = m_prompts.script.dialogs[0];
    QCOMPARE(spec.name, QStringLiteral("OpenDialog2"));
    QCOMPARE(spec.filter, QString());
    QCOMPARE(spec.defaultSuffix, QStringLiteral(".me"));
    QCOMPARE(spec.initialName, QStringLiteral("export.me"));
    QVERIFY(disabledMeanwhile);
    QVERIFY(m_form->repaintCount() > repaints);
    QCOMPARE(m_model.images.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        QCOMPARE(m_model.images[i].hautGauche, before[i].hautGauche);
        QCOMPARE(m_model.images[i].basdroit, before[i].basdroit);
        QCOMPARE(m_model.images[i].bitmap, before[i].bitmap);
    }
}

void TestPackageFlow::exportCopyToUnwritablePlaceIsAnError()
{
    m_prompts.script.fileAnswers.enqueue(m_tmp.filePath(QStringLiteral("no/such/folder/x.me")));
    m_form->Button4->click();
    QCOMPARE(m_prompts.script.shown.size(), 1);
    QCOMPARE(m_prompts.script.shown[0].kind, QStringLiteral("error"));
    QVERIFY2(m_prompts.script.shown[0].text.startsWith(QStringLiteral("Erreur à l'export !\n")),
             qPrintable(m_prompts.script.shown[0].text));
    QVERIFY(m_prompts.script.shown[0].text.size() > QStringLiteral("Erreur à l'export !\n").size());
    QVERIFY(m_form->Button4->isEnabled() && m_form->Button5->isEnabled());
}

void TestPackageFlow::importFailureChangesNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not a ZIP file") << QByteArray("hello");
    QTest::newRow("missing file") << QByteArray();
}

void TestPackageFlow::importFailureChangesNothing()
{
    QFETCH(QByteArray, contents);
    const QString path = m_tmp.filePath(QStringLiteral("bad.me"));
    QFile::remove(path);
    if (!contents.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    m_form->Button5->setEnabled(false); // the import leaves it as it was
    m_prompts.script.fileAnswers.enqueue(path);
    const int repaints = m_form->repaintCount();
    m_form->Button5Click();

    QCOMPARE(m_prompts.script.shown.size(), 1);
    QCOMPARE(m_prompts.script.shown[0].kind, QStringLiteral("error"));
    QVERIFY(m_prompts.script.shown[0].text.startsWith(QStringLiteral("Erreur à l'import !\n")));
    QCOMPARE(m_model.images.size(), std::size_t(2));
    QCOMPARE(m_model.images[1].hautGauche, QPoint(400, 0));
    QCOMPARE(m_form->repaintCount(), repaints);
    QVERIFY(m_form->Button3->isEnabled() && m_form->Button4->isEnabled());
    QVERIFY(!m_form->Button5->isEnabled());
}

void TestPackageFlow::importCancelledDoesNothing()
{
    m_form->Button5->click();
    QVERIFY(m_prompts.script.shown.isEmpty());
    QCOMPARE(m_model.images.size(), std::size_t(2));
    QVERIFY(m_form->Button3->isEnabled() && m_form->Button4->isEnabled());
}

QTEST_MAIN(TestPackageFlow)
#include "tst_package_flow.moc"
