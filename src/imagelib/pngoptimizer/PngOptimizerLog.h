#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QString>

class PngOptimizerImage;

Q_DECLARE_LOGGING_CATEGORY(pngOptimizerLog)

// The optimiser's progress log: printf-style pieces are joined into lines, and every completed
// line goes to the debug output. Safe to use from the trial threads.
class PngOptimizerLog
{
public:
    enum DescriptionPiece { Size = 0x1, Bits = 0x2, Colors = 0x4, Interlace = 0x8, AllPieces = 0xF };

    void print(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    void printText(const QString& text);
    // Everything logged since the last clear, including an unfinished line.
    QString text() const;
    void clear();

    static QString sizeDifference(quint64 before, quint64 after, bool withRatio);
    static QString ratio(quint64 numerator, quint64 denominator);
    static QString imageDescription(const PngOptimizerImage& image, int pieces);

private:
    mutable QMutex m_mutex;
    QString m_text;
    int m_lineStart = 0;
};
