/*
 * Turns text into CSS source, either an identifier or a quoted url(). Both functions go through
 * the text one UTF-16 unit at a time; the halves of a surrogate pair lie above 0x80 and so pass
 * through unchanged.
 */
#include "CssText.h"

namespace {

QString hexEscape(QChar character)
{
    // The blank ends the escape; without it a hex digit that follows would be read as part of the
    // code. "1a" as an identifier becomes "\31 a".
    return QStringLiteral("\\%1 ").arg(character.unicode(), 0, 16);
}

bool isControl(QChar character)
{
    return character.unicode() < 0x20 || character.unicode() == 0x7f;
}

bool isIdentifierCharacter(QChar character)
{
    const ushort code = character.unicode();
    return code >= 0x80 || code == '-' || code == '_' || (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z')
           || (code >= 'A' && code <= 'Z');
}

bool isDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

} // namespace

QString escapeCssIdentifier(const QString& text)
{
    // A lone hyphen is no identifier in CSS, although the loop would let it through.
    if (text == QLatin1String("-"))
        return QStringLiteral("\\-");
    QString escaped;
    for (int i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        // A digit also counts as leading after a first hyphen: the 1 in "-1" is escaped, the one
        // in "a1" stays.
        const bool leadingDigit = isDigit(character) && (i == 0 || (i == 1 && text.at(0) == QLatin1Char('-')));
        if (character.isNull())
            escaped += QChar(0xfffd);
        else if (isControl(character) || leadingDigit)
            escaped += hexEscape(character);
        else if (isIdentifierCharacter(character))
            escaped += character;
        else
            escaped += QLatin1Char('\\') + character;
    }
    return escaped;
}

QString cssUrl(const QString& address)
{
    QString escaped;
    for (const QChar character : address) {
        if (character.isNull())
            escaped += QChar(0xfffd);
        else if (isControl(character))
            escaped += hexEscape(character);
        else if (character == QLatin1Char('"') || character == QLatin1Char('\\'))
            escaped += QLatin1Char('\\') + character;
        else
            escaped += character;
    }
    return QStringLiteral("url(\"%1\")").arg(escaped);
}
