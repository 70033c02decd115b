#pragma once

#include "gtools/widgets/complexlist/GComplexEditorList.h"

class Settings;

// The scrolling list of a project's AutoSD variants, one row per variant. The rows
// follow the project's list through the operations here; a rebuild (setSettings)
// brings them in line after the list was replaced as a whole.
class AutoSDEditorList : public GComplexEditorList
{
    Q_OBJECT

public:
    explicit AutoSDEditorList(QWidget* parent = nullptr);

    // Binds the list to the project and rebuilds all rows.
    void setSettings(Settings* settings);

    // Room for the rows and the frame, so that no scroll bar shows while they fit.
    QSize sizeHint() const override;

public slots:
    // Inserts a new variant below the row with the index (at the top for -1).
    void newItem(int index) override;
    // Removes the row and deletes its variant.
    void deleteItem(int index) override;

private:
    Settings* m_settings = nullptr;
};
