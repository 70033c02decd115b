// The small XML documents the update check and the feedback report are made of.
#include "gtools/updater/XmlDocumentWriter.h"

#include <QtTest>

// Compares the exact bytes XmlDocumentWriter puts into a buffer, covering declaration, tab
// indentation, escaping and element order, with the text expected. Each test creates the writer in
// an inner block and reads the buffer only after that block has ended, because no test closes the
// root element itself. Values go in either through direct element calls or as variants and maps,
// where nested maps become nested elements.
class TestXmlDocumentWriter : public QObject
{
    Q_OBJECT

private slots:
    void emptyDocumentIsOneEmptyRootElement();
    void textElementsAndAttributes();
    void mapsNestInAscendingKeyOrder();
    void valuesOfOtherKindsBecomeComments_data();
    void valuesOfOtherKindsBecomeComments();
};

void TestXmlDocumentWriter::emptyDocumentIsOneEmptyRootElement()
{
    QByteArray out;
    {
        // The attributes are given out of alphabetical order and the expected text keeps version
        // before a, so sorting them would fail this test.
        XmlDocumentWriter writer(&out, QStringLiteral("stat"), {{"version", "1.0"}, {"a", "b"}});
        // With no entries the root gets no children and must collapse into a single self-closing
        // tag.
        writer.writeMap({});
    }
    QCOMPARE(out, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<stat version=\"1.0\" a=\"b\"/>\n"));
}

void TestXmlDocumentWriter::textElementsAndAttributes()
{
    QByteArray out;
    {
        XmlDocumentWriter writer(&out, QStringLiteral("feedback"));
        // Empty text must still give a start tag and an end tag, unlike an empty map, which gives
        // a self-closing one.
        writer.writeTextElement(QStringLiteral("mail"), QString());
        writer.writeTextElement(QStringLiteral("type"), "bug");
        // Double quotes are expected to be escaped in element text as well as in the attribute
        // value, where they would otherwise end the value early.
        writer.writeTextElement(QStringLiteral("topic"), QStringLiteral("a < b & \"c\""),
                                {{"note", "x<y&\"z\""}});
        writer.writeStartElement(QStringLiteral("support"), {{"n", "1"}});
        writer.writeTextElement(QStringLiteral("question"), QStringLiteral("why?"));
        // Closes support, so that only the root is still open when the writer goes out of scope.
        writer.writeEndElement();
    }
    QCOMPARE(QString::fromUtf8(out),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<feedback>\n"
                            "\t<mail></mail>\n"
                            "\t<type>bug</type>\n"
                            "\t<topic note=\"x&lt;y&amp;&quot;z&quot;\">a &lt; b &amp; &quot;c&quot;</topic>\n"
                            "\t<support n=\"1\">\n"
                            "\t\t<question>why?</question>\n"
                            "\t</support>\n"
                            "</feedback>\n"));
}

void TestXmlDocumentWriter::mapsNestInAscendingKeyOrder()
{
    QVariantMap inner;
    // The keys go in out of order on purpose for the check: QVariantMap iterates in ascending,
    // case-sensitive key order, so "Alpha" ('A' is 65) comes before "alpha" ('a' is 97), and
    // "zeta" comes last.
    inner.insert(QStringLiteral("zeta"), QStringLiteral("z"));
    inner.insert(QStringLiteral("Alpha"), QStringLiteral("A"));
    inner.insert(QStringLiteral("alpha"), QStringLiteral("a"));
    QVariantMap outer;
    outer.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    outer.insert(QStringLiteral("inner"), inner);
    outer.insert(QStringLiteral("empty"), QVariantMap());
    // An invalid QVariant must not drop its key: the element is still written, holding a comment
    // that marks the data as invalid.
    outer.insert(QStringLiteral("missing"), QVariant());

    QByteArray out;
    {
        XmlDocumentWriter writer(&out, QStringLiteral("root"));
        writer.writeMap(outer);
    }
    QCOMPARE(QString::fromUtf8(out),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<root>\n"
                            "\t<empty/>\n"
                            "\t<inner>\n"
                            "\t\t<Alpha>A</Alpha>\n"
                            "\t\t<alpha>a</alpha>\n"
                            "\t\t<zeta>z</zeta>\n"
                            "\t</inner>\n"
                            "\t<missing>\n"
                            "\t\t<!--invalid data-->\n"
                            "\t</missing>\n"
                            "\t<version>1.0</version>\n"
                            "</root>\n"));
}

void TestXmlDocumentWriter::valuesOfOtherKindsBecomeComments_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << QVariant(42) << QStringLiteral("42");
    QTest::newRow("boolean") << QVariant(true) << QStringLiteral("true");
    // QVariant converts a QStringList to a QString only if it holds exactly one string, which fits
    // the empty text expected for these two entries.
    QTest::newRow("list") << QVariant(QStringList{"a", "b"}) << QString();
}

void TestXmlDocumentWriter::valuesOfOtherKindsBecomeComments()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QByteArray out;
    {
        XmlDocumentWriter writer(&out, QStringLiteral("root"));
        writer.writeVariant(QStringLiteral("key"), value);
    }
    // Only the key element is matched, at its place one level below the root. If it is not found,
    // the failure message shows the whole document.
    QVERIFY2(out.contains("\t<key>\n\t\t<!--unknown value type-->\n\t\t<!--" + text.toUtf8()
                          + "-->\n\t</key>\n"),
             out.constData());
}

QTEST_GUILESS_MAIN(TestXmlDocumentWriter)
#include "tst_xmldocumentwriter.moc"
