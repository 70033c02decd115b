#pragma once

#include <QDialog>

namespace Ui {
class FindFlashDialog;
}

// Shows how Flash movies are rendered and plays a small test movie with the program's
// own renderer. It keeps the Flash Player plug-in path of earlier versions in the
// preference "flashPlayerPath" (stored on OK, exactly as shown, also when empty).
class FindFlashDialog : public QDialog
{
    Q_OBJECT

public:
    static const char* const flashPlayerPathKey;
    static QString defaultTestMovie();

    explicit FindFlashDialog(QWidget* parent = nullptr);
    ~FindFlashDialog() override;

    // Plays the test movie; false when it cannot be rendered.
    bool testFlashPlayer();
    void setTestMovie(const QString& fileName) { testMovie = fileName; }

private slots:
    void on_pushButton_clicked();
    void on_buttonBox_accepted();

private:
    Ui::FindFlashDialog* ui;
    QString testMovie;
};
