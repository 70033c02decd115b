#pragma once

#include <QLineEdit>

// A line edit that checks its text on every change: a subclass says in validate()
// whether a text is acceptable and why not; the result and message of the last check
// are kept, and validChanged() tells when the validity flips.
class GBaseValidatingLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit GBaseValidatingLineEdit(QWidget* parent = nullptr);

    bool isValid() const { return m_valid; }
    QString errorMessage() const { return m_errorMessage; }

public slots:
    // Runs the text-change handling again on the current text.
    void triggerChanged();

signals:
    void validChanged();

protected:
    virtual bool validate(const QString& value, QString* errorMessage) const = 0;

protected slots:
    virtual void slotChanged(const QString& text);

private:
    bool m_valid = true;
    QString m_errorMessage;
};
