#pragma once

#include "GPluggableValidatorCallbackBase.h"

#include <QList>

// An ordered list of checks plugged in by the owner of a widget. A value is valid when
// every check accepts it; the first refusal ends the run and its text is the message.
// The validator owns its checks.
template<typename T>
class GPluggableValidator
{
public:
    GPluggableValidator() = default;
    virtual ~GPluggableValidator() { qDeleteAll(m_callbacks); }

    GPluggableValidator(const GPluggableValidator&) = delete;
    GPluggableValidator& operator=(const GPluggableValidator&) = delete;

    void addValidator(GPluggableValidatorCallbackBase<T>* callback) { m_callbacks.append(callback); }

    bool validate(T value, QString* errorMessage) const
    {
        for (GPluggableValidatorCallbackBase<T>* callback : m_callbacks) {
            if (!callback->validate(value, errorMessage))
                return false;
        }
        return true;
    }

private:
    QList<GPluggableValidatorCallbackBase<T>*> m_callbacks;
};
