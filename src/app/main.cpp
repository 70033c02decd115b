#include "Version.h"
#include "AlgorithmRegistry.h"
#include "DataExporterRegistry.h"
#include "gtools/lib/serializable/GSerializableFactory.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
    QCoreApplication::setOrganizationName(QStringLiteral("Atlasmith"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ATLASMITH_VERSION));
    registerSettingsClasses();
    DataExporterRegistry::installAsDataFormatCatalog();
    AlgorithmRegistry::installAsAlgorithmCatalog();

    QTextStream out(stdout);
    out << "Atlasmith " << ATLASMITH_VERSION << "\n";
    out << "Settings classes: " << GSerializableFactory::instance().classNames().join(QStringLiteral(", ")) << "\n";
    return 0;
}
