// Turns the program's SVG drawings into the PNG pictures that the resource file holds:
//   render_pictures <drawing.svg> <picture.png> [width height]
// Run by the target "render-pictures" after a drawing has changed; the pictures are kept
// in the source tree, so that building the program needs no renderer.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3 && arguments.size() != 5) {
        QTextStream(stderr) << "usage: render_pictures <drawing.svg> <picture.png> [width height]\n";
        return 2;
    }
    QSvgRenderer drawing(arguments.at(1));
    if (!drawing.isValid()) {
        QTextStream(stderr) << "render_pictures: cannot read " << arguments.at(1) << '\n';
        return 1;
    }
    const QSize size = arguments.size() == 5
                           ? QSize(arguments.at(3).toInt(), arguments.at(4).toInt())
                           : drawing.defaultSize();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawing.render(&painter);
    painter.end();
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(arguments.at(2), "PNG")) {
        QTextStream(stderr) << "render_pictures: cannot write " << arguments.at(2) << '\n';
        return 1;
    }
    return 0;
}
