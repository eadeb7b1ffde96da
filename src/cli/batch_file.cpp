// SPDX-License-Identifier: MIT
#include "cli/batch_file.h"

#include "cli/decor_options.h"
#include "io/file_identity.h"
#include "io/file_write.h"
#include "model/error.h"
#include "model/limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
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
                record.error = QCoreApplication::translate("batch_file", "guillemets non fermés");
                return record;
            }
        } else if (quoted || c == '"') {
            skipLine(record,
                     quoted
                         ? QCoreApplication::translate("batch_file", "texte après les guillemets fermants d'un champ")
                         : QCoreApplication::translate("batch_file", "guillemet au milieu d'un champ sans guillemets"));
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
            record.error = QCoreApplication::translate("batch_file", "texte qui n'est pas en UTF-8");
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
        record.error =
            QCoreApplication::translate("batch_file", "ligne trop longue (plus de %1 octets)").arg(m_maxRecordBytes);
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

// The header's {mot} columns, by their place (the output's column is never one).
std::map<qsizetype, QString> valueColumns(const CsvRecord &header)
{
    static const QRegularExpression form(QStringLiteral("^\\{(.*)\\}$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    std::map<qsizetype, QString> out;
    QSet<QString> words;
    if (!header.error.isEmpty())
        return out;
    for (qsizetype i = 1; i < header.fields.size(); ++i) {
        const QRegularExpressionMatch m = form.match(header.fields[i]);
        if (!m.hasMatch() || !isPlaceholderWord(m.captured(1)))
            continue;
        if (words.contains(m.captured(1)))
            throw Error(QCoreApplication::translate("batch_file", "la colonne « {%1} » est donnée deux fois")
                            .arg(m.captured(1)));
        if (out.size() >= limits::kMaxDecorValues)
            throw Error(
                QCoreApplication::translate("batch_file", "plus de %1 colonnes {mot}").arg(limits::kMaxDecorValues));
        words.insert(m.captured(1));
        out.emplace(i, m.captured(1));
    }
    return out;
}

// The fields a record keeps: the output's, those of the first `freeCells`
// photo columns, and every {mot} column.
qsizetype keptFields(const std::map<qsizetype, QString> &values, std::size_t freeCells)
{
    if (freeCells >= std::size_t(std::numeric_limits<qsizetype>::max() / 2))
        return std::numeric_limits<qsizetype>::max();
    qsizetype column = 1; // the first column not yet counted
    auto remaining = qsizetype(freeCells);
    for (const auto &entry : values) {
        const qsizetype photos = entry.first - column;
        if (photos >= remaining)
            break;
        remaining -= photos;
        column = entry.first + 1;
    }
    return std::max(column + remaining, values.empty() ? 0 : values.rbegin()->first + 1);
}

// Why a record of the jobs file is no page, or empty. Its fields are still
// the file's text: nothing is made of them before this says yes.
QString recordProblem(const CsvRecord &record, std::size_t freeCells, const std::map<qsizetype, QString> &values)
{
    if (!record.error.isEmpty())
        return record.error;
    if (record.fields.value(0).isEmpty())
        return QCoreApplication::translate("batch_file", "image à écrire manquante (première colonne)");
    // Only the fields up to the last cell (and the last {mot} column) are
    // kept: any photo beyond the last cell is one too many, however many
    // there are.
    qsizetype photos = record.filledBeyond;
    bool beyond = record.filledBeyond > 0;
    for (qsizetype i = 1, cell = 0; i < record.fields.size(); ++i) {
        if (values.count(i) > 0)
            continue;
        const bool filled = !record.fields[i].isEmpty();
        photos += filled ? 1 : 0;
        beyond = beyond || (filled && std::size_t(cell) >= freeCells);
        ++cell;
    }
    if (beyond)
        return QCoreApplication::translate("batch_file", "Trop de photos : %1 photos pour %2 cases libres.")
            .arg(photos)
            .arg(freeCells);
    for (qsizetype i = 0; i < record.fields.size(); ++i) {
        const QString &field = record.fields[i];
        if (const auto word = values.find(i); word != values.end()) {
            if (const QString problem =
                    valueProblem(QString(field).replace(QLatin1String("\r\n"), QLatin1String("\n")));
                !problem.isEmpty())
                return QCoreApplication::translate("batch_file", "la valeur de « {%1} » %2").arg(word->second, problem);
        } else if (hasControlCharacter(field)) {
            return QCoreApplication::translate("batch_file", "nom de fichier avec un caractère de contrôle : « %1 »")
                .arg(printableName(field));
        }
    }
    return {};
}

// The page of a record that recordProblem found sound.
void fillPage(BatchLine &page, const CsvRecord &record, const std::map<qsizetype, QString> &values, const QDir &base)
{
    page.output = QDir::cleanPath(base.absoluteFilePath(record.fields[0]));
    for (qsizetype i = 1; i < record.fields.size(); ++i) {
        const QString &field = record.fields[i];
        if (const auto word = values.find(i); word != values.end()) {
            if (!field.isEmpty())
                page.values[word->second] = QString(field).replace(QLatin1String("\r\n"), QLatin1String("\n"));
            continue;
        }
        page.photos << (field.isEmpty() ? QString() : QDir::cleanPath(base.absoluteFilePath(field)));
    }
    while (!page.photos.isEmpty() && page.photos.constLast().isEmpty())
        page.photos.removeLast();
}

} // namespace

std::vector<BatchLine> batchLines(const QByteArray &text, const QString &folder, std::size_t freeCells)
{
    const QDir base(folder);
    CsvReader reader(text, kMaxJobHeaderColumns, kMaxJobRecordBytes);
    const std::map<qsizetype, QString> values =
        reader.atEnd() ? std::map<qsizetype, QString>() : valueColumns(reader.next());
    // The output, one field for each free cell, and the {mot} columns.
    reader.keepFields(keptFields(values, freeCells));
    std::vector<BatchLine> out;
    while (!reader.atEnd()) {
        const CsvRecord record = reader.next();
        if (record.error.isEmpty() && allEmpty(record))
            continue;
        BatchLine page;
        page.line = record.line;
        page.error = recordProblem(record, freeCells, values);
        if (page.error.isEmpty())
            fillPage(page, record, values, base);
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
            page.error =
                outputIsInputMessage(page.output,
                                     QCoreApplication::translate("batch_file", "la photo « %1 » de la ligne %2")
                                         .arg(photo->second)
                                         .arg(photo->first));
        } else if (const auto seen = outputs.constFind(key); seen != outputs.constEnd()) {
            page.error = QCoreApplication::translate("batch_file", "image « %1 » déjà écrite par la ligne %2")
                             .arg(page.output)
                             .arg(*seen);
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
                    photos.insert(key,
                                  QCoreApplication::translate("batch_file", "la photo « %1 » de la ligne %2")
                                      .arg(photo)
                                      .arg(page.line));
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
            page.error = QCoreApplication::translate("batch_file", "projet « %1 » : c'est l'image de la ligne %2")
                             .arg(project)
                             .arg(*output);
        } else if (const auto seen = projects.constFind(key); seen != projects.constEnd()) {
            page.error = QCoreApplication::translate("batch_file", "projet « %1 » déjà écrit par la ligne %2")
                             .arg(project)
                             .arg(*seen);
        } else {
            projects.insert(key, page.line);
            page.project = project;
        }
    }
}

} // namespace mirale
