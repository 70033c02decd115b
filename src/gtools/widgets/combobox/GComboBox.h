#pragma once

#include "gtools/widgets/lineedit/GPluggableValidator.h"

#include <QComboBox>

class GPopupIcon;

// A combo box that checks its edit text and shows a refused text in red with a fading
// error icon. Subclasses check in validate() and hand the accepted value on in
// acceptValue(), which runs only after the box counts as valid again, so that whoever
// listens sees a valid box.
class GComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit GComboBox(QWidget* parent = nullptr);

    // Shows the text as the box's error, or clears the error for an empty text.
    void setError(const QString& text);
    bool isValid() const { return m_valid; }
    QString errorText() const { return m_errorText; }
    GPopupIcon* errorIcon() const { return m_errorIcon; }

public slots:
    virtual void indexChanged(int index);
    virtual void doValidate(const QString& text);

protected:
    // Checks the text; a refusal calls setError with the reason and returns false.
    virtual bool validate(const QString& text);
    // Publishes the value that the last validate() accepted.
    virtual void acceptValue();

    // The common check of the number boxes: a text that is no number, or a number one
    // of the owner's checks refuses, becomes the box's error.
    template<typename T>
    bool checkNumber(bool isNumber, T value, const GPluggableValidator<T>& checks,
                     const QString& notANumber)
    {
        if (!isNumber) {
            setError(notANumber);
            return false;
        }
        QString message;
        if (!checks.validate(value, &message)) {
            setError(message);
            return false;
        }
        return true;
    }

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateTextMargins();

    bool m_valid = true;
    QString m_errorText;
    GPopupIcon* m_errorIcon;
};
