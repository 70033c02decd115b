#pragma once

#include <QWizardPage>

// Tells the user how to run atlasmith from a terminal, a script or a make file: put the
// program's folder on the PATH. It only informs; confirming it (Finish) records in the
// preference "commandlineToolPath" that the user has seen it.
class InstallCommandLineTool : public QWizardPage
{
    Q_OBJECT

public:
    static const char* const commandlineToolPathKey;

    explicit InstallCommandLineTool(QWidget* parent = nullptr);

    void setVisible(bool visible) override;
    bool validatePage() override;

    static void markInstalled();
    static bool isInstalled();

    // The page's text for the folder that holds the program.
    static QString subTitleFor(const QString& programFolder);
    // The text to write between double quotes in a shell script so that it stays as is.
    static QString escapedForDoubleQuotes(const QString& text);
};
