#pragma once

#include "GFileManagerLauncher.h"

#include <QString>

// The freedesktop file-manager interface (org.freedesktop.FileManager1) on the session
// bus; the call is asynchronous, so a missing bus or file manager never blocks the GUI.
class GDBusFileManagerLauncher : public GFileManagerLauncher
{
public:
    void showItem(const QUrl& file, const FailureHandler& onFailure) override;
    void showFolder(const QUrl& folder, const FailureHandler& onFailure) override;
    void openFolder(const QUrl& folder) override;

private:
    static void call(const QString& method, const QUrl& url, const FailureHandler& onFailure);
};
