#pragma once

#include <QAction>

// The library's menu and tool-bar action. The constructors that take a slot signature
// connect the action's triggered(bool) to that slot of the parent in one step.
class GAction : public QAction
{
    Q_OBJECT

public:
    explicit GAction(QObject* parent);
    GAction(const QString& text, QObject* parent, const char* member = nullptr);
    GAction(const QIcon& icon, const QString& text, QObject* parent, const char* member = nullptr);

private:
    void connectToParent(const char* member);
};
