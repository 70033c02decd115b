#pragma once

#include "settings/serializable/GFileName.h"

#include <QWidget>

class GLineEdit;
class QToolButton;

// A file or folder name typed into a line edit or chosen with a browse button ("...");
// subclasses open the dialog that fits what they edit.
class GNameEditBase : public QWidget
{
    Q_OBJECT

public:
    QString text() const;
    GLineEdit* lineEdit() const { return m_lineEdit; }
    QToolButton* browseButton() const { return m_browseButton; }
    QString dialogTitle() const { return m_dialogTitle; }
    QString dialogFileTypes() const { return m_dialogFileTypes; }

public slots:
    virtual void setValue(const GFileName& name);
    void stringChanged(const QString& text);
    virtual void triggerDialog() = 0;
    void setDialogTitle(const QString& title);
    void setDialogFileTypes(const QString& fileTypes);
    void setError(const QString& text);
    void revalidate();

signals:
    void nameChanged(const GFileName& name);

protected:
    explicit GNameEditBase(QWidget* parent);

    // The line edit's text made absolute, or an empty text.
    QString absoluteStart() const;

private:
    GLineEdit* m_lineEdit;
    QToolButton* m_browseButton;
    QString m_dialogTitle;
    QString m_dialogFileTypes;
};
