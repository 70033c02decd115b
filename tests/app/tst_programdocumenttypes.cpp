// Which window opens which file: projects in a main window, textures and images in the
// image viewer; formats the program can only write are not offered for opening.
#include "AppTestSupport.h"
#include "app/viewer/ImagePreview.h"
#include "app/viewer/ImagePreviewWindow.h"
#include "app/window/MainWindow.h"
#include "app/window/ProgramDocumentTypes.h"
#include "gtools/application/GDocumentType.h"
#include "imagelib/ImageLoader.h"
#include "settings/core/GSettings.h"

using QtUniversalImageLoader::ImageLoader;
using QtUniversalImageLoader::ImageLoaderPlugin;

// The types are registered once in initTestCase() and serve every test after it. The lookup tests
// only ask the registry; two tests open real windows, which cleanupTestCase() sees to the end.
class TestProgramDocumentTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newWindowIsAProjectWindow();
    void typeOfFile_data();
    void typeOfFile();
    void writeOnlyFormatsAreNotOffered();
    void gzipPvrOpensTheViewer();
    void cleanupTestCase();

private:
    QTemporaryDir m_folder;
};

void TestProgramDocumentTypes::initTestCase()
{
    QVERIFY(m_folder.isValid());
    GSettings().setValue("commandlineToolPath", "ok"); // no start-up wizard in the way
    ProgramDocumentTypes::registerAll();
    ProgramDocumentTypes::registerAll(); // once per process, however often it is asked
    // Adds a bool per registered type, so it counts those with the project extension. A second
    // registration that took effect would make it 2.
    int projectTypes = 0;
    for (const GDocumentType* type : GDocumentType::registry())
        projectTypes += type->extension == ".ams";
    QCOMPARE(projectTypes, 1);
}

void TestProgramDocumentTypes::newWindowIsAProjectWindow()
{
    // The default type is the one newFile() is expected to act on below, so its identity is
    // checked before a window is opened.
    const GDocumentType* first = GDocumentType::defaultType();
    QVERIFY(first);
    QCOMPARE(first->progId, "Atlasmith.SpriteSheet");
    QCOMPARE(first->description, "Atlasmith Sprite Sheet");
    QVERIFY(first->openable && first->savable);

    GMainWindow* window = GApplication::instance()->newFile();
    QVERIFY(qobject_cast<MainWindow*>(window));
    QVERIFY(window->isVisible());
    // The window is only closed here; its deferred deletion is run in cleanupTestCase().
    window->close();
}

void TestProgramDocumentTypes::typeOfFile_data()
{
    // None of these files is created. The type has to follow from the name alone, with or without
    // a folder and whatever the case of the extension.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("window");
    QTest::newRow("project") << "/games/level.ams" << "Atlasmith.SpriteSheet"
                             << "Atlasmith Sprite Sheet" << "MainWindow";
    QTest::newRow("project in capitals") << "LEVEL.AMS" << "Atlasmith.SpriteSheet"
                                         << "Atlasmith Sprite Sheet" << "MainWindow";
    QTest::newRow("pvr") << "sheet.pvr" << "Atlasmith.PVR" << "PVR texture"
                         << "ImagePreviewWindow";
    // The double extension has to win over its last part. Both compressed kinds share the progId
    // of plain PVR and differ in the description.
    QTest::newRow("zlib pvr") << "sheet.pvr.ccz" << "Atlasmith.PVR"
                              << "PVR texture (zlib compressed)" << "ImagePreviewWindow";
    QTest::newRow("gzip pvr") << "sheet.pvr.gz" << "Atlasmith.PVR"
                              << "PVR texture (gzip compressed)" << "ImagePreviewWindow";
    QTest::newRow("tga") << "sprite.tga" << "Atlasmith.TGA" << "" << "ImagePreviewWindow";
    QTest::newRow("png") << "sprite.png" << "Atlasmith.PNG" << "" << "ImagePreviewWindow";
}

void TestProgramDocumentTypes::typeOfFile()
{
    QFETCH(QString, file);
    QFETCH(QString, progId);
    QFETCH(QString, description);
    QFETCH(QString, window);
    const GDocumentType* type = GDocumentType::typeForFile(file);
    QVERIFY(type);
    QCOMPARE(type->progId, progId);
    // Rows without a description, such as tga and png, leave it unchecked.
    if (!description.isEmpty())
        QCOMPARE(type->description, description);
    // The class is compared by name, so no window has to be opened to learn which one it would be.
    QCOMPARE(type->windowClassName(), window);
}

void TestProgramDocumentTypes::writeOnlyFormatsAreNotOffered()
{
    const QString openFilter = GDocumentType::openFilter();
    int writeOnlyFormats = 0;
    for (const ImageLoaderPlugin* plugin : ImageLoader::instance()->plugins()) {
        if (plugin->canRead())
            continue;
        const QtUniversalImageLoader::ImageFormats formats = plugin->formats();
        for (auto format = formats.cbegin(); format != formats.cend(); ++format) {
            ++writeOnlyFormats;
            // The map goes from extension to description, so a format "abc" described as "Some
            // image" gives "Some image (*.abc)". The whole entry is searched for, because another
            // plugin may well read the same extension, as with png.
            const QString entry = QStringLiteral("%1 (*.%2)").arg(format.value(), format.key());
            QVERIFY2(!openFilter.contains(entry), qPrintable(entry));
        }
    }
    // Without this the loop could pass by finding no write-only plugin at all.
    QVERIFY(writeOnlyFormats > 0); // the PNG optimiser only writes
    QVERIFY(openFilter.contains("*.pvr.gz"));
    // The combined entry comes first and starts with the project extension.
    QVERIFY(openFilter.startsWith("All known types (*.ams "));
}

void TestProgramDocumentTypes::gzipPvrOpensTheViewer()
{
    // Unequal sides, and a width that is no power of two: swapped sides, or a width rounded up to
    // 32, would show in the size check below.
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    const QString texture = m_folder.filePath("sheet.pvr.gz");
    QVERIFY(ImageLoader::instance()->save(texture, "pvr.gz", image));

    GApplication::instance()->openFile(texture);
    ImagePreviewWindow* viewer = nullptr;
    // The viewer is picked out of all top-level windows by its file name, because viewers for
    // other files may be open too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<ImagePreviewWindow*>(widget);
        if (window && window->currentFileName() == texture)
            viewer = window;
    }
    QVERIFY(viewer);
    QCOMPARE(viewer->preview()->image().size(), QSize(24, 16));
    viewer->close();
}

void TestProgramDocumentTypes::cleanupTestCase()
{
    // The closed windows wait for their deletion, their controllers for their threads.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This comes after the deletions because the controllers are left to finish once their windows
    // are gone; destroyWindow() in the project window tests keeps the same order.
    MainWindow::waitForClosedProjects();
}

ATLASMITH_APP_TEST_MAIN(TestProgramDocumentTypes)
#include "tst_programdocumenttypes.moc"
