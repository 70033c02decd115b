/*
 * Keeps the process-wide list of document types and answers questions from it: which type fits a
 * file name, which window to create, which filters a file dialog offers. Types enter through add,
 * and their order matters, since the lookup by name and the default type both take the first
 * match.
 */
#include "GDocumentType.h"
#include "gtools/widgets/mainwindow/GMainWindow.h"

#include <QStringList>

#include <memory>
#include <vector>

GDocumentType::GDocumentType(const QString& progId, const QString& description,
                             const QString& extension, const QString& iconFile, bool openable,
                             bool savable, const QMetaObject& windowClass)
    : progId(progId)
    , description(description)
    , extension(extension)
    , iconFile(iconFile)
    , openable(openable)
    , savable(savable)
    , windowClass(windowClass)
{
}

GMainWindow* GDocumentType::createWindow() const
{
    // Works only for classes whose argument-less constructor is marked Q_INVOKABLE; otherwise it
    // yields null, which the cast and the delete below tolerate.
    QObject* object = windowClass.newInstance();
    auto* window = qobject_cast<GMainWindow*>(object);
    if (!window)
        delete object;
    return window;
}

QString GDocumentType::windowClassName() const
{
    return QString::fromLatin1(windowClass.className());
}

QList<GDocumentType*>& GDocumentType::registry()
{
    static QList<GDocumentType*> types;
    return types;
}

GDocumentType* GDocumentType::add(const GDocumentType& type)
{
    // The records live as long as the process; they are freed only when it ends.
    static std::vector<std::unique_ptr<GDocumentType>> records;
    // Each record has its own heap allocation, so pointers handed out earlier stay valid when the
    // vector grows. Duplicates are not detected.
    records.push_back(std::make_unique<GDocumentType>(type));
    registry().append(records.back().get());
    return records.back().get();
}

GDocumentType* GDocumentType::typeForFile(const QString& fileName)
{
    const QString name = fileName.toUpper();
    for (GDocumentType* type : qAsConst(registry())) {
        // Compares the end of the name without regard to case, and the first registered match
        // wins. If ".ccz" were registered before ".pvr.ccz", "a.pvr.ccz" would get the ".ccz"
        // type, so longer extensions must be registered first.
        if (name.endsWith(type->extension.toUpper()))
            return type;
    }
    return nullptr;
}

GDocumentType* GDocumentType::defaultType()
{
    return registry().isEmpty() ? nullptr : registry().first();
}

QList<GDocumentType*> GDocumentType::openableTypes()
{
    QList<GDocumentType*> types;
    for (GDocumentType* type : qAsConst(registry())) {
        if (type->openable)
            types.append(type);
    }
    return types;
}

QString GDocumentType::filterText(const QList<GDocumentType*>& types)
{
    QStringList patterns;
    QStringList entries;
    for (const GDocumentType* type : types) {
        patterns.append(QStringLiteral("*%1").arg(type->extension));
        entries.append(QStringLiteral("%1 (*%2)").arg(type->description, type->extension));
    }
    // Added last because it needs the patterns of all types. One type "Sheet" with ".abc" gives
    // "All known types (*.abc);;Sheet (*.abc)".
    entries.prepend(QStringLiteral("All known types (%1)").arg(patterns.join(QLatin1Char(' '))));
    return entries.join(QStringLiteral(";;"));
}

QString GDocumentType::openFilter()
{
    return filterText(openableTypes());
}

QString GDocumentType::saveFilter(const QWidget* window)
{
    const QString className = QString::fromLatin1(window->metaObject()->className());
    QList<GDocumentType*> types;
    for (GDocumentType* type : qAsConst(registry())) {
        // The class name must match exactly; a window of a class derived from the registered one
        // gets no entries.
        if (type->savable && type->windowClassName() == className)
            types.append(type);
    }
    return filterText(types);
}
