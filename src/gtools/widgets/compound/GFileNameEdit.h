#pragma once

#include "GNameEditBase.h"
#include "gtools/widgets/binding/GPropertyBinding.h"

// Edits a file name property; the browse button opens a save-file dialog that starts in
// the folder last chosen for the same property name.
class GFileNameEdit : public GNameEditBase
{
    Q_OBJECT

public:
    explicit GFileNameEdit(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

public slots:
    void setValue(const GFileName& name) override;
    void triggerDialog() override;

private:
    QString lastFolderKey() const;

    GPropertyBinding m_binding;
};
