// SPDX-License-Identifier: MIT
#include "editor/decor_history.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include <optional>
#include <utility>

namespace mirale::history {

namespace {

// The decor, and maybe the photos, exchanged with the values kept here.
class DecorStep final : public QUndoCommand
{
public:
    static constexpr int kId = 2;

    DecorStep(TemplateModel &model, Decor after, std::optional<std::vector<image>> photos, const QString &what,
              MergeKey key)
        : QUndoCommand(what), m_model(model), m_before(model.decor), m_after(std::move(after)), m_key(key)
    {
        if (photos) {
            m_photosBefore = model.images;
            m_photosAfter = std::move(photos);
        }
    }
    void redo() override { show(m_after, m_photosAfter); }
    void undo() override { show(m_before, m_photosBefore); }
    int id() const override { return m_key == 0 ? -1 : kId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const DecorStep *>(other);
        if (next->m_key != m_key || next->m_photosAfter.has_value() != m_photosAfter.has_value())
            return false;
        m_after = next->m_after;
        m_photosAfter = next->m_photosAfter;
        setObsolete(m_after == m_before);
        return true;
    }

private:
    void show(const Decor &decor, const std::optional<std::vector<image>> &photos)
    {
        m_model.decor = decor;
        if (photos)
            m_model.images = *photos;
    }

    TemplateModel &m_model;
    Decor m_before;
    Decor m_after;
    std::optional<std::vector<image>> m_photosBefore;
    std::optional<std::vector<image>> m_photosAfter;
    MergeKey m_key;
};

} // namespace

void changeDecor(QUndoStack &history, TemplateModel &model, Decor after, const QString &what, MergeKey key)
{
    if (after == model.decor)
        return;
    history.push(new DecorStep(model, std::move(after), std::nullopt, what, key));
}

void changeDecorAndPhotos(QUndoStack &history, TemplateModel &model, Decor after, std::vector<image> photos,
                          const QString &what, MergeKey key)
{
    history.push(new DecorStep(model, std::move(after), std::move(photos), what, key));
}

QString addImageStepName() { return QCoreApplication::translate("decor_history", "l'ajout de l'image"); }
QString addTextStepName() { return QCoreApplication::translate("decor_history", "l'ajout du texte"); }
QString removeLayerStepName() { return QCoreApplication::translate("decor_history", "la suppression du calque"); }
QString orderStepName() { return QCoreApplication::translate("decor_history", "le changement d'ordre des calques"); }
QString moveLayerStepName() { return QCoreApplication::translate("decor_history", "le déplacement du calque"); }
QString resizeLayerStepName() { return QCoreApplication::translate("decor_history", "le redimensionnement du calque"); }
QString backgroundStepName() { return QCoreApplication::translate("decor_history", "le changement du fond"); }
QString marginStepName() { return QCoreApplication::translate("decor_history", "le changement de marge des photos"); }
QString borderStepName() { return QCoreApplication::translate("decor_history", "le changement de bordure des photos"); }
QString textStepName() { return QCoreApplication::translate("decor_history", "le changement du texte"); }
QString valuesStepName() { return QCoreApplication::translate("decor_history", "le changement des valeurs du projet"); }
QString turnStepName() { return QCoreApplication::translate("decor_history", "la rotation de la photo"); }
QString mirrorStepName() { return QCoreApplication::translate("decor_history", "le miroir de la photo"); }
QString toneStepName() { return QCoreApplication::translate("decor_history", "le changement de teinte de la photo"); }

} // namespace mirale::history
