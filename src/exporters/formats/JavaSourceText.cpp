/*
 * Checks names against the Java rules for identifiers and turns text into ASCII source. The two
 * public predicates share isIdentifier(), which combines the character classes with the reserved
 * words. The two writers share unicodeEscape() but check nothing themselves, so a name should pass
 * its predicate before javaSourceName() writes it.
 */
#include "JavaSourceText.h"

#include <QSet>
#include <QStringList>

namespace {

// Decides by Unicode category for a single UTF-16 unit. Letters beyond U+FFFF arrive as two
// surrogates, which match no case, and are therefore refused.
bool isIdentifierStart(QChar c)
{
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_Letter:
    case QChar::Symbol_Currency:
    case QChar::Punctuation_Connector:
        return true;
    default:
        return false;
    }
}

bool isIdentifierPart(QChar c)
{
    const QChar::Category category = c.category();
    return isIdentifierStart(c) || category == QChar::Number_DecimalDigit || category == QChar::Mark_NonSpacing
        || category == QChar::Mark_SpacingCombining;
}

bool isReservedWord(const QString& word)
{
    // The literals true, false and null and the lone underscore are listed too, as none of them
    // can be an identifier.
    static const QSet<QString> reserved = {
        "abstract", "assert",     "boolean",   "break",  "byte",     "case",      "catch",        "char",
        "class",    "const",      "continue",  "default", "do",      "double",    "else",         "enum",
        "extends",  "final",      "finally",   "float",  "for",      "goto",      "if",           "implements",
        "import",   "instanceof", "int",       "interface", "long",  "native",    "new",          "package",
        "private",  "protected",  "public",    "return", "short",    "static",    "strictfp",     "super",
        "switch",   "synchronized", "this",    "throw",  "throws",   "transient", "try",          "void",
        "volatile", "while",      "_",         "true",   "false",    "null"};
    return reserved.contains(word);
}

bool isIdentifier(const QString& text)
{
    // The test for empty text comes first because at(0) needs a character.
    if (text.isEmpty() || !isIdentifierStart(text.at(0)) || isReservedWord(text))
        return false;
    for (const QChar c : text) {
        if (!isIdentifierPart(c))
            return false;
    }
    return true;
}

QString unicodeEscape(QChar c)
{
    return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

bool isJavaTypeName(const QString& text)
{
    // These words are ordinary identifiers elsewhere, so a package part may still use them.
    static const QSet<QString> restricted = {"var", "yield", "record", "sealed", "permits"};
    return isIdentifier(text) && !restricted.contains(text);
}

bool isJavaPackageName(const QString& text)
{
    // The split keeps empty parts, so "", ".a" and "a..b" fail in isIdentifier().
    const QStringList parts = text.split(QLatin1Char('.'));
    for (const QString& part : parts) {
        if (!isIdentifier(part))
            return false;
    }
    return true;
}

QString javaSourceName(const QString& name)
{
    QString source;
    for (const QChar c : name)
        source += c.unicode() < 0x80 ? QString(c) : unicodeEscape(c);
    return source;
}

QString javaCommentText(const QString& text)
{
    QString comment;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            comment += QLatin1Char(' ');
        else if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() >= 0x7f)
            comment += unicodeEscape(c);
        else
            comment += c;
    }
    return comment;
}
