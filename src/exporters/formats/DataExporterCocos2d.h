#pragma once

#include "exporters/DataExporter.h"

#include <QVariantMap>

// Property-list data file for cocos2d. Variant 2 is the current layout (with rotation),
// 1 the layout of cocos2d 0.99.4 (no rotation), 0 the original one (one number per key).
class DataExporterCocos2d : public DataExporter
{
public:
    explicit DataExporterCocos2d(int variant);

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;

    int variant() const { return m_variant; }

private:
    QVariantMap frameRecord(const PackedSprite& sprite) const;
    QVariantMap metadata() const;

    int m_variant;
};
