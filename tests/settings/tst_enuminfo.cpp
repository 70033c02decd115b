// Enum metadata: keys, texts, conversions and the error for unknown keys.
#include "settings/Settings.h"

#include <QtTest>

// Checks the metadata that GEnumInfo<T> keeps for the settings enums: keys, texts and the
// translation between key and value. Two templates do the shared work: roundTrip() walks a key
// list in both directions and errorFor() turns a thrown Error into one comparable string. The
// unknown-key rows call errorFor() while the table is being built, so the test function itself
// only compares two texts. The last test fetches one instance from several threads at once.
class TestEnumInfo : public QObject
{
    Q_OBJECT

private slots:
    void roundTripEveryEnum();
    void keysInDeclarationOrder();
    void sameKeyInSeveralEnums();
    void texts();
    void unknownKeyMessages_data();
    void unknownKeyMessages();
    void keyFromValueOutsideEnumIsEmpty();
    void instanceIsSingleAndThreadSafe();
};

namespace {

// Uses the list position as the enum value, so a pass means the enumerators run from 0 upwards
// without gaps and the keys stand in that order. Returns the number of keys, or -1 at the first
// key that fails in either direction.
template<typename T>
int roundTrip()
{
    const QStringList keys = GEnumInfo<T>::instance()->keys();
    for (int value = 0; value < keys.size(); ++value) {
        const QString key = GEnumInfo<T>::keyFromValue(static_cast<T>(value));
        if (key != keys.at(value) || int(GEnumInfo<T>::valueFromKey(key)) != value)
            return -1;
    }
    return keys.size();
}

// Gives code and message as one text, for example "55 PNG is not ...", and an empty string when
// the key is accepted. A key that is wrongly accepted therefore shows up as a mismatch in its row.
template<typename T>
QString errorFor(const QString& key)
{
    try {
        GEnumInfo<T>::valueFromKey(key);
    } catch (const Error& error) {
        return QString::number(error.code) + QLatin1Char(' ') + error.message;
    }
    return QString();
}

} // namespace

// The numbers are key counts. An enum that gains or loses a value needs its number changed here,
// while a result of -1 points to a broken mapping instead.
void TestEnumInfo::roundTripEveryEnum()
{
    QCOMPARE(roundTrip<AlgorithmBasicSettings::SortBy>(), 6);
    QCOMPARE(roundTrip<AlgorithmBasicSettings::Order>(), 2);
    QCOMPARE(roundTrip<AlgorithmMaxRectsSettings::Heuristic>(), 6);
    QCOMPARE(roundTrip<AlgorithmSettings::AlgorithmId>(), 2);
    QCOMPARE(roundTrip<AlgorithmSettings::AlgorithmFreeSizeMode>(), 3);
    QCOMPARE(roundTrip<AlgorithmSettings::SizeConstraints>(), 3);
    QCOMPARE(roundTrip<AndEngine::MinFilter>(), 6);
    QCOMPARE(roundTrip<AndEngine::MagFilter>(), 2);
    QCOMPARE(roundTrip<AndEngineWrap::Wrap>(), 2);
    QCOMPARE(roundTrip<LibGDXFiltering::Filtering>(), 7);
    QCOMPARE(roundTrip<ScaleMode>(), 7);
    QCOMPARE(roundTrip<SettingsBase::OutputFormat>(), 14);
    QCOMPARE(roundTrip<SettingsBase::DitherType>(), 6);
    QCOMPARE(roundTrip<SettingsBase::TextureFormat>(), 11);
    QCOMPARE(roundTrip<SpriteSettings::TrimMode>(), 4);
}

void TestEnumInfo::keysInDeclarationOrder()
{
    QCOMPARE(GEnumInfo<ScaleMode>::instance()->keys(),
             QStringList({"Smooth", "Fast", "Scale2x", "Scale3x", "Scale4x", "Eagle", "Hq2x"}));
}

void TestEnumInfo::sameKeyInSeveralEnums()
{
    QCOMPARE(int(GEnumInfo<AlgorithmMaxRectsSettings::Heuristic>::valueFromKey(QStringLiteral("Best"))), 0);
    QCOMPARE(int(GEnumInfo<AlgorithmBasicSettings::SortBy>::valueFromKey(QStringLiteral("Best"))), 0);
    // The key is looked up per enum type: Best is value 0 in the two enums above but 2 here, so
    // one table shared between the enums would not do.
    QCOMPARE(int(GEnumInfo<AlgorithmSettings::AlgorithmFreeSizeMode>::valueFromKey(QStringLiteral("Best"))), 2);
}

