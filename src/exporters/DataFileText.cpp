/*
 * Prepares text for data files: numbers that ignore the locale, escaped Lua strings, printable
 * text for error messages, and a check for fields that a line-based format cannot hold.
 */
#include "DataFileText.h"

#include "settings/core/Error.h"

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

QString formatReal(double value)
{
    // QString::number ignores the locale and writes the exponent as %g does (1e-05).
    return QString::number(value, 'g', 6);
}

QString escapeLuaString(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (isControl(c) && c.unicode() < 0x80) {
            // Three digits keep a following digit separate: a line feed before "5" becomes \0105,
            // whereas \105 would be read as the letter "i".
            escaped += QStringLiteral("\\%1").arg(c.unicode(), 3, 10, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString printableText(const QString& text)
{
    QString printable;
    for (const QChar c : text) {
        if (c.isPrint() && !c.isSurrogate())
            printable += c;
        else
            printable += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return printable;
}

void requireLineField(const QString& value, const QString& separators, const QString& fileName)
{
    // Control characters are refused whatever the separators are. With ";" as separator, "a;b"
    // throws and "ab" passes.
    for (const QChar c : value) {
        if (isControl(c)) {
            throw Error(11, QStringLiteral("Cannot write \"%1\" into %2: the format has no way to write the "
                                           "control character U+%3")
                                .arg(printableText(value), fileName)
                                .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
        if (separators.contains(c)) {
            throw Error(11, QStringLiteral("Cannot write \"%1\" into %2: \"%3\" separates the fields of this format")
                                .arg(printableText(value), fileName, QString(c)));
        }
    }
}
