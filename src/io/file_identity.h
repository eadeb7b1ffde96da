// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>

namespace mirale {

// Which file a path names, so that two paths of one file compare equal
// however they reach it (links, "..", hard links): a file that exists is
// its device and inode, links followed; one that does not exist yet is the
// canonical path of its folder and its name, links followed as a write
// follows them. Two keys are equal only when a write to one path would
// land in the file the other names.
QString fileKey(const QString &path);

// The file a write to `path` would create or replace, as an absolute path:
// links followed as the writers follow them, then its folder made
// canonical ("." and "..", links), lexically where it does not exist.
QString resolvedWritePath(const QString &path);

// Whether a name holds a control character (a NUL byte, a line end, an
// escape...): such a name is cut at its NUL by the system, or shows as
// something else than it is in a message or a terminal.
bool hasControlCharacter(const QString &name);

// The name with each control character written as \xNN, for messages.
QString printableName(const QString &name);

// The files a run reads, each with the words naming it in a message ("le
// template « page.tm »"), so that no output of the run replaces one of them.
class RunInputs
{
public:
    // `what` names the file for a message: "la photo « a.jpg »".
    void add(const QString &path, const QString &what);
    // The words of the input that a write to `output` would replace, or
    // empty when it is none of them.
    QString replacedBy(const QString &output) const;
    // The same for an output whose key (fileKey) is known.
    QString replacedByKey(const QString &key) const { return m_inputs.value(key); }
    bool isEmpty() const { return m_inputs.isEmpty(); }

private:
    QHash<QString, QString> m_inputs; // fileKey -> words
};

// "La sortie « OUT » est aussi WHAT : un fichier lu n'est jamais remplacé."
QString outputIsInputMessage(const QString &output, const QString &what);

// Throws Error when a write to `output` would replace one of `inputs`
// (outputIsInputMessage) or something that is no regular file
// (refuseNoFileToWrite, io/file_write.h), before anything is written.
void refuseOutput(const RunInputs &inputs, const QString &output);

} // namespace mirale
