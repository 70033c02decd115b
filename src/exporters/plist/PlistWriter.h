#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

// Writes a tree of variant values as an XML property list (version 1.0). Maps and hashes
// become dictionaries, lists arrays; integer rectangles, sizes and points and
// floating-point points are written as strings in brace notation ("{{x,y},{w,h}}").
class PlistWriter
{
public:
    explicit PlistWriter(const QString& fileName);

    // Replaces the file with the document of root in one step. Returns false when the
    // file cannot be written (the previous file stays as it was). Throws Error 11 for a
    // value of a type the format has no notation for.
    bool write(const QVariant& root);
    QString errorString() const { return m_errorString; }

    // The whole document of root; throws like write().
    static QByteArray document(const QVariant& root);

private:
    PlistWriter() = default;
    void writeDocument(const QVariant& root);
    void writeValue(const QVariant& value);
    template<typename Map>
    void writeDictionary(const Map& map);
    void writeArray(const QVariantList& list);

    QString m_fileName;
    QString m_errorString;
    QByteArray m_bytes;
    QXmlStreamWriter m_writer{&m_bytes};
};
