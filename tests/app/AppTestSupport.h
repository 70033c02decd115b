#pragma once

// Shared by the desktop program's tests: an isolated preference store, the engine's
// services registered as at start-up, sprite files made on the fly, a worker that can be
// held, and a controller set up as a main window sets it up.
#include "app/application/AtlasmithApplication.h"
#include "app/controller/Global.h"
#include "app/tree/TreeModel.h"
#include "app/window/DesktopProgram.h"
#include "exporters/DataExporterRegistry.h"
#include "gtools/widgets/mainwindow/GMainWindow.h"
#include "jobs/Atlasmith.h"
#include "jobs/PackerJob.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "packer/results/PackedResult.h"
#include "packer/tree/SpriteTreeNode.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

inline void isolatePreferences(const QString& root)
{
    const QString config = root + QStringLiteral("/config");
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(config);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
}

// The value types and registries the program sets up at its start.
inline void registerEngineServices()
{
    DesktopProgram::registerEngineServices();
}

// main() with the program's application object, its own preferences and the engine.
#define ATLASMITH_APP_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char** argv)                                                           \
    {                                                                                         \
        QTemporaryDir folders;                                                                \
        isolatePreferences(folders.path());                                                   \
        AtlasmithApplication application(argc, argv);                                         \
        application.setQuitOnLastWindowClosed(false);                                         \
        registerEngineServices();                                                             \
        TestObject test;                                                                      \
        return QTest::qExec(&test, argc, argv);                                               \
    }

// A sprite file of one colour with a darker frame, so that trimming keeps its size.
inline QString makeSprite(const QString& path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(colour.darker());
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.end();
    image.save(path, "PNG");
    return path;
}

// A controller with its settings, job queue and tree model, installed in the order in
// which a main window installs them.
inline Global* createController(Settings* settings)
{
    auto* global = new Global;
    global->setSettings(settings);
    global->setAtlasmith(new Atlasmith);
    global->setTreeModel(new TreeModel(settings));
    return global;
}

// Shuts the controller down as a closing window does and waits until it is gone.
inline bool shutDownController(Global* global)
{
    QSignalSpy destroyed(global, &QObject::destroyed);
    global->setTreeModel(nullptr);
    global->onShutDown();
    return destroyed.wait(20000) || destroyed.count() == 1;
}

// Holds the controller's worker thread until release(), so that jobs queue up behind it.
class WorkerHold
{
public:
    explicit WorkerHold(Global* global)
    {
        QMetaObject::invokeMethod(global->atlasmith(), [this] { m_gate.acquire(); },
                                  Qt::QueuedConnection);
    }
    ~WorkerHold() { release(); }

    void release()
    {
        if (!m_released)
            m_gate.release();
        m_released = true;
    }

private:
    QSemaphore m_gate;
    bool m_released = false;
};

// A document window that only records which files it was asked to load.
class RecordingWindow : public GMainWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE RecordingWindow()
        : GMainWindow(ActionFlags())
    {
    }

    bool loadFile(const QString& fileName) override
    {
        loadLog().append(fileName);
        return true;
    }
    bool saveFile(const QString&) override { return true; }
    bool isModified() const override { return false; }
    void saveCustomWindowSettings(QSettings&) override {}
    void restoreCustomWindowSettings(QSettings&) override {}

    static QStringList& loadLog()
    {
        static QStringList log;
        return log;
    }
};
