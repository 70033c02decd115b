#pragma once

#include <QFrame>

// The frame below a side-bar box's title that holds the box's contents. The box does
// the folding itself.
class GCollapsingPanel : public QFrame
{
    Q_OBJECT

public:
    explicit GCollapsingPanel(QWidget* parent = nullptr);

public slots:
    void setExpanded(bool expanded);
};
