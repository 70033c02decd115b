#pragma once

#include "GApplicationAddonsImpl.h"

#include <memory>

class GInstanceServer;

// Shell integration on freedesktop systems: the desktop file and MIME type are installed
// with the program; a later start of the program hands its files over through a
// per-user local socket (GInstanceServer) in the shell command form [open("path")].
class GApplicationAddonsImplUnix : public GApplicationAddonsImpl
{
public:
    GApplicationAddonsImplUnix();
    ~GApplicationAddonsImplUnix() override;

    bool initDde() override;
    bool ddeExecute(const QString& executeString) override;
    bool executeDdeCommand(const QString& command, const QString& arguments) override;

    bool isServing() const;

private:
    std::unique_ptr<GInstanceServer> m_server;
};
