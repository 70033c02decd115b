#pragma once

#include "GBaseValidatingLineEdit.h"

class GPopupIcon;

// A validating line edit that shows a refused text with a fading error icon at its
// right end; hovering the icon shows the message.
class GValidatingLineEdit : public GBaseValidatingLineEdit
{
    Q_OBJECT

public:
    explicit GValidatingLineEdit(QWidget* parent = nullptr);

    GPopupIcon* errorIcon() const { return m_errorIcon; }

public slots:
    void toggleIcon();

protected:
    void slotChanged(const QString& text) override;
    void resizeEvent(QResizeEvent* event) override;

    // Shows a failure that is not the text's fault, such as a setter refusing it, until
    // the next text change.
    void showFailure(const QString& message);

private:
    void showState(bool valid, const QString& message);
    void updateMargins(bool valid);
    void placeIcon();

    GPopupIcon* m_errorIcon;
};
