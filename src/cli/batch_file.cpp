// SPDX-License-Identifier: MIT
#include "cli/batch_file.h"

#include <QDir>
#include <QHash>
#include <QStringDecoder>

namespace mirale {

namespace {

// Turns the bytes of a jobs file into the pages to render. The reader walks the text once, its
// helpers moving one shared position and line count; parseCsv calls next() until atEnd(), and
// batchLines drops the header, makes paths absolute and looks for repeated outputs. Errors travel
// as text inside their record, so a bad line keeps its place in the list. The text is held by
// reference and must outlive the reader.
class CsvReader
{
public:
    explicit CsvReader(const QByteArray &text) : m_text(text)
    {
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
    }

    bool atEnd() const { return m_at >= m_text.size(); }

    CsvRecord next()
    {
        CsvRecord record;
        record.line = m_line;
        QByteArray field;
        bool quoted = false; // the field was in quotes, now closed
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == ',') {
                addField(record, field);
                field.clear();
                quoted = false;
            } else if (c == '\n' || (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')) {
                // A CR ends the record only with an LF right behind it; a lone one goes to the
                // later branches like other bytes.
                if (c == '\r')
                    ++m_at;
                ++m_line;
                addField(record, field);
                return record;
            } else if (c == '"' && field.isEmpty() && !quoted) {
                // `quoted` stays set once the quotes close, which tells `""` from a field not yet
                // begun: `""x` fails although `field` is still empty.
                quoted = true;
                // A missing closing quote takes in everything to the end of the text, so this
                // record is the last one.
                if (!readQuoted(field)) {
                    record.error = QStringLiteral("guillemets non fermés");
                    return record;
                }
            } else if (quoted || c == '"') {
                fail(record,
                     quoted ? QStringLiteral("texte après les guillemets fermants d'un champ")
                            : QStringLiteral("guillemet au milieu d'un champ sans guillemets"));
                return record;
            } else {
                field += c;
            }
        }
        // Reached when the text ends without a line end. After a final comma this adds the empty
        // last field: `a,` gives two fields.
        addField(record, field);
        return record;
    }

private:
    // The rest of a field in quotes, up to its closing quote; false at the
    // end of the text without one.
    bool readQuoted(QByteArray &field)
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c != '"') {
                if (c == '\n')
                    ++m_line;
                field += c;
            } else if (m_at < m_text.size() && m_text[m_at] == '"') {
                // A doubled quote stands for one: `"a ""b"""` gives `a "b"`, the last quote alone
                // closing the field.
                field += '"';
                ++m_at;
            } else {
                return true;
            }
        }
        return false;
    }

    void addField(CsvRecord &record, const QByteArray &bytes)
    {
        // Splitting on bytes before decoding is sound, since no byte of a multibyte UTF-8
        // character equals a comma, quote or line end. Stateless makes a sequence cut off at the
        // end of the field an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString runs the decoder, so it must come before hasError().
        QString text = utf8.decode(bytes);
        if (utf8.hasError() && record.error.isEmpty())
            record.error = QStringLiteral("texte qui n'est pas en UTF-8");
        record.fields << text;
    }

    // Skips the rest of the broken record's line.
    void fail(CsvRecord &record, const QString &why)
    {
        record.error = why;
        // next() tests for a line feed first, so the byte that failed is not one and the search
        // stays on the current line.
        const qsizetype end = m_text.indexOf('\n', m_at);
        m_at = end < 0 ? m_text.size() : end + 1;
        if (end >= 0)
            ++m_line;
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

bool allEmpty(const QStringList &fields)
{
    for (const QString &f : fields)
        if (!f.isEmpty())
            return false;
    return true;
}

} // namespace

std::vector<CsvRecord> parseCsv(const QByteArray &text)
{
    std::vector<CsvRecord> out;
    CsvReader reader(text);
    while (!reader.atEnd())
        out.push_back(reader.next());
    return out;
}

std::vector<BatchLine> batchLines(const QByteArray &text, const QString &folder)
{
    const QDir base(folder);
    std::vector<BatchLine> out;
    QHash<QString, int> outputs; // cleaned absolute path -> line
    const std::vector<CsvRecord> records = parseCsv(text);
    for (std::size_t r = 1; r < records.size(); ++r) { // the first one is the header
        const CsvRecord &record = records[r];
        // Broken records may have no fields at all, which allEmpty() also accepts; testing the
        // error first keeps them reported.
        if (record.error.isEmpty() && allEmpty(record.fields))
            continue;
        BatchLine page;
        page.line = record.line;
        page.error = record.error;
        if (page.error.isEmpty() && record.fields.value(0).isEmpty())
            page.error = QStringLiteral("image à écrire manquante (première colonne)");
        if (!page.error.isEmpty()) {
            out.push_back(page);
            continue;
        }
        // Cleaning lets `a.jpg` and `./a.jpg` count as the same output below.
        page.output = QDir::cleanPath(base.absoluteFilePath(record.fields[0]));
        // An empty field stays an empty string, as resolving it would name the folder itself.
        for (qsizetype i = 1; i < record.fields.size(); ++i)
            page.photos << (record.fields[i].isEmpty() ? QString()
                                                       : QDir::cleanPath(base.absoluteFilePath(record.fields[i])));
        // Padding commas at the end are dropped but inner gaps keep their cell:
        // `out.jpg,a.jpg,,b.jpg,,` leaves a.jpg, an empty one, b.jpg.
        while (!page.photos.isEmpty() && page.photos.constLast().isEmpty())
            page.photos.removeLast();
        if (const auto seen = outputs.constFind(page.output); seen != outputs.constEnd())
            page.error = QStringLiteral("image « %1 » déjà écrite par la ligne %2").arg(record.fields[0]).arg(*seen);
        else
            outputs.insert(page.output, page.line);
        out.push_back(page);
    }
    return out;
}

} // namespace mirale
