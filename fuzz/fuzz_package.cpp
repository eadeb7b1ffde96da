// SPDX-License-Identifier: MIT
// Any bytes as a package (.me): either the photos it holds or a readable
// message, never a crash, a hang, a huge allocation, nor a file written
// outside the working folder. The working folder sits two levels inside a
// private folder, so a name climbing out with ".." would show up there.
#include "io/image_readers.h"
#include "io/package.h"
#include "model/error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> root;
QString archivePath;
QString workDir;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Smaller than the program's own limits, so a run stays fast; the checks
// they drive are the same.
mirale::ExtractLimits fuzzLimits()
{
    mirale::ExtractLimits l;
    l.maxEntries = 2000;
    l.maxEntrySize = std::int64_t(16) << 20;
    l.maxTotalSize = std::int64_t(64) << 20;
    l.maxDecodedPixels = std::int64_t(16) << 20;
    return l;
}

// Everything under the private folder is the archive, the two folders
// leading to the working folder, or inside the working folder; and nothing
// there is a symbolic link.
void checkNothingOutside()
{
    const QString base = root->path() + QLatin1Char('/');
    QDirIterator it(root->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        check(!it.fileInfo().isSymLink());
        const QString rel = path.mid(base.size());
        check(rel == QLatin1String("in.me") || rel == QLatin1String("a") || rel == QLatin1String("a/b")
              || rel == QLatin1String("a/b/unpacked") || rel.startsWith(QLatin1String("a/b/unpacked/")));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    mirale::configureImageReaders(); // as the programs do at start-up
    root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mirale-fuzz-package-XXXXXX"));
    check(root->isValid());
    archivePath = root->filePath(QStringLiteral("in.me"));
    workDir = root->filePath(QStringLiteral("a/b/unpacked"));
    std::atexit([] { root.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile f(archivePath);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    try {
        const std::vector<mirale::image> images = mirale::importPackage(archivePath, workDir, {}, fuzzLimits());
        for (const mirale::image &im : images)
            check(!im.bitmap.isNull() && im.bitmap.format() == QImage::Format_RGB32);
    } catch (const mirale::Error &e) {
        check(!e.message().isEmpty());
    }
    checkNothingOutside();
    QDir(workDir).removeRecursively();
    return 0;
}
