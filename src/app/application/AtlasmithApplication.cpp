#include "AtlasmithApplication.h"

#include <QIcon>
#include <QMessageBox>

AtlasmithApplication::AtlasmithApplication(int& argc, char** argv)
    : GApplication(argc, argv)
{
    initResources();
    initDde();
    setWindowIcon(QIcon(QStringLiteral(":/resources/Icon.png")));
}

AtlasmithApplication* AtlasmithApplication::instance()
{
    return qobject_cast<AtlasmithApplication*>(QCoreApplication::instance());
}

void AtlasmithApplication::initResources()
{
    Q_INIT_RESOURCE(atlasmith);
}

void AtlasmithApplication::about(QWidget* parent)
{
    const QString product = QStringLiteral("Atlasmith");
    const QString text =
        tr("<p><b>%1 %2</b></p>"
           "<p><small>Corona SDK is a trademark of its owner.</small><br/>"
           "<small>Icons and pictures drawn for %1.</small></p>")
            .arg(product, applicationVersion());
    QMessageBox::about(parent, tr("About %1").arg(product), text);
}
