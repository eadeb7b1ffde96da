// SPDX-License-Identifier: MIT
#include "editor/history.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <utility>

namespace mirale::history {

namespace {

// One entry put into, or taken out of, one of the model's lists at `index`.
template<typename T>
class EntryStep final : public QUndoCommand
{
public:
    // The constructor only records what to do, the list being named by a pointer to member so that
    // one class serves every vector of the model. The model changes in redo(), which
    // QUndoStack::push() calls. For a putting step `index` may equal the list's size; for a taking
    // step it must be below it.
    EntryStep(TemplateModel &model, std::vector<T> TemplateModel::*list, std::size_t index, T value, bool putting,
              const QString &text)
        : QUndoCommand(text),
          m_model(model),
          m_list(list),
          m_index(index),
          m_value(std::move(value)),
          m_putting(putting)
    { }
    // A removal is an addition run backwards, so `m_putting` merely chooses which of the two is
    // redo and which is undo.
    void redo() override { m_putting ? put() : take(); }
    void undo() override { m_putting ? take() : put(); }

private:
    std::vector<T> &list() { return m_model.*m_list; }
    // Inserts a copy, since `m_value` must survive for the next redo or undo. An index equal to
    // the size appends.
    void put() { list().insert(list().begin() + std::ptrdiff_t(m_index), m_value); }
    // The erased entry need not be saved here: `m_value` has held a copy since construction.
    void take() { list().erase(list().begin() + std::ptrdiff_t(m_index)); }

    TemplateModel &m_model;
    std::vector<T> TemplateModel::*m_list;
    std::size_t m_index;
    T m_value;
    bool m_putting;
};

template<typename T>
void pushEntry(QUndoStack &history, TemplateModel &model, std::vector<T> TemplateModel::*list, std::size_t index,
               T value, bool putting, const QString &text)
{
    // The stack takes ownership of the step and runs its redo() at once, so the list has changed
    // when this returns.
    history.push(new EntryStep<T>(model, list, index, std::move(value), putting, text));
}

// A photo that replaces the entry of the same rectangle: that entry goes out
// and the new photo goes on top.
class ReplaceStep final : public QUndoCommand
{
public:
    ReplaceStep(TemplateModel &model, std::size_t index, image photo)
        : QUndoCommand(QCoreApplication::translate("history", "le remplacement de la photo")),
          m_model(model),
          m_index(index),
          m_old(model.images[index]),
          m_new(std::move(photo))
    { }
    void redo() override
    {
        m_model.images.erase(m_model.images.begin() + std::ptrdiff_t(m_index));
        m_model.images.push_back(m_new);
    }
    void undo() override
    {
        m_model.images.pop_back();
        m_model.images.insert(m_model.images.begin() + std::ptrdiff_t(m_index), m_old);
    }

private:
    TemplateModel &m_model;
    std::size_t m_index;
    image m_old;
    image m_new;
};

// The whole photo list exchanged with the one kept here.
class SwapPhotosStep final : public QUndoCommand
{
public:
    SwapPhotosStep(TemplateModel &model, std::vector<image> photos, const QString &text)
        : QUndoCommand(text), m_model(model), m_other(std::move(photos))
    { }
    // Swapping is its own inverse: after a redo `m_other` holds the former list, after an undo the
    // new one, and no photo is copied.
    void redo() override { m_model.images.swap(m_other); }
    void undo() override { m_model.images.swap(m_other); }

private:
    TemplateModel &m_model;
    std::vector<image> m_other;
};

// A change of one of the model's numbers; the thickness ones merge.
class ValueStep final : public QUndoCommand
{
public:
    static constexpr int kThicknessId = 1;

