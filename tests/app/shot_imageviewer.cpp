// The image viewer on a real window system: a gzip-wrapped PVR texture with transparent
// parts, at twice its size on the checkerboard, with the zoom bar below.
#include "AppTestSupport.h"

#include "app/preview/ZoomWidget.h"
#include "app/viewer/ImagePreview.h"
#include "app/viewer/ImagePreviewWindow.h"
#include "imagelib/ImageLoader.h"

#include <QDirIterator>
#include <QScreen>

class ShotImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void textureAtTwiceItsSize();
};

namespace {

// The sample sprites side by side on a transparent texture, as a published sheet looks.
QImage sampleTexture()
{
    QImage texture(256, 128, QImage::Format_ARGB32);
    texture.fill(Qt::transparent);
    QPainter painter(&texture);
    int x = 4;
    QDirIterator sprites(QStringLiteral(ATLASMITH_SAMPLE_SPRITES), {QStringLiteral("*.png")},
                         QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (sprites.hasNext())
        files.append(sprites.next());
    files.sort();
    for (const QString& file : files) {
        const QImage sprite(file);
        painter.drawImage(x, 4, sprite);
        x += sprite.width() + 4;
    }
    return texture;
}

} // namespace

void ShotImageViewer::textureAtTwiceItsSize()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("sheet.pvr.gz"));
    QVERIFY(QtUniversalImageLoader::ImageLoader::instance()->save(file, QStringLiteral("pvr.gz"),
                                                                   sampleTexture()));
    ImagePreviewWindow window;
    QVERIFY(window.loadFile(file));
    window.setCurrentFile(file);
    window.move(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit window.zoomWidget()->zoomScaleChanged(2.0);
    window.zoomWidget()->setZoom(2.0);
    QCOMPARE(window.preview()->scale(), 2.0);

    QTest::qWait(300);
    const QRect area = window.frameGeometry();
    const QPixmap shot =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QDir().mkpath(QStringLiteral(ATLASMITH_SCREENSHOT_DIR));
    QVERIFY(shot.save(QStringLiteral(ATLASMITH_SCREENSHOT_DIR "/imageviewer-pvr.png")));
}

ATLASMITH_APP_TEST_MAIN(ShotImageViewer)
#include "shot_imageviewer.moc"
