#pragma once

#include <QString>

// The platform side of GApplicationAddons. File types are registered with the desktop
// by installing the program, so the registration operations do nothing here unless a
// platform needs them at run time.
class GApplicationAddonsImpl
{
public:
    enum Verb { OpenVerb = 1, NewVerb = 2, PrintVerb = 4 };

    virtual ~GApplicationAddonsImpl();

    virtual void registerFileAssociation(const QString& progId, const QString& description,
                                         const QString& extension, const QString& iconFile,
                                         int iconIndex, bool useDde, int verbs);
    virtual void registerFileAssociation2(const QString& progId, const QString& description,
                                          const QString& extension, int iconIndex, bool useDde,
                                          int verbs);
    virtual void registerShellVerb(const QString& verb, const QString& progId,
                                   const QString& commandArguments, const QString& ddeCommand);
    // Starts answering other starts of the program; false when that is not possible.
    virtual bool initDde();
    // One command string as a second start sends it, e.g. [open("/path")]; true when it
    // was carried out.
    virtual bool ddeExecute(const QString& executeString) = 0;
    virtual bool executeDdeCommand(const QString& command, const QString& arguments) = 0;
};
