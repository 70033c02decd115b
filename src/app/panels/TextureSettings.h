#pragma once

#include "settings/model/AlgorithmSettings.h"
#include "settings/model/SettingsBase.h"
#include "settings/serializable/GFileName.h"

#include <QDockWidget>
#include <QList>
#include <QRgb>

#include <memory>

class AutoSDSettingsPopup;
class DataExporter;
class NoticeBoxes;
class QGridLayout;
class QLabel;
class Settings;

namespace Ui {
class AdvancedSettings;
class GeometrySettings;
class LayoutSettings;
class OutputSettings;
}

// The settings dock of a main window: every project setting but the sprite list, in
// four folding boxes ("Output", "Geometry", "Layout", "Advanced"). Each field shows a
// property of the window's project and writes edits back through the property's
// setter. The dock keeps the fields in line with the chosen formats: it shows only the
// options they use, forces what a format requires, marks impossible combinations and
// warns about combinations a framework handles badly.
class TextureSettings : public QDockWidget
{
    Q_OBJECT

public:
    explicit TextureSettings(QWidget* parent = nullptr);
    ~TextureSettings() override;

    Settings* settings() const { return m_settings; }

    // Open the file dialog of the data file or texture file field.
    void chooseDataFileName();
    void chooseTextureFileName();
    // Before a publish: asks for the data file and the texture file while their names
    // are empty. False when one of them is still missing afterwards.
    bool askForMissingOutputNames();

    // The checks plugged into the fields; each returns false with a text for the user.
    bool alwaysValidSize(QSize size, QString* error);
    bool validateFixedSize(QSize size, QString* error);
    bool validateTextureFileName(QString name, QString* error);
    bool validateMainExtension(QString name, QString* error);
    bool validateScale(double value, QString* error);

    // Replaces the message boxes, for tests; the dock owns them.
    void setNoticeBoxes(std::unique_ptr<NoticeBoxes> notices);

    AutoSDSettingsPopup* autoSDPopup() const { return m_autoSDPopup; }
    Ui::OutputSettings* outputForm() const { return m_output; }
    Ui::GeometrySettings* geometryForm() const { return m_geometry; }
    Ui::LayoutSettings* layoutForm() const { return m_layout; }
    Ui::AdvancedSettings* advancedForm() const { return m_advanced; }
    QList<QLabel*> formLabels() const { return m_labels; }

signals:
    void changeBackgroundColor(QRgb color);

public slots:
    // Binds every field to the project; called for each new project of the window.
    void setSettings(Settings* settings);

    void updateTextureFeatures();
    void updateExporterFeatures(const QString& exporterName);
    void onTextureFormatChanged(SettingsBase::TextureFormat format);
    void onDataFormatChanged(const QString& exporterName);
    // The notices for Unity, cocos2d and Corona; also run before every publish.
    void checkSpecialInfo();
    void algorithmChanged(AlgorithmSettings::AlgorithmId algorithm);
    void forceSquared(bool squared);
    void fixedSizeChanged(const QSize& size);
    void textureTooSmall(bool tooSmall);
    void onPngOptimizationLevelChanged(uint level);
    void on_autoSDSettings_clicked();

    void dataFileNameChanged(const GFileName& name);
    void populateDataName(const GFileName& chosen);
    void populateTextureName(const GFileName& chosen);
    void populateJavaName(const GFileName& chosen);

    void updateColorButton(const QColor& color);
    void currentColorChanged(const QColor& color);

private:
    void collectLabels(const QGridLayout* grid);
    void alignLabels();
    void fillComboBoxes();
    void addValidators();
    void connectWidgets();
    void upgradeDeprecatedDataFormat();
    void bindOptionFields();
    void bindSizeFields();
    void bindFileAndFormatFields();
    void bindScaleFields();
    void bindAlgorithmAndFormatOptions();
    void showBackgroundColor(uint color);
    void runSpecialChecks(bool reportMissingExporter);
    void pixelFormatChanged();
    const DataExporter* currentExporter() const;

    AutoSDSettingsPopup* m_autoSDPopup;
    Ui::AdvancedSettings* m_advanced;
    Ui::OutputSettings* m_output;
    Ui::LayoutSettings* m_layout;
    Ui::GeometrySettings* m_geometry;
    QList<QLabel*> m_labels;
    Settings* m_settings = nullptr;
    std::unique_ptr<NoticeBoxes> m_notices;
    // Set while setSettings binds a project: the notices wait until all is bound, and
    // showing the project's names fills in no other names.
    bool m_binding = false;
    // Set while the data format is stored by its id, which calls onDataFormatChanged again.
    bool m_selectingDataFormat = false;
    // Set while the project announces a new pixel format.
    bool m_changingPixelFormat = false;
};
