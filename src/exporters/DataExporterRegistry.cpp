/*
 * Keeps one prototype exporter per format and hands out clones for writing. The built-in formats
 * are added when instance() first runs; loadExporterDirectories() then adds template formats from
 * the program's folder and a custom one. Lookups take the read lock and registration takes the
 * write lock.
 */
#include "DataExporterRegistry.h"

#include "DataExporter.h"
#include "settings/core/Error.h"
#include "settings/core/GlobalSettings.h"
#include "exporters/template/DataExporterGeneric.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <algorithm>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(exporterScanLog, "atlasmith.exporterscan", QtWarningMsg)
}

DataExporterRegistry& DataExporterRegistry::instance()
{
    static DataExporterRegistry registry;
    return registry;
}

DataExporterRegistry::DataExporterRegistry()
{
    registerBuiltInExporters();
}

// The returned pointer stays valid after the lock is released: exporters are never removed, and a
// growing vector moves the unique_ptrs, not the exporters they own.
const DataExporter* DataExporterRegistry::exporter(const QString& name) const
{
    QReadLocker lock(&m_lock);
    for (const auto& exporter : m_exporters) {
        if (exporter->answersTo(name))
            return exporter.get();
    }
    return nullptr;
}

QStringList DataExporterRegistry::exporterIds() const
{
    QReadLocker lock(&m_lock);
    QStringList ids;
    for (const auto& exporter : m_exporters)
        ids.append(exporter->name());
    return ids;
}

QList<const DataExporter*> DataExporterRegistry::sortedForDisplay() const
{
    // The lock covers only the copying of the pointers; the sort works on the copy. Display names
    // that differ only in case keep their registration order.
    QList<const DataExporter*> sorted;
    {
        QReadLocker lock(&m_lock);
        for (const auto& exporter : m_exporters)
            sorted.append(exporter.get());
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const DataExporter* a, const DataExporter* b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

bool DataExporterRegistry::registerExporter(std::unique_ptr<DataExporter> exporter)
{
    if (!exporter)
        return false;
    // One write lock spans check and insertion, so two threads cannot both add the same
    // identifier. A refused exporter is destroyed on return.
    QWriteLocker lock(&m_lock);
    for (const auto& existing : m_exporters) {
        if (existing->answersTo(exporter->name()))
            return false;
    }
    m_exporters.push_back(std::move(exporter));
    return true;
}

bool DataExporterRegistry::find(const QString& idOrAlias, DataFormatCapabilities* capabilities) const
{
    const DataExporter* found = exporter(idOrAlias);
    if (!found)
        return false;
    // Callers may pass null to ask only whether the format exists. For an unknown format the
    // structure stays untouched.
    if (capabilities) {
        capabilities->supportsTrimming = found->supportsTrimming();
        capabilities->supportsRotation = found->supportsRotation();
        capabilities->supportsNPOT = found->supportsNPOT();
        capabilities->rotationDirection = int(found->rotationDirection());
    }
    return true;
}

std::unique_ptr<DataExporter> DataExporterRegistry::createWriter(const QString& name) const
{
    const DataExporter* prototype = exporter(name);
    return prototype ? prototype->clone() : nullptr;
}

void DataExporterRegistry::installAsDataFormatCatalog()
{
    DataFormatCatalog::install(&instance());
}

int DataExporterRegistry::scanDirectory(const QDir& directory, const ScanReport& report)
{
    qCDebug(exporterScanLog) << "Scanning for exporters in" << directory.absolutePath();
    const auto tell = [&report](ScanSeverity severity, const QString& message) {
        if (report)
            report(severity, message);
    };
    // Counts accepted exporters only: of three folders, one failing to load and one with a taken
    // name, the result is 1 and two reports are made.
    int added = 0;
    // Sorted, so that which of two folders with the same format name wins does not depend on the
    // file system's order.
    const QFileInfoList entries = directory.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        try {
            auto exporter = std::make_unique<DataExporterGeneric>(entry.absoluteFilePath());
            // Copied before the move, because a refused exporter is gone by the time the warning
            // needs its name.
            const QString name = exporter->name();
            if (registerExporter(std::move(exporter)))
                ++added;
            else
                tell(ScanSeverity::Warning, QStringLiteral("Exporter %1 is skipped: the format name \"%2\" is taken by another exporter")
                                                .arg(entry.absoluteFilePath(), name));
        } catch (const Error& error) {
            tell(ScanSeverity::Error, error.message);
        }
    }
    return added;
}

void DataExporterRegistry::loadExporterDirectories(const ScanReport& report)
{
    const QDir programExporters(QCoreApplication::applicationDirPath() + QStringLiteral("/exporters"));
    instance().scanDirectory(programExporters, report);
    const QString customPath = GlobalSettings().value(QStringLiteral("customExporterPath")).toString();
    // The program's folder is scanned first, so its formats win over custom ones. Comparing
    // canonical paths resolves links and "..", which keeps the same folder from being scanned
    // twice and its formats from being reported as taken.
    if (!customPath.isEmpty() && QDir(customPath).canonicalPath() != programExporters.canonicalPath())
        instance().scanDirectory(QDir(customPath), report);
}
