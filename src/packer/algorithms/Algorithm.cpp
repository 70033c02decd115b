#include "Algorithm.h"

Algorithm::Algorithm(int id, const QString& name)
    : m_id(id)
    , m_name(name)
{
}
