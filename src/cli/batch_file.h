// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace mirale {

// One page of a --batch file: the image to write, then the photos in the
// reading order of the free cells (an empty one leaves its cell as it is).
// A line that cannot be used keeps its number and says why in `error`.
struct BatchLine
{
    int line = 0; // where the record starts in the file, from 1
    QString output;
    QStringList photos;
    QString error; // French; empty when the line can be rendered
};

// The records of a CSV text (RFC 4180): fields separated by commas, a field
// in double quotes may hold commas, line ends and doubled quotes; lines end
// in CRLF or LF. Each record keeps the number of the line it starts on. A
// record that breaks the quoting rules comes back with `error` set and the
// reading goes on at the next line. Fields are UTF-8 (a leading byte order
// mark is skipped); a field that is not comes back as an error too.
struct CsvRecord
{
    int line = 0;
    QStringList fields;
    QString error;
};
std::vector<CsvRecord> parseCsv(const QByteArray &text);

// The pages of a --batch file: its records after the header line, records of
// empty fields only (blank lines) left out. Relative paths are taken from
// `folder` (the file's own). A record without an output, or naming the same
// output as an earlier one, comes back with `error` set.
std::vector<BatchLine> batchLines(const QByteArray &text, const QString &folder);

} // namespace mirale
