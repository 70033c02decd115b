#pragma once

#include <QStringList>

class QMimeData;

// The local file names of dropped URLs, in order; URLs that name no local file (web
// addresses, for example) are left out.
QStringList droppedLocalFiles(const QMimeData* data);
