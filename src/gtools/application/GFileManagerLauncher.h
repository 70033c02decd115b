#pragma once

#include <QUrl>

#include <functional>

// Talks to the desktop's file manager. The process-wide launcher asks the freedesktop
// file manager over D-Bus and falls back to opening a folder; tests put their own in.
class GFileManagerLauncher
{
public:
    using FailureHandler = std::function<void()>;

    virtual ~GFileManagerLauncher();

    // Shows the file selected in its folder; calls onFailure when no file manager answered.
    virtual void showItem(const QUrl& file, const FailureHandler& onFailure) = 0;
    // Shows the folder's own contents; calls onFailure when no file manager answered.
    virtual void showFolder(const QUrl& folder, const FailureHandler& onFailure) = 0;
    // Opens the folder with the desktop's default handler.
    virtual void openFolder(const QUrl& folder) = 0;

    static GFileManagerLauncher& instance();
    // Replaces the launcher (null restores the default); the caller keeps ownership.
    static void setInstance(GFileManagerLauncher* launcher);
};
