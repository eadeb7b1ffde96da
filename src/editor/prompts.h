// SPDX-License-Identifier: MIT
#pragma once

#include "editing/line_adding.h"
#include "io/dialog_folders.h"
#include "model/print_settings.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPrinter;
class QSettings;
class QWidget;

namespace mirale {

// What a file dialog is set up with. `name` is the dialog's designer name
// (OpenDialog1, SaveDialog1, ...): each one proposes the last name chosen in
// it for the rest of the run. The dialogs of one `kind` open in the folder
// last chosen for it (see dialogFolder).
struct FileDialogSpec
{
    QString name;
    QString filter; // "Label|*.ext|Label|*.ext", empty for none
    QString defaultSuffix; // added to a name typed without extension
    QString initialName; // proposed the first time
    bool resetName = false; // propose initialName every time (the folder still follows the last choice)
    bool preview = false; // show the chosen picture beside the list
    QString folder = {}; // where the dialog opens, when given, whatever was chosen last
    FileKind kind = FileKind::None;
    QString templateFile = {}; // the open template's file: its folder is the one to fall back on
};

// How a file dialog takes its answer.
enum class FileDialogMode { Open, OpenSeveral, Save };

// A long piece of work shown to the user: a progress box that appears only
// when the work lasts over half a second. The work runs off the window's
// thread (BackgroundWork), which tells the box how far it is.
class ProgressReport
{
public:
    virtual ~ProgressReport() = default;
    // `done` is the share of the work done (0..1), or negative when it is
    // not known (a busy bar).
    virtual void update(double done) = 0;
};

// "Diviser en parts égales…": into how many parts, and which way the new
// lines run (vertical lines make parts side by side).
struct EqualSplit
{
    int parts = 2;
    Axis axis = Axis::Vertical;
    friend bool operator==(const EqualSplit &, const EqualSplit &) = default;
};
inline constexpr int kMaxEqualParts = 100;

// The answer to the question about unsaved changes.
enum class SaveChoice { Save, Discard, Cancel };

// The answer to the offer of a recovery copy left by an editor that is gone.
enum class RecoveryChoice { Recover, Discard, Later };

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
    // "Enregistrer" / "Ne pas enregistrer" / "Annuler", Enregistrer the
    // default; Escape answers Annuler.
    virtual SaveChoice askSaveChanges(const QString &text) = 0;
    // "Fermer" / "Annuler", Annuler the default. True only for Fermer.
    virtual bool confirmClose(const QString &text) = 0;
    // "Récupérer" / "Supprimer" / "Plus tard", Récupérer the default;
    // Escape answers Plus tard.
    virtual RecoveryChoice askRecovery(const QString &text) = 0;
    // Full path of the chosen file, or empty when cancelled. The dialog
    // opens in spec.folder when given, else in the folder of its kind, and
    // proposes the name last chosen in it (unless resetName) or initialName;
    // the folder chosen is then its kind's.
    QString openFile(const FileDialogSpec &spec);
    QString saveFile(const FileDialogSpec &spec);
    // The same dialog taking one file or several: their full paths in the
    // order chosen, or none when cancelled.
    QStringList openFiles(const FileDialogSpec &spec);
    // Where the kinds' folders are remembered between runs (the user's
    // settings); without a store, for this run only.
    void rememberFoldersIn(QSettings *store) { m_folderStore = store; }
    // The dialog itself, opened in `shown.folder` (when given) with
    // `shown.initialName` proposed: the full paths chosen, none when
    // cancelled. The three above come here.
    virtual QStringList fileDialog(const FileDialogSpec &shown, FileDialogMode mode) = 0;
    // Progress of the work until the report is destroyed. Given `cancel`,
    // the box has "Annuler", which calls it.
    virtual std::unique_ptr<ProgressReport> progress(const QString &label, std::function<void()> cancel) = 0;
    // "Réglages d'impression", opened on `current`: the settings chosen, or
    // nothing when cancelled.
    virtual std::optional<PrintSettings> askPrintSettings(const PrintSettings &current) = 0;
    // A whole number typed in a small box titled `title`, `value` proposed,
    // kept within [minimum, maximum]: the number, or nothing when cancelled.
    virtual std::optional<int> askNumber(const QString &title, const QString &label, int value, int minimum,
                                         int maximum) = 0;
    // "Diviser en parts égales…": the parts and the direction, or nothing when cancelled.
    virtual std::optional<EqualSplit> askEqualSplit() = 0;
    // Two whole numbers typed in one small box titled `title`, each after its
    // label with its value proposed, both kept within [minimum, maximum]:
    // the two, or nothing when cancelled.
    virtual std::optional<std::pair<int, int>> askTwoNumbers(const QString &title, const QString &firstLabel, int first,
                                                             const QString &secondLabel, int second, int minimum,
                                                             int maximum) = 0;
    // A question answered by one of the buttons captioned `choices` (the first
    // the default) or "Annuler": the index of the choice, nothing for Annuler
    // and Escape.
    virtual std::optional<int> askChoice(const QString &text, const QStringList &choices) = 0;
    // "Imprimer…": the system's print dialog on `printer`, with the choice
    // to fit the page to the paper (`fitToPaper`, in and out). False when
    // cancelled.
    virtual bool askPrint(QPrinter &printer, bool &fitToPaper) = 0;
    // "Autre couleur…": the desktop's colour dialog titled `title`, opened
    // on `initial`: the colour chosen (opaque), or nothing when cancelled.
    virtual std::optional<QColor> askColour(const QColor &initial, const QString &title) = 0;

private:
    QStringList askFiles(const FileDialogSpec &spec, FileDialogMode mode);
    QSettings *m_folderStore = nullptr;
    QHash<QString, QString> m_lastPath; // per dialog name, for this run
    QHash<int, QString> m_runFolders; // per kind, without a store
};

} // namespace mirale
