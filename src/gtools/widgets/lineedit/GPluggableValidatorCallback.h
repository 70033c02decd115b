#pragma once

#include "GPluggableValidatorCallbackBase.h"

// A check that is a member function of its owner. The owner must outlive the widget
// holding the check; in practice it is the form that contains that widget.
template<typename T, typename Owner>
class GPluggableValidatorCallback : public GPluggableValidatorCallbackBase<T>
{
public:
    using Check = bool (Owner::*)(T value, QString* errorMessage);

    GPluggableValidatorCallback(Owner* owner, Check check)
        : m_owner(owner)
        , m_check(check)
    {
    }

    bool validate(T value, QString* errorMessage) override
    {
        return (m_owner->*m_check)(value, errorMessage);
    }

private:
    Owner* m_owner;
    Check m_check;
};
