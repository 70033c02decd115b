#pragma once

#include <QList>
#include <QSize>
#include <QString>

// One variant of a ready-made AutoSD set-up.
struct AutoSDPresetVariant
{
    QSize maxTextureSize;
    QString extension;
    double scale;
};

// A ready-made AutoSD set-up for a target framework.
struct AutoSDPreset
{
    QString name;
    QString mainExtension;
    QList<AutoSDPresetVariant> variants;
    bool forceIdenticalLayout;

    // The set-ups the AutoSD popup offers, in the order of its preset box.
    static QList<AutoSDPreset> builtIn();
};
