#pragma once

#include "gtools/widgets/mainwindow/GMainWindow.h"

class ImagePreview;
class ZoomWidget;

// A document window that shows one texture or image file, so that a published texture
// can be checked without another program. It never holds unsaved changes.
class ImagePreviewWindow : public GMainWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE ImagePreviewWindow();

    bool loadFile(const QString& fileName) override;
    bool saveFile(const QString& fileName) override;

    ImagePreview* preview() const { return m_preview; }
    ZoomWidget* zoomWidget() const { return m_zoomWidget; }

public slots:
    bool isModified() const override;
    // The viewer only writes copies: saving asks for a name, so that the viewed file is
    // never re-encoded in place.
    bool save() override;

protected:
    void saveCustomWindowSettings(QSettings& settings) override;
    void restoreCustomWindowSettings(QSettings& settings) override;

private:
    void createMenus();
    QWidget* createCentralWidget();

    ImagePreview* m_preview;
    ZoomWidget* m_zoomWidget;
};
