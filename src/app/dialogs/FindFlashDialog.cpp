/*
 * Edits one stored path and plays a test movie in an embedded player. The constructor and the
 * button both go through testFlashPlayer(), but of the two only the button turns a failure into a
 * message box. The path is read from GlobalSettings once, when the dialog is built, and written
 * back only on accept; it is not passed to the player.
 */
#include "FindFlashDialog.h"
#include "ui_FindFlashDialog.h"

#include "app/application/AtlasmithApplication.h"
#include "settings/core/GlobalSettings.h"

#include <QMessageBox>

const char* const FindFlashDialog::flashPlayerPathKey = "flashPlayerPath";

QString FindFlashDialog::defaultTestMovie()
{
    return QStringLiteral(":/resources/test.swf");
}

FindFlashDialog::FindFlashDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::FindFlashDialog)
    , testMovie(defaultTestMovie())
{
    AtlasmithApplication::initResources();
    ui->setupUi(this);
    ui->pathToFlash->setExpectedKind(GPathChooser::File);
    ui->pathToFlash->setPath(GlobalSettings().value(QLatin1String(flashPlayerPathKey)).toString());
    // The movie plays as soon as the dialog opens; a failure shows only on request.
    testFlashPlayer();
}

FindFlashDialog::~FindFlashDialog()
{
    delete ui;
}

bool FindFlashDialog::testFlashPlayer()
{
    return ui->flashTest->play(testMovie);
}

void FindFlashDialog::on_pushButton_clicked()
{
    if (testFlashPlayer())
        return;
    QMessageBox box(QMessageBox::Information, tr("Can't render file"),
                    tr("The test movie could not be rendered:\n%1").arg(ui->flashTest->errorText()),
                    QMessageBox::Ok, this);
    // The error text can contain a file name, which must not be interpreted as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void FindFlashDialog::on_buttonBox_accepted()
{
    GlobalSettings().setValue(QLatin1String(flashPlayerPathKey), ui->pathToFlash->path());
    accept();
}
