/*
 * Collects progress text from its callers into one string, sends each finished line to the debug
 * category, and turns sizes, ratios and image properties into short phrases for such a log. print
 * formats its arguments and hands the result to printText, where text gets stored. The stored text
 * and the index of the first unsent line are shared state under one mutex. The phrase helpers work
 * from their arguments alone.
 */
#include "PngOptimizerLog.h"

#include "PngOptimizerImage.h"

#include <QMutexLocker>

#include <cstdarg>

Q_LOGGING_CATEGORY(pngOptimizerLog, "atlasmith.pngoptimizer")

void PngOptimizerLog::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    printText(text);
}

void PngOptimizerLog::printText(const QString& text)
{
    // The lock covers the append and the output loop, so one call's text stays in one piece and
    // lines leave in the order they were stored.
    QMutexLocker lock(&m_mutex);
    m_text += text;
    int end;
    // m_lineStart lies just past the last newline sent. Adding "ab" sends nothing; adding "c\nd"
    // then sends "abc" and leaves "d" waiting.
    while ((end = m_text.indexOf(QLatin1Char('\n'), m_lineStart)) >= 0) {
        qCDebug(pngOptimizerLog).noquote() << m_text.mid(m_lineStart, end - m_lineStart);
        m_lineStart = end + 1;
    }
}

QString PngOptimizerLog::text() const
{
    QMutexLocker lock(&m_mutex);
    return m_text;
}

void PngOptimizerLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_text.clear();
    // The index must go back together with the text, or the next search would start past new
    // lines.
    m_lineStart = 0;
}

QString PngOptimizerLog::sizeDifference(quint64 before, quint64 after, bool withRatio)
{
    if (before == after)
        return QStringLiteral("no change");
    // The operands are unsigned, so the smaller is taken from the larger. 1000 to 900 with a ratio
    // gives "100 bytes = 10.00% decrease".
    const quint64 difference = before > after ? before - after : after - before;
    QString text = difference == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(difference);
    if (withRatio && before != 0)
        text += QStringLiteral(" = ") + ratio(difference, before);
    text += before > after ? QStringLiteral(" decrease") : QStringLiteral(" increase");
    return text;
}

QString PngOptimizerLog::ratio(quint64 numerator, quint64 denominator)
{
    if (denominator == 0)
        return numerator == 0 ? QStringLiteral("??%") : QStringLiteral("INFTY%");
    // Values below one become percentages unless rounding could show 100.00%: 99999 of 100000
    // gives the quotient 100000 and falls through to "1.00x". Adding half the denominator rounds
    // to nearest.
    if (numerator < denominator && denominator / (denominator - numerator) < 20000) {
        const quint64 hundredths = (numerator * 10000 + denominator / 2) / denominator;
        return QString::asprintf("%llu.%02llu%%", hundredths / 100, hundredths % 100);
    }
    const quint64 hundredths = (numerator * 100 + denominator / 2) / denominator;
    // 250 to 100 keeps two decimals, "2.50x"; from 100 times upwards only whole numbers are shown,
    // so 15000 to 100 gives "150x".
    if (hundredths < 10000)
        return QString::asprintf("%llu.%02llux", hundredths / 100, hundredths % 100);
    return QString::asprintf("%llux", (numerator + denominator / 2) / denominator);
}

QString PngOptimizerLog::imageDescription(const PngOptimizerImage& image, int pieces)
{
    QStringList parts;
    if (pieces & Size)
        parts << QString::asprintf("%lux%lu pixels", static_cast<unsigned long>(image.width),
                                   static_cast<unsigned long>(image.height));
    if (pieces & Bits) {
        const int channels = image.channels();
        if (channels == 1)
            parts << (image.bitDepth == 1 ? QStringLiteral("1 bit/pixel") : QString::asprintf("%d bits/pixel", image.bitDepth));
        else
            parts << QString::asprintf("%dx%d bits/pixel", channels, image.bitDepth);
    }
    if (pieces & Colors) {
        if (image.isPalette()) {
            const int colors = int(image.palette.size());
            QString text = colors == 1 ? QStringLiteral("1 color") : QString::asprintf("%d colors", colors);
            if (image.hasTrns && !image.trnsAlpha.empty())
                text += QString::asprintf(" (%d transparent)", int(image.trnsAlpha.size()));
            parts << text + QStringLiteral(" in palette");
        } else {
            QString text = image.hasColor() ? QStringLiteral("RGB") : QStringLiteral("grayscale");
            if (image.hasAlpha())
                text += QStringLiteral("+alpha");
            else if (image.hasTrns)
                text += QStringLiteral("+transparency");
            parts << text;
        }
    }
    if ((pieces & Interlace) && image.interlaceMethod != PNG_INTERLACE_NONE)
        parts << QStringLiteral("interlaced");
    return parts.join(QStringLiteral(", "));
}
