#pragma once

#include "GNameEditBase.h"

// A path typed or chosen with a browse button; what the dialog asks for depends on the
// expected kind.
class GPathChooser : public GNameEditBase
{
    Q_OBJECT

public:
    enum Kind { ExistingDirectory = 0, Directory = 1, File = 2, SaveFile = 3 };
    Q_ENUM(Kind)

    explicit GPathChooser(QWidget* parent = nullptr);

    Kind expectedKind() const { return m_kind; }
    void setExpectedKind(Kind kind) { m_kind = kind; }

    QString path() const { return text(); }
    void setPath(const QString& path) { setValue(GFileName(path)); }

public slots:
    void triggerDialog() override;

signals:
    void pathChanged(const QString& path);

private:
    QString askForPath();

    Kind m_kind = File;
};
