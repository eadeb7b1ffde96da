// SPDX-License-Identifier: MIT
// Any bytes as a template file: either a valid template or the one message,
// never a crash, a hang or a huge allocation. A valid one writes back and
// reads again to the same template.
#include "io/template_file.h"
#include "model/error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const mirale::TemplateData parsed = mirale::parseTemplate(bytes);
        mirale::TemplateModel model;
        mirale::applyTemplate(model, parsed);
        if (mirale::parseTemplate(mirale::templateBytes(model)) != parsed)
            std::abort();
    } catch (const mirale::Error &e) {
        if (e.message() != mirale::badTemplateMessage())
            std::abort();
    }
    return 0;
}
