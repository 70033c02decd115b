#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The compact JSON notations of the JSON and BHive data files, without spaces:
// {"x":1,"y":2,"w":3,"h":4} and {"w":3,"h":4}.
QString formatJsonRect(const QRect& rect);
QString formatJsonSize(const QSize& size);
