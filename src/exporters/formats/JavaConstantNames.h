#pragma once

#include <QSet>
#include <QString>

// Names of the Java constants that number the sprites: the trimmed sprite name in upper
// case, every character other than A-Z and 0-9 turned into "_", and "_ID" behind it
// (walk-1.png gives WALK_1_ID). So that the file compiles whatever the names are, a
// name that would begin with a digit gets a leading "_" (1up.png gives _1UP_ID), and a
// name that an earlier sprite of the same file already has gets "_2", "_3" ... (the
// first number still free) before "_ID". The sprites are named in file order, so the
// same sprites always get the same names.
class JavaConstantNames
{
public:
    QString nameFor(const QString& trimmedSpriteName);

private:
    QSet<QString> m_taken;
};
