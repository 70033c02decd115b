#pragma once

#include <QList>
#include <QWidget>

class GDoubleSpinBox;
class GSlider;
class QToolButton;

// The zoom bar under a sheet view: a number field, a slider and four buttons sharing one
// zoom value, stepping through a fixed list of zoom levels.
class ZoomWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomWidget(QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    double fitZoom() const { return m_fitZoom; }

    static constexpr double MinimumZoom = 0.1;
    static constexpr double MaximumZoom = 50.0;

signals:
    void zoomScaleChanged(double zoomValue);

public slots:
    void setZoom(double zoomValue);
    void setZoomFit(double zoomValue);
    void on_zoomOut_clicked();
    void on_zoomIn_clicked();
    void on_zoom100_clicked();
    void on_zoomValue_valueChanged(double value);
    void on_zoomSlider_sliderMoved(int position);
    void on_zoomFit_clicked();

private:
    void setupUi();
    QToolButton* addButton(const char* objectName, const QString& icon, const QString& text);
    void showZoom(double zoomValue);
    void applyZoom(double zoomValue);
    double sliderZoom() const;

    GDoubleSpinBox* m_zoomValue = nullptr;
    GSlider* m_zoomSlider = nullptr;
    QList<double> m_zoomSteps;
    double m_zoom = 1.0;
    double m_fitZoom = 1.0;
    bool m_updating = false;
};
