// SPDX-License-Identifier: MIT
// What the Décor panel's fields and buttons ask of the decor controller.
#include "editor/background_work.h"
#include "editor/canvas.h"
#include "editor/colour_choice.h"
#include "editor/decor_commands.h"
#include "editor/decor_controller.h"

#include <QUndoStack>

namespace mirale {

void DecorController::onField(DecorField field, const QVariant &value)
{
    switch (field) {
    case DecorField::Layer:
        select(value.toInt());
        return;
    case DecorField::BackgroundFit:
        edit(history::backgroundStepName(), 0,
             [fit = BackgroundFit(value.toInt())](Decor &decor) { decor.background.fit = fit; });
        return;
    case DecorField::Margin:
        setMargin(value.toInt());
        return;
    case DecorField::BorderWidth:
        edit(history::borderStepName(), keyFor(int(field)),
             [width = value.toInt()](Decor &decor) { decor.photos.borderWidth = width; });
        return;
    case DecorField::Radius:
        edit(history::borderStepName(), keyFor(int(field)),
             [radius = value.toInt()](Decor &decor) { decor.photos.radius = radius; });
        return;
    case DecorField::Value: {
        const QStringList pair = value.toStringList();
        edit(history::valuesStepName(), keyFor(int(field)) ^ qHash(pair.value(0)), [&pair](Decor &decor) {
            if (pair.value(1).isEmpty())
                decor.values.erase(pair.value(0));
            else
                decor.values[pair.value(0)] = pair.value(1);
        });
        return;
    }
    default:
        onTextField(field, value);
        return;
    }
}

// A field of the chosen text; successive changes of one field are one step.
void DecorController::onTextField(DecorField field, const QVariant &value)
{
    const std::optional<std::size_t> layer = selectedLayer();
    if (!layer || !std::holds_alternative<TextLayer>(m_model.decor.layers[*layer]))
        return;
    const bool typed = field == DecorField::Text || field == DecorField::Points;
    edit(history::textStepName(), typed ? keyFor(int(field)) : 0, [layer, field, &value](Decor &decor) {
        auto &text = std::get<TextLayer>(decor.layers[*layer]);
        switch (field) {
        case DecorField::Text:
            text.text = value.toString();
            break;
        case DecorField::Family:
            text.family = value.toString();
            break;
        case DecorField::Points:
            text.points = value.toDouble();
            break;
        case DecorField::Bold:
            text.bold = value.toBool();
            break;
        case DecorField::Italic:
            text.italic = value.toBool();
            break;
        case DecorField::Alignment:
            text.alignment = TextAlignment(value.toInt());
            break;
        case DecorField::Rotation:
            text.quarterTurns = value.toInt();
            break;
        default:
            break;
        }
    });
}

// Each change of the margin fits the photos again; one asked while work runs
// waits for it, only the last one asked is made, and successive ones are one step.
void DecorController::setMargin(int margin)
{
    m_wantedMargin = margin;
    if (m_work.isBusy()) {
        if (!m_marginWaits) {
            m_marginWaits = true;
            m_work.whenIdle([this] {
                m_marginWaits = false;
                setMargin(m_wantedMargin);
            });
        }
        return;
    }
    commands::setPhotoMargin(m_model, m_prompts, m_history, m_work, margin, m_print.resampling,
                             keyFor(int(DecorField::Margin)), [this](bool) {
                                 if (!m_marginWaits)
                                     refresh();
                                 Q_EMIT pageChanged();
                             });
}

void DecorController::onCommand(DecorCommand command)
{
    ++m_session;
    const auto selectLast = [this](bool added) {
        if (added)
            m_row = kFirstLayerRow + int(m_model.decor.layers.size()) - 1;
        changed();
    };
    const std::optional<std::size_t> layer = selectedLayer();
    switch (command) {
    case DecorCommand::AddImage:
        if (!m_work.isBusy())
            commands::addOverlayImage(m_model, m_prompts, m_history, m_work, selectLast);
        return;
    case DecorCommand::BackgroundImage:
        if (!m_work.isBusy())
            commands::chooseBackgroundImage(m_model, m_prompts, m_history, m_work, [this](bool) { changed(); });
        return;
    case DecorCommand::AddText:
        commands::addText(m_model, m_history, m_print.jpeg.dotsPerInch);
        selectLast(true);
        return;
    case DecorCommand::Remove:
        if (layer && commands::removeLayer(m_model, m_history, *layer)) {
            m_row = -1;
            changed();
        }
        return;
    case DecorCommand::Raise:
    case DecorCommand::Lower:
        if (const auto to = layer
                ? commands::moveLayer(m_model, m_history, *layer, command == DecorCommand::Raise ? 1 : -1)
                : std::nullopt) {
            m_row = kFirstLayerRow + int(*to);
            changed();
        }
        return;
    case DecorCommand::RemoveBackgroundImage:
        edit(history::backgroundStepName(), 0, [](Decor &decor) {
            decor.background.image.clear();
            decor.background.source.clear();
            decor.background.picture = QImage();
        });
        return;
    default:
        askColour(command);
        return;
    }
}

// The colour buttons: the desktop's colour dialog, opened on the colour they show.
void DecorController::askColour(DecorCommand command)
{
    const std::optional<std::size_t> layer = selectedLayer();
    const TextLayer *text = layer ? std::get_if<TextLayer>(&m_model.decor.layers[*layer]) : nullptr;
    if (command == DecorCommand::TextColour && !text)
        return;
    const Decor &decor = m_model.decor;
    const Colour initial = command == DecorCommand::BackgroundColour ? decor.background.colour
        : command == DecorCommand::BorderColour                      ? decor.photos.borderColour
                                                                     : text->colour;
    const QString title = command == DecorCommand::BackgroundColour ? tr("Couleur du fond")
        : command == DecorCommand::BorderColour                     ? tr("Couleur de la bordure")
                                                                    : tr("Couleur du texte");
    const std::optional<Colour> chosen = mirale::askColour(m_prompts, initial, m_canvas.palette(), title);
    if (!chosen)
        return;
    const Colour c = *chosen;
    if (command == DecorCommand::BackgroundColour)
        edit(history::backgroundStepName(), 0, [c](Decor &d) { d.background.colour = c; });
    else if (command == DecorCommand::BorderColour)
        edit(history::borderStepName(), 0, [c](Decor &d) { d.photos.borderColour = c; });
    else
        edit(history::textStepName(), 0, [c, l = *layer](Decor &d) { std::get<TextLayer>(d.layers[l]).colour = c; });
}

} // namespace mirale
