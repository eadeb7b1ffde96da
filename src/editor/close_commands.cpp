// SPDX-License-Identifier: MIT
#include "editor/close_commands.h"

#include "editor/prompts.h"
#include "editor/template_commands.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace mirale::commands {

QString unsavedTemplateQuestion()
{
    return QCoreApplication::translate("close_commands", "Enregistrer les modifications du template ?");
}

QString unsavedPhotosQuestion()
{
    return QCoreApplication::translate("close_commands",
                                       "Les photos placées ne sont pas enregistrées. Fermer quand même ?");
}

bool mayClose(TemplateModel &model, Prompts &prompts, QUndoStack &history, QSettings &store)
{
    if (history.isClean())
        return true;
    switch (model.mode) {
    case Mode::Create:
    case Mode::Edit:
        switch (prompts.askSaveChanges(unsavedTemplateQuestion())) {
        case SaveChoice::Save:
            if (!saveTemplate(model, prompts, store))
                return false;
            history.setClean();
            return true;
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            return false;
        }
        return false;
    case Mode::Fill:
        return prompts.confirmClose(unsavedPhotosQuestion());
    case Mode::None:
        break;
    }
    return true;
}

} // namespace mirale::commands
