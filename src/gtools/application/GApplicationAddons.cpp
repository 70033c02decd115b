/*
 * Forwards each shell-integration call to a platform object created in the constructor and owned
 * until destruction. Only the application name is kept here; the shared crash flag has no logic in
 * this code. The hand-over to a running instance bypasses that object: it is static and uses the
 * same server name that initDde listens on.
 */
#include "GApplicationAddons.h"
#include "GApplicationAddonsImplUnix.h"
#include "GInstanceChannel.h"

GApplicationAddons::GApplicationAddons()
    : m_implementation(new GApplicationAddonsImplUnix)
{
}

GApplicationAddons::~GApplicationAddons()
{
    // Also ends the listening server, if initDde created one. GApplication lists QApplication as
    // its first base, so this runs while the Qt application object still exists.
    delete m_implementation;
}

void GApplicationAddons::registerFileAssociation(const QString& progId,
                                                 const QString& description,
                                                 const QString& extension,
                                                 const QString& iconFile, int iconIndex,
                                                 bool useDde, int verbs)
{
    m_implementation->registerFileAssociation(progId, description, extension, iconFile,
                                              iconIndex, useDde, verbs);
}

void GApplicationAddons::registerFileAssociation2(const QString& progId,
                                                  const QString& description,
                                                  const QString& extension, int iconIndex,
                                                  bool useDde, int verbs)
{
    m_implementation->registerFileAssociation2(progId, description, extension, iconIndex,
                                               useDde, verbs);
}

void GApplicationAddons::registerShellVerb(const QString& verb, const QString& progId,
                                           const QString& commandArguments,
                                           const QString& ddeCommand)
{
    m_implementation->registerShellVerb(verb, progId, commandArguments, ddeCommand);
}

// Messages from other starts reach the implementation's own ddeExecute directly, so an override of
// this method does not see them.
bool GApplicationAddons::ddeExecute(const QString& executeString)
{
    return m_implementation->ddeExecute(executeString);
}

bool GApplicationAddons::executeDdeCommand(const QString& command, const QString& arguments)
{
    return m_implementation->executeDdeCommand(command, arguments);
}

bool GApplicationAddons::initDde()
{
    return m_implementation->initDde();
}

void GApplicationAddons::setApplicationName(const QString& name)
{
    m_applicationName = name;
}

QString GApplicationAddons::applicationName() const
{
    return m_applicationName;
}

// Needs no initDde call, but the Qt application object must exist, because the server name comes
// from the executable's path.
GInstanceClient::Result GApplicationAddons::handOverToRunningInstance(const QStringList& files)
{
    return GInstanceClient::handOver(GInstanceChannel::serverName(), files);
}
