#pragma once

#include "gtools/widgets/binding/GPropertyBinding.h"
#include "gtools/widgets/lineedit/GPluggableValidator.h"

#include <QSize>
#include <QWidget>

class GIntComboBox;
class GPopupIcon;
class QLabel;

// Edits a width and a height as one size property, with preset sizes, limits of 1 to
// 16384, an optional empty value (-1) and a squared mode in which one number stands
// for both. The owner may plug in checks of the whole size.
class GSizeWidget : public QWidget, public GPluggableValidator<QSize>
{
    Q_OBJECT

public:
    explicit GSizeWidget(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

    // The check both fields run on their number.
    bool checkCoordinate(int value, QString* errorMessage);

    GIntComboBox* widthBox() const { return m_widthBox; }
    GIntComboBox* heightBox() const { return m_heightBox; }
    QLabel* widthLabel() const { return m_widthLabel; }
    QLabel* heightLabel() const { return m_heightLabel; }
    GPopupIcon* errorIcon() const { return m_errorIcon; }

public slots:
    void setValue(const QSize& size);
    void coordinateChanged();
    void validate();
    void setError(const QString& text);
    void setError();
    void setWidthError(const QString& text);
    void setWidthError();
    void setHeightError(const QString& text);
    void setHeightError();
    void setWidthEnabled(bool enabled);
    void setHeightEnabled(bool enabled);
    void setWidthVisible(bool visible);
    void setHeightVisible(bool visible);
    void setAllowEmpty(bool allow);
    void setWidth(int width);
    void setHeight(int height);
    void setSquared(bool squared);

signals:
    void sizeChanged(const QSize& size);

private:
    GIntComboBox* createBox();
    bool checkSize(const QSize& size);

    QLabel* m_widthLabel;
    GIntComboBox* m_widthBox;
    QLabel* m_heightLabel;
    GIntComboBox* m_heightBox;
    GPopupIcon* m_errorIcon;
    bool m_allowEmpty = false;
    bool m_squared = false;
    bool m_updating = false;
    GPropertyBinding m_binding;
};
