#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

class GMainWindow;
class QWidget;

// A kind of document: its file-name extension, its description for dialogs and the
// desktop, and the window class that shows it. The process-wide registry lists the
// types in registration order; the first one is the default type for new windows.
class GDocumentType
{
public:
    GDocumentType(const QString& progId, const QString& description, const QString& extension,
                  const QString& iconFile, bool openable, bool savable,
                  const QMetaObject& windowClass);

    QString progId;
    QString description;
    QString extension; // with its leading dot; may hold more than one dot (".pvr.ccz")
    QString iconFile;
    bool openable;
    bool savable;
    QMetaObject windowClass;

    // A new, hidden window of windowClass; null when the class cannot be created
    // without arguments or is no GMainWindow.
    GMainWindow* createWindow() const;
    QString windowClassName() const;

    static QList<GDocumentType*>& registry();
    // Appends a copy of the type to the registry and returns it.
    static GDocumentType* add(const GDocumentType& type);
    static GDocumentType* typeForFile(const QString& fileName);
    static GDocumentType* defaultType();
    static QList<GDocumentType*> openableTypes();
    static QString filterText(const QList<GDocumentType*>& types);
    static QString openFilter();
    static QString saveFilter(const QWidget* window);
};
