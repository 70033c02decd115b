#pragma once

#include <QString>

// Pieces of Java source text. Everything they return is plain ASCII: other characters
// are written as Unicode escapes, so that javac reads the file alike whatever its
// source encoding.

// True when text can name a type (the interface of the constants): a Java identifier
// that is neither a keyword nor a literal nor one of the restricted type names.
bool isJavaTypeName(const QString& text);
// True when text is a package name: identifiers, not keywords, separated by dots.
bool isJavaPackageName(const QString& text);
// An identifier or package name written with \uXXXX escapes for non-ASCII characters.
QString javaSourceName(const QString& name);
// Text that stays inside a // comment: line breaks become blanks, and backslashes,
// control and non-ASCII characters are escaped, so that no "\u000a" in a name can
// end the comment.
QString javaCommentText(const QString& text);
