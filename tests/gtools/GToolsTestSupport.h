#pragma once

// Shared by the tool-library tests: document windows that record what the window base
// asks of them, a driver for modal dialogs, and a private set of user folders.

#include "ModalDriver.h"

#include "gtools/widgets/action/GAction.h"
#include "gtools/widgets/mainwindow/GMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

class TestDocumentWindow : public GMainWindow
{
    Q_OBJECT

public:
    explicit TestDocumentWindow(ActionFlags flags = NewAction | OpenAction | SaveAction)
        : GMainWindow(flags)
    {
    }

    bool loadFile(const QString& fileName) override
    {
        loadedFiles.append(fileName);
        loadLog().append(fileName);
        return loadSucceeds && !unreadableFiles().contains(fileName);
    }

    bool saveFile(const QString& fileName) override
    {
        savedFiles.append(fileName);
        if (saveSucceeds)
            modified = false;
        return saveSucceeds;
    }

    bool isModified() const override { return modified; }

    void mainWindowPostInit() override { ++postInitCount; }

    GAction* action(const QString& member) const
    {
        const QList<QPair<QString, GAction*>> members = {
            {"newAction", newAction},           {"openAction", openAction},
            {"saveAction", saveAction},         {"saveAsAction", saveAsAction},
            {"closeAction", closeAction},       {"exitAction", exitAction},
            {"aboutAction", aboutAction},       {"separatorAction", separatorAction},
            {"preferencesAction", preferencesAction}, {"updateCheckAction", updateCheckAction},
            {"feedbackAction", feedbackAction}};
        for (const auto& entry : members) {
            if (entry.first == member)
                return entry.second;
        }
        return nullptr;
    }

    // Every file loaded by any test window of the process, in order.
    static QStringList& loadLog()
    {
        static QStringList log;
        return log;
    }

    // Files whose loading fails in every window.
    static QStringList& unreadableFiles()
    {
        static QStringList files;
        return files;
    }

    bool modified = false;
    bool loadSucceeds = true;
    bool saveSucceeds = true;
    double zoom = 1.0;
    int postInitCount = 0;
    QStringList loadedFiles;
    QStringList savedFiles;

protected:
    void saveCustomWindowSettings(QSettings& settings) override
    {
        settings.setValue(QStringLiteral("zoom"), zoom);
    }
    void restoreCustomWindowSettings(QSettings& settings) override
    {
        zoom = settings.value(QStringLiteral("zoom"), 1.0).toDouble();
    }
};

// Two window classes, as the program has the project window and the image viewer.
class ProjectWindow : public TestDocumentWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE ProjectWindow() = default;
};

class ViewerWindow : public TestDocumentWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE ViewerWindow() = default;
};

// Points the preference store and the runtime folder of this process (and of the
// processes it starts) below root. Call before the application object exists.
inline void isolateUserFolders(const QString& root)
{
    const QString config = root + QStringLiteral("/config");
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(config);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
}

// main() for tests that need the application object of the given class.
#define GTOOLS_APPLICATION_TEST_MAIN(TestObject, ApplicationClass)                            \
    int main(int argc, char** argv)                                                           \
    {                                                                                         \
        QTemporaryDir folders;                                                                \
        isolateUserFolders(folders.path());                                                   \
        ApplicationClass application(argc, argv);                                             \
        application.setQuitOnLastWindowClosed(false);                                         \
        TestObject test;                                                                      \
        return QTest::qExec(&test, argc, argv);                                               \
    }
