#pragma once

#include "GApplicationAddons.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

class GMainWindow;
class GRecentFileProvider;
class QMenu;

// The application object of every program built on the tool library. It decides which
// document window a file opens in, defers opening while a modal dialog is up, keeps the
// application-level actions and the application's recent-file list, and turns any
// exception that escapes event handling into a message box.
class GApplication : public QApplication, public GApplicationAddons
{
    Q_OBJECT

public:
    GApplication(int& argc, char** argv);
    ~GApplication() override;

    static GApplication* instance();

    static void registerDocumentType(const QString& progId, const QString& description,
                                     const QString& extension, const QString& iconFile,
                                     bool openable, bool registerWithShell, bool savable,
                                     const QMetaObject& windowClass);

    void addApplicationLevelAction(QWidget* widget, QAction* action);
    GRecentFileProvider* recentFileProvider() const { return m_recentFileProvider; }

    // Shown in the message about an unhandled exception; none by default.
    static void setSupportMailAddress(const QString& address);
    static QString unhandledExceptionText();

    bool event(QEvent* event) override;
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void activate();

public slots:
    void processQueuedFileOpenRequests();
    void closeAllWindowsAndQuit();
    GMainWindow* newFile(const QString& fileName);
    GMainWindow* newFile();
    void open(GMainWindow* targetWindow);
    void open();
    void openFile(const QString& filename, GMainWindow* targetWindow);
    void openFile(const QString& filename);
    void hardExit();
    virtual void about(QWidget* parent);
    virtual void showPreferences(QWidget* parent);
    virtual void showFeedbackDialog(QWidget* parent);
    virtual void updateCheck(QWidget* parent);
    QMenu* applicationFileMenu();
    void hideApplicationLevelActions();
    void showApplicationLevelActions();
    virtual void delayedInit();
    void recentFileListRefreshed();

private:
    static bool isModalDialogOpen();
    static QList<GMainWindow*> openWindows();
    static GMainWindow* windowShowing(const QString& filename);
    static GMainWindow* unusedWindowFor(const QString& filename);
    GMainWindow* createWindowFor(const QString& filename);
    void reportUnhandledException();

    QStringList m_queuedFileOpenRequests;
    QList<QPair<QPointer<QWidget>, QPointer<QAction>>> m_applicationLevelActions;
    GRecentFileProvider* m_recentFileProvider;
    QMenu* m_applicationFileMenu = nullptr;
};
