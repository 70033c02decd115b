/*
 * Puts the image view and a zoom bar into a document window and fills in the load, save and
 * settings functions of its base class. Zoom runs both ways: the bar sets the view's scale, and
 * the view reports pinches and its fitting zoom back to the bar. A failed load or save is shown in
 * a message box and returned as false.
 */
#include "ImagePreviewWindow.h"
#include "ImagePreview.h"

#include "app/preview/ZoomWidget.h"
#include "gtools/widgets/action/GAction.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const char* const ZoomKey = "zoom";
}

ImagePreviewWindow::ImagePreviewWindow()
    : GMainWindow(OpenAction | SaveAction)
    , m_preview(new ImagePreview)
    , m_zoomWidget(new ZoomWidget(nullptr))
{
    createMenus();
    setCentralWidget(createCentralWidget());
    setUnifiedTitleAndToolBarOnMac(true);
    setWindowFilePath(QString());
    resize(800, 600);
    statusBar()->addPermanentWidget(new QLabel);
}

void ImagePreviewWindow::createMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(openAction);
    createRecentFileMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(closeAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);

    QToolBar* fileToolBar = addToolBar(tr("File"));
    // QMainWindow's saveState() and restoreState() know a tool bar by this name, so it must not
    // change with the language as the title does.
    fileToolBar->setObjectName(QStringLiteral("fileToolBar"));
    fileToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    fileToolBar->addAction(openAction);
    fileToolBar->addAction(saveAction);
}

QWidget* ImagePreviewWindow::createCentralWidget()
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both widgets were created without a parent; the layout makes them children of the central
    // widget, which then owns them.
    layout->addWidget(m_preview);
    layout->addWidget(m_zoomWidget);
    connect(m_zoomWidget, &ZoomWidget::zoomScaleChanged, m_preview, &ImagePreview::zoomTo);
    connect(m_preview, &ImagePreview::scaleFactorChanged, m_zoomWidget, &ZoomWidget::setZoom);
    connect(m_preview, &ImagePreview::scaleFitFactorChanged, m_zoomWidget,
            &ZoomWidget::setZoomFit);
    return central;
}

bool ImagePreviewWindow::loadFile(const QString& fileName)
{
    if (m_preview->loadImage(fileName))
        return true;
    QMessageBox::warning(this, tr("Atlasmith"),
                         tr("Can't show %1: the file is missing or is no image that "
                            "Atlasmith can read.")
                             .arg(QDir::toNativeSeparators(fileName)));
    return false;
}

bool ImagePreviewWindow::saveFile(const QString& fileName)
{
    QString reason;
    // saveImage() fills in the reason before it returns false, so the box below can name the
    // cause.
    if (m_preview->saveImage(fileName, &reason))
        return true;
    QMessageBox::warning(this, tr("Atlasmith"),
                         tr("Can't save %1: %2").arg(QDir::toNativeSeparators(fileName), reason));
    return false;
}

bool ImagePreviewWindow::isModified() const
{
    return false;
}

bool ImagePreviewWindow::save()
{
    return saveAs();
}

void ImagePreviewWindow::saveCustomWindowSettings(QSettings& settings)
{
    settings.setValue(QLatin1String(ZoomKey), m_preview->scale());
}

void ImagePreviewWindow::restoreCustomWindowSettings(QSettings& settings)
{
    const double zoom = settings.value(QLatin1String(ZoomKey), 1.0).toDouble();
    // zoomTo() sends no signal, so the bar has to be told separately. Without a stored value both
    // start at 1.0.
    m_preview->zoomTo(zoom);
    m_zoomWidget->setZoom(zoom);
}
