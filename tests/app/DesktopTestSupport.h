#pragma once

// Shared by the tests of the settings dock, the AutoSD popup and the publish dialog:
// exporters made up for a test, a recorder in place of the dock's message boxes, and
// widgets found by their object names.

#include "app/panels/NoticeBoxes.h"
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"

#include <QList>
#include <QStringList>

#include <memory>

// The widget of the given kind and object name below parent; the test fails without it.
template<typename Widget>
Widget* child(const QObject* parent, const char* objectName)
{
    Widget* widget = parent->findChild<Widget*>(QString::fromLatin1(objectName));
    if (!widget)
        qFatal("No %s named %s", Widget::staticMetaObject.className(), objectName);
    return widget;
}

// A data format with chosen capabilities; it writes nothing.
class MadeUpExporter : public DataExporter
{
public:
    struct Capabilities
    {
        bool trimming = true;
        bool rotation = true;
        bool libGdx = false;
        bool andEngine = false;
        bool textureSubPath = true;
        bool trimSpriteNames = false;
    };

    MadeUpExporter(const QString& id, const QString& displayName, const QString& extension,
                   const Capabilities& capabilities, const QStringList& aliases = {})
        : DataExporter(id, displayName, displayName, displayName + QStringLiteral(" (*.") + extension + ')', extension)
        , m_capabilities(capabilities)
    {
        m_nameAliases = aliases;
        m_supportsTrimming = capabilities.trimming;
        m_supportsRotation = capabilities.rotation;
        m_hasLibGdxOptions = capabilities.libGdx;
        m_hasAndEngineOptions = capabilities.andEngine;
        m_supportsTextureSubPath = capabilities.textureSubPath;
        m_supportsTrimSpriteNames = capabilities.trimSpriteNames;
    }

    std::unique_ptr<DataExporter> clone() const override
    {
        return std::make_unique<MadeUpExporter>(name(), displayName(), fileExtension(), m_capabilities, nameAliases());
    }
    void write() override {}
    QString defaultFileName() const override { return QStringLiteral("out.") + fileExtension(); }

    // Adds the exporter to the process-wide registry once; later calls change nothing.
    static void registerOnce(const QString& id, const QString& displayName, const QString& extension,
                             const Capabilities& capabilities, const QStringList& aliases = {})
    {
        DataExporterRegistry::instance().registerExporter(
            std::make_unique<MadeUpExporter>(id, displayName, extension, capabilities, aliases));
    }

private:
    Capabilities m_capabilities;
};

// Records every box the dock would show and answers its questions as told.
class RecordedNotices : public NoticeBoxes
{
public:
    struct Notice
    {
        QString kind;
        QString title;
        QString text;
    };

    struct Log
    {
        QList<Notice> shown;
        bool applyAnswer = false;
        bool yesAnswer = false;
        bool tickDontAskAgain = false;

        QStringList titles() const
        {
            QStringList result;
            for (const Notice& notice : shown)
                result.append(notice.title);
            return result;
        }
    };

    explicit RecordedNotices(Log* log)
        : m_log(log)
    {
    }

    void critical(QWidget*, const QString& title, const QString& text) override { record("critical", title, text); }
    void warning(QWidget*, const QString& title, const QString& text) override { record("warning", title, text); }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        record("information", title, text);
    }
    bool askToApply(QWidget*, const QString& title, const QString& text) override
    {
        record("apply", title, text);
        return m_log->applyAnswer;
    }
    bool askWithCheckBox(QWidget*, const QString& title, const QString& text, const QString&,
                         bool* dontAskAgain) override
    {
        record("question", title, text);
        *dontAskAgain = m_log->tickDontAskAgain;
        return m_log->yesAnswer;
    }

private:
    void record(const char* kind, const QString& title, const QString& text)
    {
        m_log->shown.append({QString::fromLatin1(kind), title, text});
    }

    Log* m_log;
};
