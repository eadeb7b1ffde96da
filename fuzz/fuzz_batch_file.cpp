// SPDX-License-Identifier: MIT
// Any bytes as a mirale-render jobs file: every record is a page or a line
// number with a reason, never a crash, a hang or memory beyond a few times
// the text. A page has its output and at most one photo for each free cell,
// no name holding a control character, and its {mot} columns' values sound;
// a header it cannot use is refused with a reason.
#include "cli/batch_file.h"
#include "cli/decor_options.h"
#include "io/file_identity.h"
#include "model/error.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const std::size_t cells : {std::size_t(0), std::size_t(1), std::size_t(4)}) {
        int previous = 1;
        std::vector<mirale::BatchLine> pages;
        try {
            pages = mirale::batchLines(text, QStringLiteral("/jobs"), cells);
        } catch (const mirale::Error &e) {
            if (e.message().isEmpty())
                std::abort(); // a header refused says why
            continue;
        }
        for (const mirale::BatchLine &page : pages) {
            if (page.line <= previous)
                std::abort(); // the header is line 1, and records only move on
            previous = page.line;
            if (!page.error.isEmpty()) {
                if (!page.output.isEmpty() || !page.photos.isEmpty() || !page.values.empty())
                    std::abort(); // a broken line keeps nothing of its fields
                continue;
            }
            if (page.output.isEmpty() || std::size_t(page.photos.size()) > cells)
                std::abort();
            const QStringList names = QStringList(page.photos) << page.output;
            for (const QString &name : names)
                if (mirale::hasControlCharacter(name))
                    std::abort();
            // Each {mot} column's value, sound for a text.
            for (const auto &[word, value] : page.values)
                if (!mirale::isPlaceholderWord(word) || !mirale::valueProblem(value).isEmpty())
                    std::abort();
        }
    }
    return 0;
}
