#pragma once

#include "GNameEditBase.h"

// Edits a folder name as text; the browse button opens a folder dialog.
class GDirectoryEdit : public GNameEditBase
{
    Q_OBJECT

public:
    explicit GDirectoryEdit(QWidget* parent = nullptr);

public slots:
    void triggerDialog() override;
};
