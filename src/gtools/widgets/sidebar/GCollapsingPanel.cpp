/*
 * Builds a plain frame that is willing to grow both ways.
 */
#include "GCollapsingPanel.h"

GCollapsingPanel::GCollapsingPanel(QWidget* parent)
    : QFrame(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

void GCollapsingPanel::setExpanded(bool)
{
}
