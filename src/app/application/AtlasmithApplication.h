#pragma once

#include "gtools/application/GApplication.h"

// The desktop program's application object: shell integration, the window icon, the
// about box, and the announcement that application preferences may have changed.
class AtlasmithApplication : public GApplication
{
    Q_OBJECT

public:
    AtlasmithApplication(int& argc, char** argv);

    static AtlasmithApplication* instance();
    // Makes the program's pictures (":/resources/...") available; the application object
    // does it, and so may any other program that shows the desktop program's widgets.
    static void initResources();

    void about(QWidget* parent) override;

signals:
    void syncSettings();
};
