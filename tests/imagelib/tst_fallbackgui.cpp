// The fallback plug-in inside a GUI application (QTEST_MAIN creates a QGuiApplication).
#include "imagelib/ImageLoader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace QtUniversalImageLoader;

class TestFallbackGui : public QObject
{
    Q_OBJECT

private slots:
    void readsSvgWithText();
};

// The text element is the point here: Qt needs a QGuiApplication to work with fonts.
void TestFallbackGui::readsSvgWithText()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("label.svg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
               "<rect width=\"20\" height=\"10\" fill=\"#ff0000\"/><text x=\"1\" y=\"8\" font-size=\"8\">Hi</text></svg>");
    // Written out before the loader opens the file by name.
    file.close();
    QString format;
    QImage image;
    QVERIFY(ImageLoader::instance()->load(file.fileName(), &format, &image, nullptr));
    QCOMPARE(format, QStringLiteral("svg"));
    QCOMPARE(image.size(), QSize(20, 10));
    // The top right corner lies within the rectangle and away from the text, so it is pure red
    // whatever font is used.
    QCOMPARE(image.pixel(19, 0), qRgb(255, 0, 0));
    ImageLoader::instance(true);
}

QTEST_MAIN(TestFallbackGui)
#include "tst_fallbackgui.moc"