void TestEnumInfo::texts()
{
    const GEnumInfoBase* sizes = GEnumInfo<AlgorithmSettings::SizeConstraints>::instance();
    QCOMPARE(sizes->displayText(QStringLiteral("AnySize")), QStringLiteral("Any size"));
    QCOMPARE(sizes->description(QStringLiteral("AnySize")), QStringLiteral("Minimum size"));
    QCOMPARE(sizes->secondText(QStringLiteral("AnySize")), QString(""));

    const GEnumInfoBase* formats = GEnumInfo<SettingsBase::OutputFormat>::instance();
    QCOMPARE(formats->description(QStringLiteral("ETC1")), QStringLiteral("ETC1 compression (PKM file only)"));
    QCOMPARE(formats->displayText(QStringLiteral("ETC1")), QStringLiteral("ETC1"));
    // Lookup is case-sensitive, and an unknown key gives an empty text here, where valueFromKey()
    // throws.
    QCOMPARE(formats->displayText(QStringLiteral("etc1")), QString());

    const GEnumInfoBase* freeSize = GEnumInfo<AlgorithmSettings::AlgorithmFreeSizeMode>::instance();
    QCOMPARE(freeSize->secondText(QStringLiteral("Good")), freeSize->description(QStringLiteral("Good")));
    QCOMPARE(GEnumInfo<LibGDXFiltering::Filtering>::instance()->displayText(QStringLiteral("MipMapLinearLinear")),
             QStringLiteral("MipMapLL"));
    QCOMPARE(GEnumInfo<ScaleMode>::instance()->description(QStringLiteral("Hq2x")), QStringLiteral("Hq2x (fixed 2x upscaling)"));
}

void TestEnumInfo::unknownKeyMessages_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capital PNG") << errorFor<SettingsBase::TextureFormat>(QStringLiteral("PNG"))
                                 << "55 PNG is not element of enum TextureFormat. Possible values are png, pvr2, pvr2gz, "
                                    "pvr2ccz, jpg, bmp, tga, tiff, pkm, ppm_ascii, ppm_binary";
    // The key goes into the message unquoted, so an empty one leaves two spaces after the code;
    // the leading space of " Fast" below has the same effect.
    QTest::newRow("empty wrap") << errorFor<AndEngineWrap::Wrap>(QString())
                                << "55  is not element of enum Wrap. Possible values are Clamp, Repeat";
    QTest::newRow("other enum's key") << errorFor<AndEngine::MagFilter>(QStringLiteral("Linear"))
                                      << "55 Linear is not element of enum MagFilter. Possible values are MagNearest, MagLinear";
    QTest::newRow("scale mode") << errorFor<ScaleMode>(QStringLiteral(" Fast"))
                                << "55  Fast is not element of enum ScaleMode. Possible values are Smooth, Fast, Scale2x, "
                                   "Scale3x, Scale4x, Eagle, Hq2x";
}

void TestEnumInfo::unknownKeyMessages()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestEnumInfo::keyFromValueOutsideEnumIsEmpty()
{
    // TrimMode has four keys, 0 to 3, so 4 is the first value past the end and -1 the last one
    // before the start. Neither may be used to index the key list.
    QCOMPARE(GEnumInfo<SpriteSettings::TrimMode>::keyFromValue(static_cast<SpriteSettings::TrimMode>(4)), QString());
    QCOMPARE(GEnumInfo<SpriteSettings::TrimMode>::keyFromValue(static_cast<SpriteSettings::TrimMode>(-1)), QString());

    SpriteSettings sprite;
    sprite.setTrimMode(static_cast<SpriteSettings::TrimMode>(99));
    QCOMPARE(sprite.trimModeName(), QString());
}

void TestEnumInfo::instanceIsSingleAndThreadSafe()
{
    QVector<GEnumInfoBase*> seen(8, nullptr);
    QVector<QThread*> threads;
    for (int i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own element, and seen is not copied or resized while they
        // run, so no lock is needed.
        threads.append(QThread::create([&seen, i] { seen[i] = GEnumInfo<AlgorithmBasicSettings::Order>::instance(); }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    for (GEnumInfoBase* info : seen)
        QCOMPARE(info, GEnumInfo<AlgorithmBasicSettings::Order>::instance());
    QCOMPARE(seen.first()->keys(), QStringList({"Ascending", "Descending"}));
}

QTEST_GUILESS_MAIN(TestEnumInfo)
#include "tst_enuminfo.moc"
