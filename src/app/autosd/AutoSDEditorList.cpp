/*
 * Keeps one editor row per variant of the bound project, in the same order. setSettings drops and
 * rebuilds the rows, while newItem and deleteItem change project and rows together at one index,
 * so that both stay in step. Without a project the list is empty and the two slots do nothing.
 */
#include "AutoSDEditorList.h"

#include "AutoSDEditor.h"
#include "settings/Settings.h"

// Rows are shown at once, not on the layout's deferred show, so that whoever sizes the
// list after a change sees them.

AutoSDEditorList::AutoSDEditorList(QWidget* parent)
    : GComplexEditorList(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMaximumHeight(400);
}

QSize AutoSDEditorList::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return GComplexEditorList::sizeHint() + QSize(frame, frame);
}

void AutoSDEditorList::setSettings(Settings* settings)
{
    m_settings = settings;
    // Removing from the end leaves the indexes of the remaining rows unchanged.
    while (editorCount() > 0)
        removeEditor(editorCount() - 1);
    if (!settings)
        return;
    const AutoSDSettingsList variants = settings->autoSDSettings();
    for (int i = 0; i < variants.size(); ++i) {
        auto* row = new AutoSDEditor(i, this);
        row->setSettings(variants.at(i));
        addEditor(i, row);
        row->show();
    }
}

void AutoSDEditorList::newItem(int index)
{
    if (!m_settings)
        return;
    const int position = index + 1;
    auto* item = new AutoSDSettings();
    m_settings->insertAutoSDSettings(position, item);
    auto* row = new AutoSDEditor(position, this);
    addEditor(position, row);
    row->setSettings(item);
    row->show();
}

void AutoSDEditorList::deleteItem(int index)
{
    if (!m_settings)
        return;
    // The row goes first, as it is bound to the variant deleted next.
    removeEditor(index);
    delete m_settings->takeAutoSDSettingsAt(index);
}
