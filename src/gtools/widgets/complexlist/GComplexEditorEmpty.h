#pragma once

#include "GComplexEditor.h"

// The box a complex list shows while it is empty: "Empty list" and an add button.
class GComplexEditorEmpty : public GComplexEditor
{
    Q_OBJECT

public:
    explicit GComplexEditorEmpty(int index, QWidget* parent = nullptr);
};
