// List properties: whole-list setters, append, insert, take, clear, and the AutoSD
// variants' ownership and change re-announcement.
#include "SignalLog.h"
#include "settings/Settings.h"

#include <QtTest>

// Fixes how list properties announce changes and who owns the AutoSDSettings objects in them.
// Adding an entry makes the holder its parent and connects to it, so a later edit to the entry
// comes out as the holder's list signal; taking it out undoes both. Spies and logs start, or are
// cleared, after the set-up, so they count only the step under test. A QPointer turns null when
// its object dies, which is how deletion is observed.
class TestSettingsLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSettingsClasses(); }

    void equalListIsNoChange();
    void appendInsertTakeClear();
    void takeWithBadIndexChangesNothing();
    void autoSDChangeIsReannounced();
    void eachEntryConnectedOnce();
    void takenEntryIsReleased();
    void clearDeletesEntries();
    void droppedEntriesStayChildrenButFallSilent();
    void destroyingHolderDeletesParentlessEntries();
};

void TestSettingsLists::equalListIsNoChange()
{
    SettingsBase settings;
    settings.setFileList(GFileNameList(QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
    settings.setModified(false);
    QSignalSpy spy(&settings, &SettingsBase::onFileListChanged);
    settings.setFileList(GFileNameList(QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!settings.isModified());

    auto* first = new AutoSDSettings();
    auto* second = new AutoSDSettings();
    settings.setAutoSDSettings({first, second});
    QSignalSpy autoSpy(&settings, &SettingsBase::onAutoSDSettingsChanged);
    settings.setAutoSDSettings(settings.autoSDSettings());
    QCOMPARE(autoSpy.count(), 0);
    // Both entries hold equal values, so a change here shows that the list compares pointers and
    // their order, not contents.
    settings.setAutoSDSettings({second, first});
    QCOMPARE(autoSpy.count(), 1);
}

void TestSettingsLists::appendInsertTakeClear()
{
    SettingsBase settings;
    QSignalSpy spy(&settings, &SettingsBase::onReplaceListChanged);
    settings.appendReplaceList(QStringLiteral("x"));
    settings.appendReplaceList(QStringLiteral("x"));
    QCOMPARE(settings.replaceList(), QStringList({QStringLiteral("x"), QStringLiteral("x")}));
    // Insert clamps an index out of range: -3 goes to the front and 100 to the end.
    settings.insertReplaceList(-3, QStringLiteral("front"));
    settings.insertReplaceList(100, QStringLiteral("back"));
    QCOMPARE(settings.replaceList(),
             QStringList({QStringLiteral("front"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("back")}));
    QCOMPARE(settings.takeReplaceListAt(1), QStringLiteral("x"));
    // Two appends, two inserts and one take announce once each, and the signal carries the whole
    // list after the change.
    QCOMPARE(spy.count(), 5);
    QCOMPARE(spy.last().at(0).toStringList(),
             QStringList({QStringLiteral("front"), QStringLiteral("x"), QStringLiteral("back")}));

    SettingsBase empty;
    QSignalSpy fileSpy(&empty, &SettingsBase::onFileListChanged);
    // Clearing announces and marks the object modified even when the list was already empty,
    // unlike a setter given an equal list.
    empty.clearFileList();
    QCOMPARE(fileSpy.count(), 1);
    QVERIFY(fileSpy.first().at(0).value<GFileNameList>().isEmpty());
    QVERIFY(empty.isModified());
}

void TestSettingsLists::takeWithBadIndexChangesNothing()
{
    SettingsBase settings;
    settings.appendIgnoreFileList(QStringLiteral(".*~"));
    settings.appendAutoSDSettings(new AutoSDSettings());
    settings.setModified(false);
    SignalLog log;
    log.watch(&settings, QStringLiteral("s"));
    // No list here holds more than one entry, so 1 is already out of range. Take does not clamp as
    // insert does; it returns a default value or null and stays silent.
    for (int index : {-1, 1, 99}) {
        QCOMPARE(settings.takeIgnoreFileListAt(index), QString());
        QCOMPARE(settings.takeFileListAt(index), GFileName());
        QCOMPARE(settings.takeAutoSDSettingsAt(index), nullptr);
    }
    QVERIFY(log.entries.isEmpty());
    QVERIFY(!settings.isModified());
    QCOMPARE(settings.ignoreFileList().size(), 1);
    QCOMPARE(settings.autoSDSettings().size(), 1);
}

void TestSettingsLists::autoSDChangeIsReannounced()
{
    Settings settings;
    auto* variant = new AutoSDSettings();
    SignalLog log;
    log.watch(&settings, QStringLiteral("doc"));
    log.watch(variant, QStringLiteral("variant")); // before the list connects to it
    settings.appendAutoSDSettings(variant);
    QCOMPARE(variant->parent(), &settings);
    log.entries.clear();
    variant->setScale(2.0);
    // The order matters: the holder's propertyChanged comes ahead of the variant's, and the
    // holder's list signal ahead of onScaleChanged.
    QCOMPARE(log.entries, QStringList({QStringLiteral("doc.propertyChanged()"), QStringLiteral("variant.propertyChanged()"),
                                       QStringLiteral("doc.onAutoSDSettingsChanged(AutoSDSettingsList)"),
                                       QStringLiteral("variant.onScaleChanged(double)")}));
}

void TestSettingsLists::eachEntryConnectedOnce()
{
    SettingsBase settings;
    auto* first = new AutoSDSettings();
    settings.appendAutoSDSettings(first);
    settings.appendAutoSDSettings(new AutoSDSettings());
    settings.insertAutoSDSettings(0, new AutoSDSettings());
    // mid(0, 3) is an equal copy of the three-entry list. After append, insert and this set, first
    // must still have a single connection, or one edit would be announced more than once.
    settings.setAutoSDSettings(settings.autoSDSettings().mid(0, 3));
    QSignalSpy spy(&settings, &SettingsBase::onAutoSDSettingsChanged);
    first->setExtension(QStringLiteral("-hd"));
    QCOMPARE(spy.count(), 1);
}

void TestSettingsLists::takenEntryIsReleased()
{
    QPointer<AutoSDSettings> taken;
    {
        SettingsBase settings;
        settings.appendAutoSDSettings(new AutoSDSettings());
        taken = settings.takeAutoSDSettingsAt(0);
        QVERIFY(taken);
        // The caller now owns the entry: it has no parent, its edits no longer reach the holder,
        // and it outlives settings, so the test deletes it.
        QCOMPARE(taken->parent(), nullptr);
        QSignalSpy spy(&settings, &SettingsBase::onAutoSDSettingsChanged);
        QSignalSpy modifiedSpy(&settings, &GSerializable::propertyChanged);
        taken->setScale(4.0);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(modifiedSpy.count(), 0);
    }
    QVERIFY(taken);
    delete taken.data();
}

void TestSettingsLists::clearDeletesEntries()
{
    SettingsBase settings;
    QPointer<AutoSDSettings> entry = new AutoSDSettings();
    settings.appendAutoSDSettings(entry);
    settings.clearAutoSDSettings();
    // No event loop has run, so the entry was deleted at once and not through deleteLater().
    QVERIFY(!entry);
    QVERIFY(settings.autoSDSettings().isEmpty());
}

void TestSettingsLists::droppedEntriesStayChildrenButFallSilent()
{
    QPointer<AutoSDSettings> first = new AutoSDSettings();
    QPointer<AutoSDSettings> second = new AutoSDSettings();
    {
        SettingsBase settings;
        settings.setAutoSDSettings({first, second});
        QSignalSpy spy(&settings, &SettingsBase::onAutoSDSettingsChanged);
        // Unlike clearAutoSDSettings(), setting an empty list does not delete the old entries.
        // They are disconnected but remain children, so they die with the holder.
        settings.setAutoSDSettings({});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(first->parent(), &settings);
        first->setScale(0.5);
        QCOMPARE(spy.count(), 1);
    }
    QVERIFY(!first);
    QVERIFY(!second);
}

void TestSettingsLists::destroyingHolderDeletesParentlessEntries()
{
    SettingsBase source;
    source.appendAutoSDSettings(new AutoSDSettings());
    auto* copy = static_cast<SettingsBase*>(source.clone());
    QPointer<AutoSDSettings> entry = copy->autoSDSettings().first();
    // clone() leaves the copied entry without a parent, so QObject's child cleanup cannot reach it
    // and the holder's own destruction must delete it.
    QCOMPARE(entry->parent(), nullptr);
    delete copy;
    QVERIFY(!entry);
}

QTEST_GUILESS_MAIN(TestSettingsLists)
#include "tst_settingslists.moc"
