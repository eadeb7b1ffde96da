// SPDX-License-Identifier: MIT
#include "cli/batch_file.h"

#include "io/file_identity.h"
#include "io/file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <utility>

namespace mirale {

CsvReader::CsvReader(const QByteArray &text, qsizetype maxFields, qsizetype maxRecordBytes)
    : m_text(text), m_maxFields(maxFields), m_maxRecordBytes(maxRecordBytes)
{
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_at = 3;
}

CsvRecord CsvReader::next()
{
    CsvRecord record;
    record.line = m_line;
    m_start = m_at;
    m_tooLong = false;
    QByteArray field;
    bool filled = false; // the field holds a character, kept or not
    bool quoted = false; // the field was in quotes, now closed
    while (m_at < m_text.size()) {
        const char c = m_text[m_at++];
        if (c == ',') {
            endField(record, field, filled);
            quoted = false;
        } else if (c == '\n' || (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')) {
            if (c == '\r')
                ++m_at;
            ++m_line;
            endField(record, field, filled);
            finish(record);
            return record;
        } else if (c == '"' && !filled && !quoted) {
            quoted = true;
            if (!readQuoted(record, field, filled)) {
                record.fields.clear();
                record.error = QStringLiteral("guillemets non fermés");
                return record;
            }
        } else if (quoted || c == '"') {
            skipLine(record,
                     quoted ? QStringLiteral("texte après les guillemets fermants d'un champ")
                            : QStringLiteral("guillemet au milieu d'un champ sans guillemets"));
            return record;
        } else {
            append(record, field, filled, c);
        }
    }
    endField(record, field, filled);
    finish(record);
    return record;
}

bool CsvReader::readQuoted(CsvRecord &record, QByteArray &field, bool &filled)
{
    while (m_at < m_text.size()) {
        const char c = m_text[m_at++];
        if (c != '"') {
            if (c == '\n')
                ++m_line;
            append(record, field, filled, c);
        } else if (m_at < m_text.size() && m_text[m_at] == '"') {
            append(record, field, filled, '"');
            ++m_at;
        } else {
            return true;
        }
    }
    return false;
}

void CsvReader::append(const CsvRecord &record, QByteArray &field, bool &filled, char c)
{
    filled = true;
    if (m_at - m_start > m_maxRecordBytes)
        m_tooLong = true;
    if (!m_tooLong && record.fields.size() < m_maxFields)
        field += c;
}

void CsvReader::endField(CsvRecord &record, QByteArray &field, bool &filled)
{
    if (m_at - m_start > m_maxRecordBytes)
        m_tooLong = true;
    if (m_tooLong) {
        // Nothing more of this record is kept.
    } else if (record.fields.size() < m_maxFields) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        record.fields << utf8.decode(field);
        if (utf8.hasError() && record.error.isEmpty())
            record.error = QStringLiteral("texte qui n'est pas en UTF-8");
    } else if (filled) {
        ++record.filledBeyond;
    }
    field.clear();
    filled = false;
}

void CsvReader::finish(CsvRecord &record)
{
    if (m_tooLong) {
        record.fields.clear();
        record.filledBeyond = 0;
        record.error = QStringLiteral("ligne trop longue (plus de %1 octets)").arg(m_maxRecordBytes);
    }
}

void CsvReader::skipLine(CsvRecord &record, const QString &why)
{
    record.fields.clear();
    record.error = why;
    const qsizetype end = m_text.indexOf('\n', m_at);
    m_at = end < 0 ? m_text.size() : end + 1;
    if (end >= 0)
        ++m_line;
}

std::vector<CsvRecord> parseCsv(const QByteArray &text)
{
    std::vector<CsvRecord> out;
    CsvReader reader(text);
    while (!reader.atEnd())
        out.push_back(reader.next());
    return out;
}

namespace {

bool allEmpty(const CsvRecord &record)
{
    if (record.filledBeyond > 0)
        return false;
    for (const QString &f : record.fields)
        if (!f.isEmpty())
            return false;
    return true;
}

// Why a record of the jobs file is no page, or empty. Its fields are still
// the file's text: nothing is made of them before this says yes.
QString recordProblem(const CsvRecord &record, std::size_t freeCells)
{
    if (!record.error.isEmpty())
        return record.error;
    if (record.fields.value(0).isEmpty())
        return QStringLiteral("image à écrire manquante (première colonne)");
    // Only the fields up to the last cell are kept: any photo beyond it is
    // one too many, however many there are.
    if (record.filledBeyond > 0) {
        qsizetype photos = record.filledBeyond;
        for (qsizetype i = 1; i < record.fields.size(); ++i)
            photos += record.fields[i].isEmpty() ? 0 : 1;
        return QStringLiteral("Trop de photos : %1 photos pour %2 cases libres.").arg(photos).arg(freeCells);
    }
    for (const QString &field : record.fields)
        if (hasControlCharacter(field))
            return QStringLiteral("nom de fichier avec un caractère de contrôle : « %1 »").arg(printableName(field));
    return {};
}

} // namespace

std::vector<BatchLine> batchLines(const QByteArray &text, const QString &folder, std::size_t freeCells)
{
    const QDir base(folder);
    // The output, then one field for each free cell.
    const qsizetype kept = freeCells >= std::size_t(std::numeric_limits<qsizetype>::max() - 1)
        ? std::numeric_limits<qsizetype>::max()
        : qsizetype(freeCells) + 1;
    CsvReader reader(text, kept, kMaxJobRecordBytes);
    if (!reader.atEnd())
        reader.next(); // the header
    std::vector<BatchLine> out;
    while (!reader.atEnd()) {
        const CsvRecord record = reader.next();
        if (record.error.isEmpty() && allEmpty(record))
            continue;
        BatchLine page;
        page.line = record.line;
        page.error = recordProblem(record, freeCells);
        if (page.error.isEmpty()) {
            page.output = QDir::cleanPath(base.absoluteFilePath(record.fields[0]));
            for (qsizetype i = 1; i < record.fields.size(); ++i)
                page.photos << (record.fields[i].isEmpty() ? QString()
                                                           : QDir::cleanPath(base.absoluteFilePath(record.fields[i])));
            while (!page.photos.isEmpty() && page.photos.constLast().isEmpty())
                page.photos.removeLast();
        }
        out.push_back(std::move(page));
    }
    return out;
}

void refuseSharedFiles(std::vector<BatchLine> &lines, const RunInputs &inputs)
{
    // Every photo the run reads, by identity: the first line naming it.
    QHash<QString, std::pair<int, QString>> photos;
    for (const BatchLine &page : lines)
        if (page.error.isEmpty())
            for (const QString &photo : page.photos)
                if (!photo.isEmpty())
                    if (const QString key = fileKey(photo); !photos.contains(key))
                        photos.insert(key, {page.line, photo});
    QHash<QString, int> outputs; // identity -> line
    for (BatchLine &page : lines) {
        if (!page.error.isEmpty())
            continue;
        const QString key = fileKey(page.output);
        if (const QString problem = notAFileToWrite(page.output); !problem.isEmpty()) {
            page.error = writeErrorMessage(page.output, problem);
        } else if (const QString input = inputs.replacedByKey(key); !input.isEmpty()) {
            page.error = outputIsInputMessage(page.output, input);
        } else if (const auto photo = photos.constFind(key); photo != photos.constEnd()) {
            page.error = outputIsInputMessage(
                page.output, QStringLiteral("la photo « %1 » de la ligne %2").arg(photo->second).arg(photo->first));
        } else if (const auto seen = outputs.constFind(key); seen != outputs.constEnd()) {
            page.error = QStringLiteral("image « %1 » déjà écrite par la ligne %2").arg(page.output).arg(*seen);
        } else {
            outputs.insert(key, page.line);
        }
    }
}

void assignProjects(std::vector<BatchLine> &lines, const RunInputs &inputs, const QString &folder)
{
    // Every file the lines read and write, by identity: the first line naming it.
    QHash<QString, QString> photos; // identity -> words for a message
    QHash<QString, int> outputs; // identity -> line
    for (const BatchLine &page : lines) {
        if (!page.error.isEmpty())
            continue;
        outputs.insert(fileKey(page.output), page.line);
        for (const QString &photo : page.photos)
            if (!photo.isEmpty())
                if (const QString key = fileKey(photo); !photos.contains(key))
                    photos.insert(key, QStringLiteral("la photo « %1 » de la ligne %2").arg(photo).arg(page.line));
    }
    QHash<QString, int> projects; // identity -> line
    const QDir dir(folder);
    for (BatchLine &page : lines) {
        if (!page.error.isEmpty())
            continue;
        const QString project = QDir::cleanPath(
            dir.absoluteFilePath(QFileInfo(page.output).completeBaseName() + QStringLiteral(".mirale")));
        const QString key = fileKey(project);
        if (const QString problem = notAFileToWrite(project); !problem.isEmpty()) {
            page.error = writeErrorMessage(project, problem);
        } else if (const QString input = inputs.replacedByKey(key); !input.isEmpty()) {
            page.error = outputIsInputMessage(project, input);
        } else if (const auto photo = photos.constFind(key); photo != photos.constEnd()) {
            page.error = outputIsInputMessage(project, *photo);
        } else if (const auto output = outputs.constFind(key); output != outputs.constEnd()) {
            page.error = QStringLiteral("projet « %1 » : c'est l'image de la ligne %2").arg(project).arg(*output);
        } else if (const auto seen = projects.constFind(key); seen != projects.constEnd()) {
            page.error = QStringLiteral("projet « %1 » déjà écrit par la ligne %2").arg(project).arg(*seen);
        } else {
            projects.insert(key, page.line);
            page.project = project;
        }
    }
}

} // namespace mirale
