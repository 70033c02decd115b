#pragma once

#include <QString>

// Orders two version texts: 1 when a is newer than b, -1 when older, 0 when equal.
//
// Any text before the first digit is ignored ("release-3.0.3" equals "3.0.3"). The
// numbers up to the first letter form the release ("3.0.3", also "3.0.3-1"); missing
// components count as 0, so "3.1" equals "3.1.0" and is older than "3.1.2". Numbers of
// any length compare by value. A text from the first letter on marks a pre-release of
// that release ("3.0.3b2", "3.0.3-rc1"), older than the release itself; two pre-releases
// of one release compare by the numbers in their tags. A text without digits is older
// than any version with digits, and two such texts are equal.
int compareVersions(const QString& a, const QString& b);
