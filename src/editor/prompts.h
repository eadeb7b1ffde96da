// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace mirale {

// What a file dialog is set up with. `name` is the dialog's designer name
// (OpenDialog1, SaveDialog1, ...): the real dialogs remember the last path
// chosen in each one for the rest of the run.
struct FileDialogSpec
{
    QString name;
    QString filter;         // "Label|*.ext|Label|*.ext", empty for none
    QString defaultSuffix;  // added to a name typed without extension
    QString initialName;    // proposed the first time
    bool resetName = false; // propose initialName every time (the folder still follows the last choice)
    bool preview = false;   // show the chosen picture beside the list
};

// Everything a handler asks of the user goes through here: the real one
// shows Qt's message boxes and file dialogs, tests script the answers.
class Prompts
{
public:
    virtual ~Prompts() = default;
    // A modal information box with an OK button.
    virtual void message(const QString &text) = 0;
    // The error box for a failed command: the system's or library's reason.
    virtual void error(const QString &text) = 0;
    // OK / Cancel, OK the default. True only for OK.
    virtual bool confirm(const QString &text) = 0;
    // Full path of the chosen file, or empty when cancelled.
    virtual QString openFile(const FileDialogSpec &spec) = 0;
    virtual QString saveFile(const FileDialogSpec &spec) = 0;
};

} // namespace mirale
