#pragma once

#include <QString>

// One check of a value of type T: refuses it by returning false with a text for the
// user in errorMessage, accepts it by returning true and leaving the text alone.
template<typename T>
class GPluggableValidatorCallbackBase
{
public:
    virtual ~GPluggableValidatorCallbackBase() = default;
    virtual bool validate(T value, QString* errorMessage) = 0;
};
