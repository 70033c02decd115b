#pragma once

#include <QString>
#include <QStringList>

// A second start of the program hands the files it was given to the running one
// (see GInstanceChannel) instead of opening them itself.
class GInstanceClient
{
public:
    enum class Result {
        NoRunningInstance, // nobody listens: this start should open the files itself
        Delivered,         // the running program took every file
        Refused            // the running program refused at least one file
    };

    // With an empty list it only tells whether a program is running.
    static Result handOver(const QString& serverName, const QStringList& files,
                           int timeoutMs = 3000);
};
