#pragma once

class QTextStream;

// The help text of the command-line program. Every list of values in it (image formats,
// texture and data formats, algorithms, enum keys) is read from where it is defined.
class UsageText
{
public:
    static void print();
    static void write(QTextStream& out);
};
