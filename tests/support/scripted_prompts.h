// SPDX-License-Identifier: MIT
#pragma once

#include "editor/prompts.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// Prompts for tests: records what the program showed and answers from a script.
// Unscripted confirmations answer Cancel and unscripted file dialogs cancel.
class ScriptedPrompts final : public mirale::Prompts
{
public:
    struct Shown
    {
        QString kind; // "message", "error", "confirm", "save question", "close question", "recovery question",
                      // "choice"
        QString text;
    };

    QList<Shown> shown; // every box, in order
    // Runs as each box comes up, before it is answered: what the windows
    // show then is what the user sees behind the box.
    std::function<void(const Shown &)> onShown;
    // Every file dialog, in order, as it opened: its folder and the name it
    // proposed are those the user would see.
    QList<mirale::FileDialogSpec> dialogs;
    QQueue<bool> confirmAnswers;
    QQueue<QString> fileAnswers; // empty string = cancel
    // Answers of the dialogs taking several files (empty list = cancel); when
    // none is scripted they take the next single answer instead.
    QQueue<QStringList> filesAnswers;
    QList<mirale::FileDialogSpec> severalDialogs; // which dialogs took several files
    // Unscripted, the question about unsaved work is answered "Annuler".
    QQueue<mirale::SaveChoice> saveAnswers;
    QQueue<bool> closeAnswers; // true = "Fermer"
    // Unscripted, the offer of a recovery copy is answered "Plus tard".
    QQueue<mirale::RecoveryChoice> recoveryAnswers;
    QStringList progressLabels; // every progress report, in order
    bool cancelProgress = false; // the user presses "Annuler" at once
    // The "Annuler" of the progress box on show (empty without one, or
    // without a box): a test presses it when it likes.
    std::function<void()> cancelShown;
    // Runs each time the box on show is told how far the work is (a share,
    // negative when not known): the work is under way.
    std::function<void(double)> onProgress;
    // Answers of the print settings dialog; unscripted, it is cancelled.
    QQueue<std::optional<mirale::PrintSettings>> printSettingsAnswers;
    QList<mirale::PrintSettings> printSettingsShown; // what each such dialog opened on

