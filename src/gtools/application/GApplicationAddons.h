#pragma once

#include "GInstanceClient.h"

#include <QString>
#include <QStringList>

class GApplicationAddonsImpl;

// The application object's second base: the platform-neutral front of the shell
// integration (file types, opening documents in the running program) and two pieces of
// application state other parts read.
class GApplicationAddons
{
public:
    GApplicationAddons();
    virtual ~GApplicationAddons();

    GApplicationAddons(const GApplicationAddons&) = delete;
    GApplicationAddons& operator=(const GApplicationAddons&) = delete;

    virtual void registerFileAssociation(const QString& progId, const QString& description,
                                         const QString& extension, const QString& iconFile,
                                         int iconIndex, bool useDde, int verbs);
    virtual void registerFileAssociation2(const QString& progId, const QString& description,
                                          const QString& extension, int iconIndex, bool useDde,
                                          int verbs);
    virtual void registerShellVerb(const QString& verb, const QString& progId,
                                   const QString& commandArguments, const QString& ddeCommand);
    virtual bool ddeExecute(const QString& executeString);
    virtual bool executeDdeCommand(const QString& command, const QString& arguments);

    // Lets later starts of the program hand their files to this one; false when another
    // running program already serves them.
    bool initDde();
    void setApplicationName(const QString& name);
    QString applicationName() const;

    // For a later start: gives the files to the running program, if there is one.
    static GInstanceClient::Result handOverToRunningInstance(const QStringList& files);

    bool crashDetected = false;

private:
    GApplicationAddonsImpl* m_implementation;
    QString m_applicationName;
};
