// The small stand-ins for imported widgets: colour button, checkable question box and
// path chooser.
#include "gtools/widgets/compound/GPathChooser.h"
#include "gtools/widgets/simple/GCheckableMessageBox.h"
#include "gtools/widgets/simple/GColorButton.h"

#include <QCheckBox>
#include <QPushButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// The dialogs under test are modal: the call that opens one returns after it is closed. Each test
// therefore arranges the answer with whenModal() first and opens the dialog second; in the other
// order the call would block with nobody to answer.
class TestSubstituteWidgets : public QObject
{
    Q_OBJECT

private slots:
    void colorButtonPicksColor();
    void colorButtonWithoutAlpha();
    void questionReportsAnswerAndCheckBox_data();
    void questionReportsAnswerAndCheckBox();
    void pathChooserAsksForExistingFile();

private:
    // Answers the next modal dialog with answer, once the event loop runs.
    static void whenModal(const std::function<void(QWidget*)>& answer)
    {
        // The timer fires inside the dialog's own event loop, when the dialog is already the
        // active modal widget. The lambda keeps a copy of answer; the locals that answer refers to
        // stay alive because the test is blocked in the opening call.
        QTimer::singleShot(0, [answer] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            answer(dialog);
        });
    }
};

void TestSubstituteWidgets::colorButtonPicksColor()
{
    GColorButton button;
    button.setColor(QColor(10, 20, 30, 40));
    QCOMPARE(button.color(), QColor(10, 20, 30, 40));
    // Created after setColor(), so the count covers just what the dialog causes.
    QSignalSpy changes(&button, &GColorButton::colorChanged);

    QColor offered;
    whenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QColorDialog*>(widget);
        QVERIFY(dialog);
        offered = dialog->currentColor();
        // Given without alpha, so it is opaque: the chosen colour replaces the old alpha of 40 as
        // well.
        dialog->setCurrentColor(QColor(200, 100, 50));
        dialog->accept();
    });
    button.click();
    QCOMPARE(offered, QColor(10, 20, 30, 40));
    QCOMPARE(button.color(), QColor(200, 100, 50));
    QCOMPARE(changes.count(), 1);

    // Cancelling must keep the colour and emit no further signal, so the count stays at 1.
    whenModal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    button.click();
    QCOMPARE(button.color(), QColor(200, 100, 50));
    QCOMPARE(changes.count(), 1);
}

// With alpha switched off, the 4 is discarded and the colour becomes opaque, since QColor(1, 2, 3)
// has alpha 255.
void TestSubstituteWidgets::colorButtonWithoutAlpha()
{
    GColorButton button;
    button.setAlphaAllowed(false);
    button.setColor(QColor(1, 2, 3, 4));
    QCOMPARE(button.color(), QColor(1, 2, 3));
}

// "checkFirst" is the flag before the question, "tick" says whether the user ticks the box, and
// "checkAfter" is the flag afterwards. The last row shows that a flag already set survives the
// answer No.
void TestSubstituteWidgets::questionReportsAnswerAndCheckBox_data()
{
    QTest::addColumn<bool>("checkFirst");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("checkAfter");

    QTest::newRow("yes, ticked") << false << true << int(QMessageBox::Yes) << true;
    QTest::newRow("no, left clear") << false << false << int(QMessageBox::No) << false;
    QTest::newRow("no, was ticked") << true << false << int(QMessageBox::No) << true;
}

void TestSubstituteWidgets::questionReportsAnswerAndCheckBox()
{
    QFETCH(bool, checkFirst);
    QFETCH(bool, tick);
    QFETCH(int, button);
    QFETCH(bool, checkAfter);

    // Passed by pointer and used both ways: it sets the box when the dialog opens and takes over
    // its state when the dialog closes.
    bool dontAsk = checkFirst;
    QString shownText;
    whenModal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        shownText = box->checkBox()->text();
        QCOMPARE(box->checkBox()->isChecked(), checkFirst);
        // defaultButton() returns a QPushButton and button() a QAbstractButton; QCOMPARE wants
        // both sides of the same type, hence the cast.
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
        if (tick)
            box->checkBox()->setChecked(true);
        box->button(QMessageBox::StandardButton(button))->click();
    });
    const QMessageBox::StandardButton answer = GCheckableMessageBox::question(
        nullptr, QStringLiteral("PVR premultiplication"), QStringLiteral("Premultiply?"),
        QStringLiteral("Don't show this warning again"), &dontAsk,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);

    QCOMPARE(int(answer), button);
    QCOMPARE(dontAsk, checkAfter);
    QCOMPARE(shownText, QStringLiteral("Don't show this warning again"));
}

void TestSubstituteWidgets::pathChooserAsksForExistingFile()
{
    QTemporaryDir folder;
    // The file has to exist on disk, because the dialog works in ExistingFile mode and would not
    // accept a missing one.
    QFile plugin(folder.filePath(QStringLiteral("plugin.so")));
    QVERIFY(plugin.open(QIODevice::WriteOnly));
    plugin.close();

    GPathChooser chooser;
    QCOMPARE(chooser.expectedKind(), GPathChooser::File);
    // Pins the numeric value of the enum as well as the default kind, so reordering the enum fails
    // here.
    QCOMPARE(int(GPathChooser::File), 2);
    // This file is never created. Its folder is what matters: the dialog is expected to open
    // there.
    chooser.setPath(folder.filePath(QStringLiteral("old.so")));
    QSignalSpy paths(&chooser, &GPathChooser::pathChanged);

    whenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->directory().absolutePath(), folder.path());
        dialog->selectFile(plugin.fileName());
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    chooser.triggerDialog();

    QCOMPARE(chooser.path(), plugin.fileName());
    QCOMPARE(paths.count(), 1);
    QCOMPARE(paths.first().at(0).toString(), plugin.fileName());

    chooser.setPath(QString());
    QCOMPARE(chooser.path(), QString());
}

QTEST_MAIN(TestSubstituteWidgets)
#include "tst_substitutewidgets.moc"
