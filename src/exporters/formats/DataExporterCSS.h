#pragma once

#include "exporters/DataExporter.h"

#include <QTextStream>

// Style sheet for web pages: one class per sprite, shown from the texture as a
// background. Sprites named like "button-hover" become the :hover rule of "button".
class DataExporterCSS : public DataExporter
{
public:
    DataExporterCSS();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;

private:
    void writeHeader(QTextStream& out) const;
};

struct CssClassName
{
    QString name;
    // Null when the sprite is no link state of another class.
    QString pseudoClass;
};

// The sprite's class name (path separators and spaces as "-") and its link-state
// pseudo-class, both unescaped.
CssClassName cssClassName(const PackedSprite& sprite);
// The order of the rules: by class name, the plain rule before its states, the states
// in the order link, visited, focus, hover, active.
bool cssRuleLessThan(const PackedSprite& a, const PackedSprite& b);
void writeCssRule(QTextStream& out, const PackedSprite& sprite);
