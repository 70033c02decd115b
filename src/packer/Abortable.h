#pragma once

// Something that can be asked whether it should stop, such as a packing job.
class Abortable
{
public:
    virtual ~Abortable() = default;
    virtual bool isAborted() const = 0;
};
