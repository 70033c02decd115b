#pragma once

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>

class GAction;
class GApplication;
class GRecentFileProvider;
class QMenu;
class QSettings;

// Base of every document window: the standard document actions, the document commands,
// the "Open recent" menu, the save prompt on closing a modified document, and the window
// layout stored per document file. Derived windows supply loading, saving, the modified
// flag and their own window settings, and declare a Q_INVOKABLE constructor without
// arguments so that document types can create them.
class GMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum ActionFlag { NewAction = 1, OpenAction = 2, SaveAction = 4 };
    Q_DECLARE_FLAGS(ActionFlags, ActionFlag)
    Q_FLAG(ActionFlags)

    explicit GMainWindow(ActionFlags actionFlags, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());
    ~GMainWindow() override;

    void setCurrentFile(const QString& fileName);
    QString currentFileName() const { return m_currentFileName; }
    bool acceptsFile(const QString& fileName) const;

    void saveWindowSettings();
    void restoreWindowSettings();
    // The preference group below "windowSettings" that holds a document's window layout.
    static QString windowSettingsGroup(const QString& fileName);

    GRecentFileProvider* recentFileProvider() const { return m_recentFileProvider; }

    virtual bool loadFile(const QString& fileName) = 0;
    virtual bool saveFile(const QString& fileName) = 0;

public slots:
    virtual bool isModified() const = 0;
    bool isUsed() const;
    virtual void open();
    virtual void openFile(const QString& fileName);
    // Both give true only when the document was written.
    virtual bool save();
    virtual bool saveAs();
    virtual void closeWindow();
    virtual void about();
    virtual void showPreferences();
    virtual void showFeedbackDialog();
    virtual void updateCheck();
    virtual void newFile();
    void createRecentFileMenu(QMenu* fileMenu);
    void addApplicationLevelAction(QMenu* menu, GAction* action);
    virtual void mainWindowPostInit();

protected:
    void closeEvent(QCloseEvent* event) override;
    virtual void saveCustomWindowSettings(QSettings& settings) = 0;
    virtual void restoreCustomWindowSettings(QSettings& settings) = 0;

    GAction* newAction = nullptr;
    GAction* openAction = nullptr;
    GAction* saveAction = nullptr;
    GAction* saveAsAction = nullptr;
    GAction* closeAction = nullptr;
    GAction* exitAction = nullptr;
    GAction* aboutAction = nullptr;
    GAction* separatorAction = nullptr;
    GAction* preferencesAction = nullptr;
    GAction* updateCheckAction = nullptr;
    GAction* feedbackAction = nullptr;

private:
    enum class CloseAnswer { Save, Discard, Cancel };

    void createActions(ActionFlags actionFlags);
    GAction* createAction(const QString& iconFile, const QString& text,
                          QKeySequence::StandardKey shortcut, const QString& statusTip);
    CloseAnswer askToSaveChanges();
    void removeApplicationLevelActions();
    void callApplicationHook(void (GApplication::*hook)(QWidget*));
    void beginWindowSettingsGroup(QSettings& settings) const;

    QString m_currentFileName;
    GRecentFileProvider* m_recentFileProvider;
    QList<QPair<QPointer<QMenu>, QPointer<GAction>>> m_applicationLevelActions;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GMainWindow::ActionFlags)
