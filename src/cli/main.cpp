// SPDX-License-Identifier: MIT
// mirale-render: fills a template with photos and writes the results, with
// the editor's own code paths and no window.
#include "cli/page_runs.h"
#include "cli/render_job.h"
#include "cli/render_options.h"
#include "cli/watch_run.h"
#include "io/image_readers.h"
#include "io/language.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

#include <unistd.h>

namespace {

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// stderr carries the program's own messages only: Qt's notes about its
// environment (no XDG runtime folder...) would read as failures in a batch log.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        print(stderr, message + QLatin1Char('\n'));
}

} // namespace

int main(int argc, char *argv[])
{
    // Our arguments are read before Qt sees them, so that Qt's own options
    // (-platform...) are never taken from the command line.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    // A GUI application gives the result export the same palette for system
    // colours as the editor under Qt's default theme; offscreen, so no
    // display is ever needed. It exists before the command line is read, so
    // that its messages come in the user's language.
    qInstallMessageHandler(quietQt);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QGuiApplication::setApplicationName(QStringLiteral("mirale-render"));
    QGuiApplication::setApplicationVersion(QStringLiteral(MIRALE_VERSION));
    mirale::installTranslations(app);
    const mirale::CommandLine cl = mirale::parseRenderCommandLine(args);

    using Request = mirale::CommandLine::Request;
    switch (cl.request) {
    case Request::Help:
        print(stdout, mirale::usageText());
        return 0;
    case Request::Version:
        print(stdout, QStringLiteral("mirale-render " MIRALE_VERSION "\n"));
        return 0;
    case Request::UsageError:
        print(stderr,
              QCoreApplication::translate("main", "mirale-render : %1\nEssayez « mirale-render --help ».\n")
                  .arg(cl.error));
        return 2;
    case Request::Render:
        break;
    }

    mirale::configureImageReaders();

    const mirale::RenderOptions &o = cl.options;
    const mirale::Report report = [](const QString &text) { print(stderr, text); };
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const mirale::RenderOutcome outcome = !o.batchFile.isEmpty() ? mirale::runBatch(o, report, terminal)
        : !o.watchDir.isEmpty()                                  ? mirale::runWatch(o, report)
        : o.cycle                                                ? mirale::runCycle(o, report, terminal)
                                                                 : mirale::runRender(o, report);
    if (outcome.exitCode != 0)
        print(stderr, outcome.message + QLatin1Char('\n'));
    return outcome.exitCode;
}
