// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <limits>
#include <map>
#include <vector>

namespace mirale {

class RunInputs;

// A jobs file is read whole, and no larger than this: far more lines than
// one run should hold (a lab splits its jobs into parts, see --batch), small
// enough that reading it never costs the machine's memory.
inline constexpr qint64 kMaxJobsFileBytes = qint64(64) << 20;
// One record of a jobs file: an output and the photos of a page, with room
// for a hundred cells of names as long as the system allows.
inline constexpr qsizetype kMaxJobRecordBytes = qsizetype(1) << 20;
// The columns of the header line that are looked at for {mot} columns.
inline constexpr qsizetype kMaxJobHeaderColumns = 4096;

// One page of a --batch file: the image to write, then the photos in the
// reading order of the free cells (an empty one leaves its cell as it is),
// and the values of the texts' placeholders its {mot} columns give. A line
// that cannot be used keeps its number and says why in `error`.
struct BatchLine
{
    int line = 0; // where the record starts in the file, from 1
    QString output;
    QStringList photos;
    // By word ("nom" for the column headed {nom}); an empty field gives none.
    std::map<QString, QString> values;
    QString error; // French; empty when the line can be rendered
    QString project; // with --projects: where the page's project goes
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
    // Fields past the first `maxFields` are not kept, only counted when
    // they are not empty.
    qsizetype filledBeyond = 0;
    QString error;
};

// Reads the records one at a time, so that a whole file is never held as
// fields. A record is kept to its first `maxFields` fields and to
// `maxRecordBytes` bytes: a longer one comes back with `error` set and no
// fields, the reading going on after its end.
class CsvReader
{
public:
    explicit CsvReader(const QByteArray &text, qsizetype maxFields = std::numeric_limits<qsizetype>::max(),
                       qsizetype maxRecordBytes = std::numeric_limits<qsizetype>::max());
    bool atEnd() const { return m_at >= m_text.size(); }
    // The fields the next records keep (a header may be read with others).
    void keepFields(qsizetype maxFields) { m_maxFields = maxFields; }
    CsvRecord next();

private:
    // The rest of a field in quotes, up to its closing quote; false at the
    // end of the text without one.
    bool readQuoted(CsvRecord &record, QByteArray &field, bool &filled);
    // One character of the field: kept while the record is within bounds.
    void append(const CsvRecord &record, QByteArray &field, bool &filled, char c);
    void endField(CsvRecord &record, QByteArray &field, bool &filled);
    void finish(CsvRecord &record);
    // Skips the rest of the broken record's line.
    void skipLine(CsvRecord &record, const QString &why);

    const QByteArray &m_text;
    qsizetype m_maxFields;
    const qsizetype m_maxRecordBytes;
    qsizetype m_at = 0;
    qsizetype m_start = 0; // where the record being read starts
    bool m_tooLong = false;
    int m_line = 1;
};

std::vector<CsvRecord> parseCsv(const QByteArray &text);

// The pages of a --batch file for a template of `freeCells` free cells: its
// records after the header line, records of empty fields only (blank lines)
// left out. A column whose header is {mot} (mirale-render's word rule, among
// the first kMaxJobHeaderColumns; never the first column, the output's)
// gives each line's value of {mot}; the other columns after the first are
// the photos. Relative paths are taken from `folder` (the file's own). A
// record without an output, with a name holding a control character (a NUL
// byte cuts the name the system sees), with a photo beyond the free cells,
// or with a value of more than limits::kMaxDecorTextChars characters or a
// control character other than a line end, comes back with `error` set, its
// fields never turned into paths. Throws Error for a header naming one word
// in two columns, or more than limits::kMaxDecorValues of them.
std::vector<BatchLine> batchLines(const QByteArray &text, const QString &folder,
                                  std::size_t freeCells = std::numeric_limits<std::size_t>::max());

// Sets the error of each line whose output, by file identity (links, "..",
// hard links), is one of `inputs` (the template, the package, the jobs
// file...), a photo of any line, or the output of an earlier line: the page
// would replace a file the run reads, or another page. An output that is a
// device, a pipe or a folder is refused too.
void refuseSharedFiles(std::vector<BatchLine> &lines, const RunInputs &inputs);

// With --projects DIR: gives each line that can be rendered its project,
// DIR/<its output's base name>.mirale. A line whose project would be that
// of an earlier line, the output or a photo of any line, one of `inputs`,
// or no regular file, gets that as its error, and no project.
void assignProjects(std::vector<BatchLine> &lines, const RunInputs &inputs, const QString &folder);

} // namespace mirale
