#pragma once

#include <QByteArray>
#include <QString>

// The wire format between a second start of the program and the running one. A message
// is a 4-byte big-endian length followed by that many bytes of UTF-8 text, one shell
// command such as [open("/abs/path")]; the running program answers every message with
// one byte, Accepted or Refused. The socket lies in the user's runtime folder and only
// the user may connect.
class GInstanceChannel
{
public:
    static constexpr int MaxMessageSize = 8192;
    static constexpr char Accepted = 'A';
    static constexpr char Refused = 'R';

    // The local server name of the running program: the executable's base name in the
    // user's runtime folder.
    static QString serverName();

    static QByteArray encode(const QString& message);
    static QString openCommand(const QString& absoluteFileName);
};
