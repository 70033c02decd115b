#pragma once

#include "gtools/widgets/mainwindow/GMainWindow.h"
#include "packer/results/PackedResult.h"

#include <QPointer>

class GAction;
class GSpinner;
class Global;
class QLabel;
class SpriteTreeView;
class TextureSettings;
class TextureWindow;
class ZoomWidget;

// The document window of one project: the sheet preview with its zoom bar in the
// centre, the settings dock on the left, the sprite tree dock on the right and the
// packing state in the status bar. Each window has its own controller and worker thread.
class MainWindow : public GMainWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE MainWindow();
    ~MainWindow() override;

    bool loadFile(const QString& fileName) override;
    bool saveFile(const QString& fileName) override;

    Global* global() const { return m_global; }
    QString statusText() const;
    QString statusIconName() const { return m_statusIconName; }

    // Waits until the controllers of destroyed windows have stopped their worker threads.
    static void waitForClosedProjects();

public slots:
    bool isModified() const override;
    void startProcessing();
    void endProcessing();
    void textureUpdated(const PackedResult& result);
    void onActivity(int level, const QString& activity);
    void onError(const QString& error);
    void onWarning(const QString& warning);
    void lowMemoryWarning();
    void infoCrashDetected();
    void addSprites();
    void addSpriteFolder();
    void publish();
    void deleteSprites();
    void saveDefaults();
    void imageViewer();

protected:
    void saveCustomWindowSettings(QSettings& settings) override;
    void restoreCustomWindowSettings(QSettings& settings) override;

private:
    void createController();
    void createActions();
    void createMenusAndToolBars();
    QWidget* createCentralWidget();
    void createDocks();
    void createStatusBar();
    void announceCrashWithOpenGL();
    void showStatus(const QString& text, const QString& iconName);
    void startPublishJob();
    GAction* createAction(const QString& iconFile, const QString& text,
                          const QString& statusTip, void (MainWindow::*slot)());

    QLabel* m_statusText;
    QLabel* m_statusIcon;
    QString m_statusIconName;
    Global* m_global = nullptr;
    TextureSettings* m_textureSettings = nullptr;
    TextureWindow* m_textureWindow = nullptr;
    ZoomWidget* m_zoomWidget = nullptr;
    SpriteTreeView* m_spriteTreeView = nullptr;
    GSpinner* m_spinner;

    GAction* m_saveDefaultsAction = nullptr;
    GAction* m_publishAction = nullptr;
    GAction* m_addSpritesAction = nullptr;
    GAction* m_addFolderAction = nullptr;
    GAction* m_deleteAction = nullptr;
    GAction* m_imageViewerAction = nullptr;
    QMenu* m_viewMenu = nullptr;
};
