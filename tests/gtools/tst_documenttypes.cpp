// Document types: which type a file name belongs to, the dialog filters, and the
// window each type creates.
#include "GToolsTestSupport.h"
#include "gtools/application/GApplication.h"
#include "gtools/application/GDocumentType.h"

#include <QtTest>

#include <memory>

// Fills the document type registry once with six types for two window classes and checks the
// lookups that rest on it. Registration order carries meaning: it decides the default type, the
// winner among equal extensions and the order of the filter entries. The tests share this registry
// and do not add to it, so a type added in initTestCase() changes the expected count and filter
// texts further down. The class here is a plain QObject that serves as a counterexample for window
// creation.
class NotAWindow : public QObject
{
    Q_OBJECT

public:
    // Invokable, so the meta-object could create it; what rules the class out is that it is no
    // window.
    Q_INVOKABLE NotAWindow() = default;
};

class TestDocumentTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeForFile_data();
    void typeForFile();
    void defaultTypeIsTheFirstRegistered();
    void openFilterListsOpenableTypes();
    void saveFilterListsOwnSavableTypes();
    void filterTextOfNoTypes();
    void createWindowMakesTheTypesClass();
    void acceptsFileComparesWindowClass();
};

void TestDocumentTypes::initTestCase()
{
    const QMetaObject& project = ProjectWindow::staticMetaObject;
    const QMetaObject& viewer = ViewerWindow::staticMetaObject;
    // Stays first, because defaultTypeIsTheFirstRegistered() expects this type.
    GApplication::registerDocumentType("Test.Sheet", "Sprite Sheet", ".ams", "doc.ico", true,
                                       true, true, project);
    GApplication::registerDocumentType("Test.PVR", "PVR (zlib)", ".pvr.ccz", "", true, true,
                                       true, viewer);
    // Repeats the progId of the type before it; both remain as separate entries.
    GApplication::registerDocumentType("Test.PVR", "PVR", ".pvr", "", true, true, true, viewer);
    GApplication::registerDocumentType("Test.PNG", "PNG image", ".png", "", true, true, true,
                                       viewer);
    // Written but not read: absent from the open filter, still decides the window.
    GApplication::registerDocumentType("Test.ICO", "Icon", ".ico", "", false, true, true,
                                       viewer);
    // The same extension once more for the other class, not savable there.
    GApplication::registerDocumentType("Test.PNG2", "PNG export", ".png", "", true, false,
                                       false, project);
}

void TestDocumentTypes::typeForFile_data()
{
    QTest::addColumn<QString>("fileName");
    // An empty extension stands for a file that belongs to no type.
    QTest::addColumn<QString>("extension");

    QTest::newRow("lower case") << "sheet.ams" << ".ams";
    QTest::newRow("upper case") << "SHEET.AMS" << ".ams";
    QTest::newRow("mixed case") << "/work/sheet.Ams" << ".ams";
    // The name ends in ".pvr.ccz" and merely contains ".pvr", so the short type must not claim it.
    QTest::newRow("two dots") << "x.pvr.ccz" << ".pvr.ccz";
    QTest::newRow("shorter of two") << "x.pvr" << ".pvr";
    QTest::newRow("extension in the middle") << "a.png.txt" << "";
    // The folder's ".png" is not at the end of the path and so does not count.
    QTest::newRow("folder part plays no role") << "/data.png/sheet.ams" << ".ams";
    QTest::newRow("not openable") << "app.ico" << ".ico";
    QTest::newRow("first of two registrations") << "a.png" << ".png";
    QTest::newRow("no extension") << "README" << "";
}

void TestDocumentTypes::typeForFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    GDocumentType* type = GDocumentType::typeForFile(fileName);
    // A null type becomes an empty string, which QCOMPARE treats as equal to the "" of the rows
    // without a type.
    QCOMPARE(type ? type->extension : QString(), extension);
    // Two types share ".png", so the extension alone cannot show which was found. The viewer's was
    // registered first. The pointer is not null here, as the comparison above would have failed.
    if (extension == ".png")
        QCOMPARE(type->windowClassName(), QStringLiteral("ViewerWindow"));
}

void TestDocumentTypes::defaultTypeIsTheFirstRegistered()
{
    QCOMPARE(GDocumentType::defaultType()->progId, QStringLiteral("Test.Sheet"));
    // Neither the repeated progId nor the repeated extension replaces an earlier entry.
    QCOMPARE(GDocumentType::registry().size(), 6);
}

void TestDocumentTypes::openFilterListsOpenableTypes()
{
    // "*.png" appears twice because both registrations are openable and duplicates are not merged.
    // The icon type is missing, as it cannot be opened.
    QCOMPARE(GDocumentType::openFilter(),
             QStringLiteral("All known types (*.ams *.pvr.ccz *.pvr *.png *.png);;"
                            "Sprite Sheet (*.ams);;PVR (zlib) (*.pvr.ccz);;PVR (*.pvr);;"
                            "PNG image (*.png);;PNG export (*.png)"));
}

void TestDocumentTypes::saveFilterListsOwnSavableTypes()
{
    ProjectWindow project;
    ViewerWindow viewer;
    // "PNG export" belongs to this window class too, but is left out because it is not savable.
    QCOMPARE(GDocumentType::saveFilter(&project),
             QStringLiteral("All known types (*.ams);;Sprite Sheet (*.ams)"));
    // The icon type is listed although it cannot be opened: saving and opening are judged
    // separately.
    QCOMPARE(GDocumentType::saveFilter(&viewer),
             QStringLiteral("All known types (*.pvr.ccz *.pvr *.png *.ico);;PVR (zlib) (*.pvr.ccz);;"
                            "PVR (*.pvr);;PNG image (*.png);;Icon (*.ico)"));
}

void TestDocumentTypes::filterTextOfNoTypes()
{
    // An empty list still gives the collective entry, with nothing in the brackets and no ";;"
    // after it.
    QCOMPARE(GDocumentType::filterText({}), QStringLiteral("All known types ()"));
}

void TestDocumentTypes::createWindowMakesTheTypesClass()
{
    // The caller owns the new window, hence the unique_ptr.
    std::unique_ptr<GMainWindow> window(GDocumentType::typeForFile("x.pvr")->createWindow());
    QVERIFY(qobject_cast<ViewerWindow*>(window.get()));
    // Creating does not show the window; that is left to the caller.
    QVERIFY(!window->isVisible());

    // A class that is no document window gives no window.
    GDocumentType notAWindow("X", "X", ".x", "", true, true, NotAWindow::staticMetaObject);
    QVERIFY(!notAWindow.createWindow());
}

void TestDocumentTypes::acceptsFileComparesWindowClass()
{
    ProjectWindow project;
    ViewerWindow viewer;
    // The upper-case extension is matched like the lower-case one.
    QVERIFY(project.acceptsFile("/a/b.AMS"));
    QVERIFY(!viewer.acceptsFile("/a/b.ams"));
    // Accepting a file goes by the window class of its type, even where the type is not openable.
    QVERIFY(viewer.acceptsFile("b.ico"));
    // A name without a type is refused by both windows.
    QVERIFY(!project.acceptsFile("b.txt"));
    QVERIFY(!viewer.acceptsFile("b.txt"));
}

QTEST_MAIN(TestDocumentTypes)
#include "tst_documenttypes.moc"
