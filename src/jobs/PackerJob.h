#pragma once

#include "imagelib/ThreadHandOver.h"
#include "packer/Abortable.h"
#include "packer/results/PackedResult.h"
#include "packer/tree/SpriteFileTreeModel.h"

#include <QObject>
#include <QTimer>

#include <atomic>

class PackerCore;
class PackerOutput;
class Settings;

// One request to the packing engine: show the packed sheet (preview) or pack and write
// every output (publish). A step machine: each step runs as its own event on the
// worker thread, so aborts and loading reports are served between steps.
class PackerJob : public QObject, public Abortable
{
    Q_OBJECT

public:
    enum Mode
    {
        Preview = 0,
        Publish = 1
    };

    enum State
    {
        NotStarted = 0,
        PrepareVariant = 1,
        StartLoading = 2,
        WaitForLoading = 3,
        ModelReady = 4,
        UpdateSprites = 5,
        CollectAliases = 6,
        Layout = 7,
        WriteOutputs = 8,
        NextVariant = 9,
        DeriveVariant = 10,
        Finish = 11,
        Failed = 12,
        Done = 13
    };

    // Takes over settings and moves itself and them to the owner's thread.
    PackerJob(QObject* owner, int mode, Settings* settings);
    ~PackerJob() override;

    // Setters for the thread that builds the job, before it hands the job to the worker.
    void setFlag(bool rescan);
    void start(PackerCore* engine);
    // May be called from any thread.
    void abort();
    bool isAborted() const override { return m_abortFlag.load(); }

    int mode() const { return m_mode; }
    int state() const { return m_state; }
    // How long the job waits for images and movie frames before it gives up.
    void setLoadingTimeLimit(int milliseconds);

signals:
    void modelUpdated(SpriteFileTreeModel* model);
    void sheetUpdated(const PackedResult& result);
    void activity(int level, const QString& message);
    void warning(const QString& message);
    void error(const QString& message);
    void done(PackerJob* job);

public slots:
    void nextStep();
    void onLoadingDone();
    void deleteJob();

private:
    void performStep();
    void queueNextStep();
    void finish();
    void loadingTimedOut();

    void prepareVariant();
    void layout();
    void writeOutputs();
    void deriveVariant();

    // AutoSD variants.
    void computeBaseFactor();
    void nextVariantSettings();
    void deriveVariantResult();

    Settings* m_variantSettings = nullptr;
    Settings* m_baseSettings;
    PackerCore* m_engine = nullptr;
    bool m_rescanFlag = false;
    int m_mode;
    int m_state = NotStarted;
    int m_variantIndex = 0;
    PackedResult m_baseResult;
    PackedResult m_currentResult;
    std::atomic<bool> m_abortFlag{false};
    int m_shapePaddingUnits = 0;
    int m_borderPaddingUnits = 0;
    int m_extrudeUnits = 0;
    int m_baseFactor = 1;
    bool m_modelConnected = false;
    int m_loadingTimeLimit = 10 * 60 * 1000;
    QTimer m_loadingTimer;
    // Built on one thread, run on the worker and reached there through queued calls.
    ThreadHandOver m_handOver;
};
