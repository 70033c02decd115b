#pragma once

#include <QStringList>

class QKeyEvent;
class QWidget;

// Tells that the named items lie inside a smart folder or a Flash movie and stay; lists
// at most ten of them. Does nothing for an empty list.
void showRemovalWarning(QWidget* parent, const QStringList& names);

// The message shown by showRemovalWarning.
QString removalWarningText(const QStringList& names);

// True for the keys that remove the selected entries: Delete, and Backspace as well.
bool isRemovalKey(const QKeyEvent* event);
