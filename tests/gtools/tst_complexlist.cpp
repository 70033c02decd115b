// The complex list editor: placeholder, adding and removing boxes, renumbering, and the
// buttons of each box.
#include "gtools/widgets/complexlist/GComplexEditor.h"
#include "gtools/widgets/complexlist/GComplexEditorEmpty.h"
#include "gtools/widgets/complexlist/GComplexEditorList.h"
#include "gtools/widgets/sidebar/GImageButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QtTest>

// A list of plain labelled records, inserted after the box whose add button was pressed.
class LabelList : public GComplexEditorList
{
    Q_OBJECT

public:
    // Records the index passed with each request; -1 stands for the placeholder's add button.
    QList<int> newItemCalls;
    QList<int> deleteItemCalls;

    void newItem(int index) override
    {
        newItemCalls << index;
        auto* editor = new GComplexEditor(0);
        editor->gridLayout()->addWidget(new QLabel(QStringLiteral("record")), 0, 0);
        // The new box goes behind the one that was pressed: index 2 inserts at 3, and the
        // placeholder's -1 inserts at 0. The 0 given to the constructor doesn't matter, since the
        // list numbers its boxes itself.
        addEditor(index + 1, editor);
    }

    void deleteItem(int index) override
    {
        deleteItemCalls << index;
        removeEditor(index);
    }
};

class TestComplexList : public QObject
{
    Q_OBJECT

private slots:
    void newListShowsPlaceholder();
    void addRemoveRenumbers();
    void removingLastBringsPlaceholderBack();
    void buttonsReportTheirBox();
};

static void click(QAbstractButton* button)
{
    // The point lies well inside the 22 by 22 pixel buttons.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

void TestComplexList::newListShowsPlaceholder()
{
    LabelList list;
    list.show();
    QCOMPARE(list.editorCount(), 0);
    GComplexEditorEmpty* placeholder = list.placeholder();
    QVERIFY(placeholder->isVisible());
    QCOMPARE(placeholder->index(), -1);
    QVERIFY(placeholder->addButton()->isVisible());
    // The placeholder stands for no record, so it offers adding but not removing.
    QVERIFY(!placeholder->removeButton()->isVisible());
    QCOMPARE(placeholder->findChild<QLabel*>()->text(), QStringLiteral("Empty list"));
    QCOMPARE(list.widget()->objectName(), QStringLiteral("center"));
    QCOMPARE(placeholder->addButton()->size(), QSize(22, 22));

    click(placeholder->addButton());
    QCOMPARE(list.newItemCalls, QList<int>{-1});
    QCOMPARE(list.editorCount(), 1);
    QVERIFY(!placeholder->isVisible());
}

void TestComplexList::addRemoveRenumbers()
{
    LabelList list;
    list.show();
    // All boxes start with the same wrong index 7, so correct numbers can come only from the list.
    auto* first = new GComplexEditor(7);
    auto* second = new GComplexEditor(7);
    auto* third = new GComplexEditor(7);
    list.addEditor(0, first);
    list.addEditor(1, second);
    list.addEditor(2, third);
    QCOMPARE(third->index(), 2);

    // Taking out the middle box moves the third from index 2 to 1, while the first keeps 0.
    list.removeEditor(1);
    QCOMPARE(list.editorCount(), 2);
    QCOMPARE(list.editorAt(0), first);
    QCOMPARE(list.editorAt(1), third);
    QCOMPARE(first->index(), 0);
    QCOMPARE(third->index(), 1);

    // Inserting in front renumbers the boxes behind.
    auto* front = new GComplexEditor(7);
    list.addEditor(0, front);
    QCOMPARE(front->index(), 0);
    QCOMPARE(first->index(), 1);
    QCOMPARE(third->index(), 2);
}

void TestComplexList::removingLastBringsPlaceholderBack()
{
    LabelList list;
    list.show();
    list.newItem(-1);
    // The box is deleted later, and the QPointer shows when that has happened.
    QPointer<GComplexEditor> only = list.editorAt(0);

    click(only->removeButton());
    QCOMPARE(list.deleteItemCalls, QList<int>{0});
    QCOMPARE(list.editorCount(), 0);
    QVERIFY(list.placeholder()->isVisible());
    auto* layout = list.widget()->layout();
    // The placeholder is back at the front of the layout, not merely visible somewhere in it.
    QCOMPARE(layout->itemAt(0)->widget(), list.placeholder());
    // The box goes away once its click is over.
    QTRY_VERIFY(only.isNull());
}

void TestComplexList::buttonsReportTheirBox()
{
    LabelList list;
    list.show();
    for (int i = 0; i < 3; ++i)
        list.newItem(i - 1);
    // The three setup calls used -1, 0 and 1, each adding at the end. They are forgotten so that
    // only the click is counted.
    list.newItemCalls.clear();
    QSignalSpy adds(list.editorAt(2), &GComplexEditor::add);

    click(list.editorAt(2)->addButton());
    QCOMPARE(adds.count(), 1);
    // The signal carries the index of the box that was pressed, 2, not that of the new box, which
    // lands at 3.
    QCOMPARE(adds.first().at(0).toInt(), 2);
    QCOMPARE(list.newItemCalls, QList<int>{2});
    QCOMPARE(list.editorCount(), 4);

    // Removing box 1 of four leaves three, which must again be numbered 0 to 2 without a gap.
    click(list.editorAt(1)->removeButton());
    QCOMPARE(list.deleteItemCalls, QList<int>{1});
    for (int i = 0; i < list.editorCount(); ++i)
        QCOMPARE(list.editorAt(i)->index(), i);
}

QTEST_MAIN(TestComplexList)
#include "tst_complexlist.moc"
