#pragma once

#include "packer/results/PackedResult.h"
#include "PackerInput.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// Base of the layout algorithms: turns sprites and one texture size into a result.
// Algorithms keep no state between calls, so one object serves several threads.
class Algorithm
{
public:
    Algorithm(int id, const QString& name, const QString& displayName, const QString& description);
    virtual ~Algorithm() = default;

    // The id equals the AlgorithmSettings::AlgorithmId value; the name equals its key.
    int id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& displayName() const { return m_displayName; }
    const QString& description() const { return m_description; }

    virtual std::unique_ptr<Algorithm> clone() const = 0;
    virtual PackedResult pack(const PackerInput& input) const = 0;
    // pack() for each input, side by side. With leading set, the inputs from leading on
    // are wanted only while none of the first leading places every sprite: once one
    // does, they are dropped, and their results are empty.
    virtual QVector<PackedResult> packEach(const QVector<PackerInput>& inputs, int leading = -1) const;

protected:
    // One packed sprite per input sprite, with one packed alias per alias.
    static PackedSprite packedSpriteFor(const Sprite& sprite);
    // Calls work(i) for every i below count, side by side on the global pool.
    static void forEachIndex(int count, const std::function<void(int)>& work);

private:
    int m_id;
    QString m_name;
    QString m_displayName;
    QString m_description;
};
