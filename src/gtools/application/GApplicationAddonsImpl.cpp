/*
 * Holds the defaults for a platform without run-time shell integration: registrations are ignored
 * and initDde reports that no other start can be served. Executing commands has no default, so
 * each concrete platform class must supply it.
 */
#include "GApplicationAddonsImpl.h"

GApplicationAddonsImpl::~GApplicationAddonsImpl() = default;

void GApplicationAddonsImpl::registerFileAssociation(const QString&, const QString&,
                                                     const QString&, const QString&, int, bool,
                                                     int)
{
}

void GApplicationAddonsImpl::registerFileAssociation2(const QString&, const QString&,
                                                      const QString&, int, bool, int)
{
}

void GApplicationAddonsImpl::registerShellVerb(const QString&, const QString&, const QString&,
                                               const QString&)
{
}

bool GApplicationAddonsImpl::initDde()
{
    return false;
}
