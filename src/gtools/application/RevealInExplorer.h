#pragma once

#include <QString>

class QWidget;

// Shows a file selected in its folder, or a folder's contents, in the desktop's file
// manager; when no file manager answers, opens the folder instead. parent is not used.
void revealInExplorer(QWidget* parent, const QString& path);

// The text of the menu action that calls revealInExplorer.
QString revealInExplorerText();