    void message(const QString &text) override { show({QStringLiteral("message"), text}); }
    void error(const QString &text) override { show({QStringLiteral("error"), text}); }
    bool confirm(const QString &text) override
    {
        show({QStringLiteral("confirm"), text});
        return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
    }
    mirale::SaveChoice askSaveChanges(const QString &text) override
    {
        show({QStringLiteral("save question"), text});
        return saveAnswers.isEmpty() ? mirale::SaveChoice::Cancel : saveAnswers.dequeue();
    }
    bool confirmClose(const QString &text) override
    {
        show({QStringLiteral("close question"), text});
        return closeAnswers.isEmpty() ? false : closeAnswers.dequeue();
    }
    mirale::RecoveryChoice askRecovery(const QString &text) override
    {
        show({QStringLiteral("recovery question"), text});
        return recoveryAnswers.isEmpty() ? mirale::RecoveryChoice::Later : recoveryAnswers.dequeue();
    }
    QStringList fileDialog(const mirale::FileDialogSpec &spec, mirale::FileDialogMode mode) override
    {
        if (mode == mirale::FileDialogMode::OpenSeveral) {
            severalDialogs.append(spec);
            if (!filesAnswers.isEmpty()) {
                dialogs.append(spec);
                return filesAnswers.dequeue();
            }
        }
        const QString one = answer(spec);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    std::unique_ptr<mirale::ProgressReport> progress(const QString &label, std::function<void()> cancel) override
    {
        progressLabels << label;
        if (cancel && cancelProgress)
            cancel();
        return std::make_unique<Report>(*this, std::move(cancel));
    }

    std::optional<mirale::PrintSettings> askPrintSettings(const mirale::PrintSettings &current) override
    {
        printSettingsShown.append(current);
        return printSettingsAnswers.isEmpty() ? std::nullopt : printSettingsAnswers.dequeue();
    }

    // Each number box asked (its title, label and proposed value), answered
    // from numberAnswers in turn; unscripted, it is cancelled.
    struct NumberAsked
    {
        QString title, label;
        int value, minimum, maximum;
    };
    QList<NumberAsked> numbersAsked;
    QQueue<std::optional<int>> numberAnswers;
    std::optional<int> askNumber(const QString &title, const QString &label, int value, int minimum,
                                 int maximum) override
    {
        numbersAsked.append({title, label, value, minimum, maximum});
        return numberAnswers.isEmpty() ? std::nullopt : numberAnswers.dequeue();
    }

    // "Diviser en parts égales…", answered from splitAnswers; unscripted, cancelled.
    QQueue<std::optional<mirale::EqualSplit>> splitAnswers;
    int splitsAsked = 0;
    std::optional<mirale::EqualSplit> askEqualSplit() override
    {
        ++splitsAsked;
        return splitAnswers.isEmpty() ? std::nullopt : splitAnswers.dequeue();
    }

    // Each box of two numbers asked (its title, labels and proposed values),
    // answered from twoNumbersAnswers in turn; unscripted, it is cancelled.
    struct TwoNumbersAsked
    {
        QString title, firstLabel, secondLabel;
        int first, second, minimum, maximum;
    };
    QList<TwoNumbersAsked> twoNumbersAsked;
    QQueue<std::optional<std::pair<int, int>>> twoNumbersAnswers;
    std::optional<std::pair<int, int>> askTwoNumbers(const QString &title, const QString &firstLabel, int first,
                                                     const QString &secondLabel, int second, int minimum,
                                                     int maximum) override
    {
        twoNumbersAsked.append({title, firstLabel, secondLabel, first, second, minimum, maximum});
        return twoNumbersAnswers.isEmpty() ? std::nullopt : twoNumbersAnswers.dequeue();
    }

    // A question with choices: shown as a "choice" box (its text), its
    // choices kept, answered from choiceAnswers (an index, or nothing for
    // Annuler); unscripted, Annuler.
    QList<QStringList> choicesAsked;
    QQueue<std::optional<int>> choiceAnswers;
    std::optional<int> askChoice(const QString &text, const QStringList &choices) override
    {
        choicesAsked.append(choices);
        show({QStringLiteral("choice"), text});
        return choiceAnswers.isEmpty() ? std::nullopt : choiceAnswers.dequeue();
    }

    // "Imprimer…": each answer prints to this PDF file (empty = cancel),
    // fitting the page to the paper or not; unscripted, cancelled. What the
    // dialog opened on is kept.
    struct PrintAnswer
    {
        QString pdf;
        bool fitToPaper = false;
        // The paper and margins (in mm) chosen in the dialog; unset, those proposed.
        std::optional<QPageSize> paper = std::nullopt;
        std::optional<QMarginsF> marginsMm = std::nullopt;
        int copies = 1;
    };
    QQueue<PrintAnswer> printAnswers;
    struct PrintAsked
    {
        QPageLayout layout;
        bool fitToPaper;
    };
    QList<PrintAsked> printsAsked;
    bool askPrint(QPrinter &printer, bool &fitToPaper) override
    {
        printsAsked.append({printer.pageLayout(), fitToPaper});
        if (printAnswers.isEmpty())
            return false;
        const PrintAnswer answer = printAnswers.dequeue();
        if (answer.pdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.pdf);
        if (answer.paper) {
            printer.setPageSize(*answer.paper);
            printer.setPageOrientation(QPageLayout::Portrait);
        }
        if (answer.marginsMm)
            printer.setPageMargins(*answer.marginsMm, QPageLayout::Millimeter);
        printer.setCopyCount(answer.copies);
        fitToPaper = answer.fitToPaper;
        return true;
    }

    // "Autre couleur…": each colour dialog asked (its title and the colour it
    // opened on), answered from colourAnswers in turn; unscripted, cancelled.
    struct ColourAsked
    {
        QColor initial;
        QString title;
    };
    QList<ColourAsked> coloursAsked;
    QQueue<std::optional<QColor>> colourAnswers;
    std::optional<QColor> askColour(const QColor &initial, const QString &title) override
    {
        coloursAsked.append({initial, title});
        return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }
    void clear()
    {
        shown.clear();
        dialogs.clear();
        severalDialogs.clear();
        progressLabels.clear();
        printSettingsShown.clear();
    }

private:
    void show(const Shown &box)
    {
        shown.append(box);
        if (onShown)
            onShown(box);
    }

    struct Report final : mirale::ProgressReport
    {
        Report(ScriptedPrompts &prompts, std::function<void()> cancel) : prompts(prompts)
        {
            prompts.cancelShown = std::move(cancel);
        }
        ~Report() override { prompts.cancelShown = nullptr; }
        void update(double done) override
        {
            if (prompts.onProgress)
                prompts.onProgress(done);
        }
        ScriptedPrompts &prompts;
    };

    QString answer(const mirale::FileDialogSpec &spec)
    {
        dialogs.append(spec);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
};