    // Reads the value to restore from the model, so the step has to be made before the field is
    // changed.
    ValueStep(TemplateModel &model, int TemplateModel::*field, int after, int id, const QString &text)
        : QUndoCommand(text), m_model(model), m_field(field), m_before(model.*field), m_after(after), m_id(id)
    { }
    void redo() override { m_model.*m_field = m_after; }
    void undo() override { m_model.*m_field = m_before; }
    int id() const override { return m_id; }
    // Qt calls this on the step at the top of the stack, after the newer one's redo() has run, so
    // only the final value has to be taken over. From 5, typing "25" gives 5 to 2, then 2 to 25,
    // merged as 5 to 25.
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast relies on Qt offering only commands with the same id, so no other command class
        // pushed on this stack may use `kThicknessId`.
        const auto *next = static_cast<const ValueStep *>(other);
        if (next->m_field != m_field)
            return false;
        m_after = next->m_after;
        // Back at the starting value, as with 5 to 6 then 6 to 5, the merged step would do
        // nothing, and Qt drops an obsolete one from the stack.
        setObsolete(m_after == m_before);
        return true;
    }

private:
    TemplateModel &m_model;
    int TemplateModel::*m_field;
    int m_before;
    int m_after;
    int m_id;
};

// The four line lists exchanged with those kept here.
class SwapLinesStep final : public QUndoCommand
{
public:
    SwapLinesStep(TemplateModel &model, const TemplateModel &lines, const QString &text)
        : QUndoCommand(text), m_model(model)
    {
        m_other.lignesVerticales = lines.lignesVerticales;
        m_other.lignesHorizontales = lines.lignesHorizontales;
        m_other.lignes = lines.lignes;
        m_other.souslignes = lines.souslignes;
    }
    void redo() override { swap(); }
    void undo() override { swap(); }

private:
    void swap()
    {
        m_model.lignesVerticales.swap(m_other.lignesVerticales);
        m_model.lignesHorizontales.swap(m_other.lignesHorizontales);
        m_model.lignes.swap(m_other.lignes);
        m_model.souslignes.swap(m_other.souslignes);
    }
    TemplateModel &m_model;
    TemplateModel m_other;
};

const char *const kLineAdded = QT_TRANSLATE_NOOP("history", "l'ajout de la ligne");
const char *const kLineRemoved = QT_TRANSLATE_NOOP("history", "la suppression de la ligne");

template<typename T>
void lineStep(QUndoStack &history, TemplateModel &model, std::vector<T> TemplateModel::*list, std::size_t index,
              bool putting)
{
    std::vector<T> &lines = model.*list;
    T value = lines[index];
    if (putting)
        lines.erase(lines.begin() + std::ptrdiff_t(index)); // the step puts it back
    pushEntry(history, model, list, index, std::move(value), putting,
              QCoreApplication::translate("history", putting ? kLineAdded : kLineRemoved));
}

// Turns the list's enumerator into the matching vector; the index is not checked here, so callers
// compare it with listSize() first.
void lineStep(QUndoStack &history, TemplateModel &model, const LineRef &line, bool putting)
{
    switch (line.list) {
    case LineList::Verticales:
        lineStep(history, model, &TemplateModel::lignesVerticales, line.index, putting);
        break;
    case LineList::Horizontales:
        lineStep(history, model, &TemplateModel::lignesHorizontales, line.index, putting);
        break;
    case LineList::Lignes:
        lineStep(history, model, &TemplateModel::lignes, line.index, putting);
        break;
    case LineList::Souslignes:
        lineStep(history, model, &TemplateModel::souslignes, line.index, putting);
        break;
    }
}

std::size_t listSize(const TemplateModel &model, LineList list)
{
    switch (list) {
    case LineList::Verticales:
        return model.lignesVerticales.size();
    case LineList::Horizontales:
        return model.lignesHorizontales.size();
    case LineList::Lignes:
        return model.lignes.size();
    case LineList::Souslignes:
        return model.souslignes.size();
    }
    // Reached only by a value outside the four enumerators; a size of 0 makes both callers do
    // nothing.
    return 0;
}

} // namespace

void lineAdded(QUndoStack &history, TemplateModel &model, LineList list)
{
    const std::size_t size = listSize(model, list);
    // On an empty list `size - 1` would wrap round to a huge index.
    if (size > 0)
        lineStep(history, model, LineRef{list, size - 1}, true);
}

void removeLine(QUndoStack &history, TemplateModel &model, const LineRef &line)
{
    if (line.index < listSize(model, line.list))
        lineStep(history, model, line, false);
}

void replaceLines(QUndoStack &history, TemplateModel &model, const TemplateModel &lines, const QString &what)
{
    history.push(new SwapLinesStep(model, lines, what));
}

void setColour(QUndoStack &history, TemplateModel &model, Colour colour)
{
    if (colour != model.couleur)
        history.push(new ValueStep(model, &TemplateModel::couleur, colour, -1,
                                   QCoreApplication::translate("history", "le changement de couleur")));
}

void setThickness(QUndoStack &history, TemplateModel &model, int thickness)
{
    if (thickness != model.epaisseur)
        history.push(new ValueStep(model, &TemplateModel::epaisseur, thickness, ValueStep::kThicknessId,
                                   QCoreApplication::translate("history", "le changement d'épaisseur")));
}

void placePhoto(QUndoStack &history, TemplateModel &model, image photo)
{
    for (std::size_t i = model.images.size(); i-- > 0;) {
        const image &entry = model.images[i];
        if (entry.hautGauche == photo.hautGauche && entry.basdroit == photo.basdroit) {
            history.push(new ReplaceStep(model, i, std::move(photo)));
            return;
        }
    }
    pushEntry(history, model, &TemplateModel::images, model.images.size(), std::move(photo), true,
              QCoreApplication::translate("history", "le placement de la photo"));
}

void removePhoto(QUndoStack &history, TemplateModel &model, std::size_t index)
{
    if (index < model.images.size())
        pushEntry(history, model, &TemplateModel::images, index, model.images[index], false,
                  QCoreApplication::translate("history", "le retrait de la photo"));
}

void replacePhotos(QUndoStack &history, TemplateModel &model, std::vector<image> photos, const QString &what)
{
    // Nothing is compared: even an identical list makes a step.
    history.push(new SwapPhotosStep(model, std::move(photos), what));
}

QString importStepName() { return QCoreApplication::translate("history", "l'import du fichier modifiable"); }

QString refitStepName() { return QCoreApplication::translate("history", "le recalcul des photos"); }

QString fillStepName() { return QCoreApplication::translate("history", "le placement des photos"); }

QString moveStepName() { return QCoreApplication::translate("history", "le déplacement de la photo"); }

QString swapStepName() { return QCoreApplication::translate("history", "l'échange des photos"); }

QString frameStepName() { return QCoreApplication::translate("history", "le cadrage de la photo"); }

} // namespace mirale::history
