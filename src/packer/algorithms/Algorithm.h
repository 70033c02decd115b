#pragma once

#include <QString>

// Base of the layout algorithms. The id equals the AlgorithmSettings::AlgorithmId value.
class Algorithm
{
public:
    Algorithm(int id, const QString& name);
    virtual ~Algorithm() = default;

    int id() const { return m_id; }
    const QString& name() const { return m_name; }

private:
    int m_id;
    QString m_name;
};
