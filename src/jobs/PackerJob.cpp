/*
 * Carries one packing job from settings to written sheets as a state machine. start() queues the
 * first nextStep(); a step does one piece of work in performStep(), sets the next state and queues
 * another step. Loading the sprites is the one wait, ended by the model's signal, the timer or an
 * abort. The main output goes through loading, layout and writing first; the AutoSD variants then
 * either repeat that pass or, with identical layout, scale its stored result. An exception in a
 * step leads to Failed, and done() ends the job.
 */
#include "PackerJob.h"

#include "packer/layout/LayoutSearch.h"
#include "packer/PackerCore.h"
#include "PackerOutput.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QMetaObject>
#include <QThread>

#include <cmath>
#include <exception>

namespace {

// Rounds to the nearest integer, halves up, after narrowing to single precision.
int singleRounded(double value)
{
    // Narrowing first lets a product that falls just short of a half still round up: 2.4999999999
    // becomes 2.5f and gives 3, where double precision would give 2.
    return int(std::floor(float(value) + 0.5f));
}

} // namespace

PackerJob::PackerJob(QObject* owner, int mode, Settings* settings)
    : m_baseSettings(settings)
    , m_mode(mode)
{
    m_loadingTimer.setParent(this); // moves to the worker thread together with the job
    m_loadingTimer.setSingleShot(true);
    connect(&m_loadingTimer, &QTimer::timeout, this, &PackerJob::loadingTimedOut);
    // With an owner, the job and its settings move to the owner's thread. The settings must have
    // no parent then, since Qt refuses to move a child object; the job deletes them in its
    // destructor.
    if (owner) {
        moveToThread(owner->thread());
        settings->moveToThread(owner->thread());
    }
    m_handOver.give();
}

void PackerJob::setFlag(bool rescan)
{
    m_rescanFlag = rescan;
    m_handOver.give();
}

// Limits each wait for loading, not the job as a whole.
void PackerJob::setLoadingTimeLimit(int milliseconds)
{
    m_loadingTimeLimit = milliseconds;
    m_handOver.give();
}

PackerJob::~PackerJob()
{
    // Should both pointers be equal, the object must be deleted only once; a null variant pointer
    // is fine to delete.
    if (m_variantSettings != m_baseSettings)
        delete m_variantSettings;
    delete m_baseSettings;
}

// Only connects and queues, so it returns before the first step runs. Variant index 0 stands for
// the main output.
void PackerJob::start(PackerCore* engine)
{
    m_handOver.take();
    m_engine = engine;
    m_variantIndex = 0;
    m_state = PrepareVariant;
    connect(engine, &PackerCore::activity, this, &PackerJob::activity);
    connect(engine, &PackerCore::error, this, &PackerJob::error);
    connect(engine, &PackerCore::warning, this, &PackerJob::warning);
    queueNextStep();
}

// Sets the flag but leaves m_state to nextStep(), so a step already running completes first. The
// step queued here is what ends a wait for loading, when no other step is pending.
void PackerJob::abort()
{
    emit activity(0, QStringLiteral("Aborting..."));
    m_abortFlag.store(true);
    queueNextStep();
}

void PackerJob::queueNextStep()
{
    QMetaObject::invokeMethod(this, &PackerJob::nextStep, Qt::QueuedConnection);
}

void PackerJob::deleteJob()
{
    m_handOver.take(); // a job dropped before it started comes here first
    deleteLater();
}

void PackerJob::onLoadingDone()
{
    // The model's signal arrives through a queued connection, so it may come after a timeout or an
    // abort has ended the wait; it must not revive the job then.
    if (m_state != WaitForLoading)
        return;
    m_loadingTimer.stop();
    m_state = ModelReady;
    queueNextStep();
}

void PackerJob::loadingTimedOut()
{
    if (m_state != WaitForLoading)
        return;
    // Failed is not the end yet: the step queued below runs finish(), which emits done() and frees
    // the queue.
    m_state = Failed;
    emit error(QStringLiteral("Loading the sprites did not finish within %1 seconds").arg(m_loadingTimeLimit / 1000));
    queueNextStep();
}

void PackerJob::nextStep()
{
    // Steps can still be queued when the job ends, such as the one from abort(); without this
    // check done() could be emitted twice.
    if (m_state == Done)
        return;
    try {
        // An abort also ends the wait for images: whatever is still loading goes on in
        // the engine's tree, but this job does not hold the queue up for it.
        if (m_abortFlag.load() && m_state != Failed)
            m_state = Finish;
        // A step that throws does not reach the queueNextStep() at the end of performStep(), so
        // each handler queues the step that lets a failed job finish.
        performStep();
    } catch (const Error& failure) {
        m_state = Failed;
        emit error(failure.message);
        queueNextStep();
    } catch (const std::exception& failure) {
        m_state = Failed;
        emit error(QStringLiteral("Unexpected error: %1").arg(QString::fromLocal8Bit(failure.what())));
        queueNextStep();
    } catch (...) {
        m_state = Failed;
        emit error(QStringLiteral("Unexpected error"));
        queueNextStep();
    }
}

// States that break have set their successor and get another step queued at the end. States that
// return either wait for an outside event or have ended the job.
void PackerJob::performStep()
{
    switch (m_state) {
    case NotStarted:
    case WaitForLoading:
        return;
    case PrepareVariant:
        prepareVariant();
        break;
    case StartLoading:
        m_state = WaitForLoading;
        // Without identical layout each variant comes through here again; a second connection
        // would deliver every signal twice.
        if (!m_modelConnected) {
            connect(m_engine->model(), &SpriteFileTreeModel::loadingDone, this, &PackerJob::onLoadingDone, Qt::QueuedConnection);
            connect(m_engine->model(), &SpriteFileTreeModel::activity, this, &PackerJob::activity, Qt::QueuedConnection);
            m_modelConnected = true;
        }
        m_loadingTimer.start(m_loadingTimeLimit);
        m_engine->model()->load(this);
        return;
    case ModelReady:
        emit modelUpdated(m_engine->model());
        m_state = UpdateSprites;
        break;
    case UpdateSprites:
        m_engine->syncSprites();
        m_state = CollectAliases;
        break;
    case CollectAliases:
        m_engine->collectAliases();
        m_state = Layout;
        break;
    case Layout:
        layout();
        break;
    case WriteOutputs:
        writeOutputs();
        break;
    case NextVariant:
        // With identical layout only the main output is loaded and packed; the variants go from
        // DeriveVariant straight to WriteOutputs.
        m_state = m_baseSettings->forceIdenticalLayout() ? DeriveVariant : PrepareVariant;
        break;
    case DeriveVariant:
        deriveVariant();
        break;
    case Finish:
    case Failed:
        finish();
        return;
    default:
        return;
    }
    queueNextStep();
}

void PackerJob::finish()
{
    m_loadingTimer.stop();
    // Set before done() is emitted, so that any step still queued is ignored. The engine is null
    // when an abort ends the job before start().
    m_state = Done;
    // The engine goes on with the next job while this one waits to be deleted.
    if (m_engine) {
        disconnect(m_engine, nullptr, this, nullptr);
        disconnect(m_engine->model(), nullptr, this, nullptr);
    }
    emit done(this);
}

void PackerJob::prepareVariant()
{
    nextVariantSettings();
    // Null settings mean that the main output and all variants have been handled.
    if (!m_variantSettings) {
        m_state = Finish;
        return;
    }
    m_engine->setSettings(m_variantSettings);
    m_engine->checkFiles(m_rescanFlag);
    m_state = StartLoading;
}

void PackerJob::layout()
{
    // The base result is kept apart from the current one because deriveVariantResult() scales
    // every variant from it.
    m_baseResult = m_engine->pack(this, m_baseFactor);
    m_currentResult = m_baseResult;
    // Receivers on other threads keep what they get: they are sent a copy of their own.
    emit sheetUpdated(m_currentResult.deepCopy());
    if (m_mode == Preview) {
        m_state = Finish;
        return;
    }
    const QList<PackedSprite> notPacked = m_currentResult.notPacked();
    // Sprites left over are reported, but the job goes on with those that did fit.
    if (!notPacked.isEmpty()) {
        emit error(QStringLiteral("Not all sprites could be packed into the texture!"));
        for (const PackedSprite& sprite : notPacked)
            emit warning(sprite.name());
    }
    // Skips only the writing for this sheet; the remaining variants still get their turn.
    if (m_engine->isSheetUnchanged()) {
        emit activity(1, QStringLiteral("Nothing to do - sprite sheet not changed"));
        m_state = NextVariant;
        return;
    }
    m_state = WriteOutputs;
}

void PackerJob::writeOutputs()
{
    PackerOutput output(*m_engine);
    output.prepareOutputFiles();
    const QList<PackedTexture> textures = m_currentResult.textures();
    bool wroteSprites = false;
    // One texture with a sprite is enough. If all are empty, the error below fails the job before
    // any texture or data file is written.
    for (const PackedTexture& texture : textures)
        wroteSprites |= !texture.sprites().isEmpty();
    if (!wroteSprites) {
        QString message = QStringLiteral("Nothing to write: no sprite could be placed on the sheet");
        const QStringList empty = m_engine->model()->entriesWithoutImages();
        if (!empty.isEmpty())
            message += QStringLiteral(" (no sprite from %1)").arg(empty.join(QStringLiteral(", ")));
        throw Error(12, message);
    }
    for (const PackedTexture& texture : textures) {
        emit activity(1, QStringLiteral("Resulting sprite sheet is %1x%2.").arg(texture.size().width()).arg(texture.size().height()));
        output.writeTexture(texture);
        output.writeDataFile(texture);
        output.commit();
    }
    m_state = NextVariant;
}

void PackerJob::deriveVariant()
{
    deriveVariantResult();
    if (!m_variantSettings) {
        m_state = Finish;
        return;
    }
    // PackerOutput is built from the engine alone, so the engine needs this variant's settings
    // before WriteOutputs runs.
    m_engine->setSettings(m_variantSettings);
    m_state = WriteOutputs;
}

void PackerJob::computeBaseFactor()
{
    m_baseFactor = 1;
    if (!m_baseSettings->forceIdenticalLayout())
        return;
    const int factor = m_baseSettings->commonBaseFactor();
    if (factor == -1) {
        throw Error(11, QStringLiteral("Can't derive a base factor for identical layout. Adjust the scale factors or set "
                                       "some of them to allow fractions"));
    }
    m_baseFactor = factor;
    const double spriteScale = m_baseSettings->globalSpriteSettings()->scale();
    double smallest = spriteScale;
    for (const AutoSDSettings* variant : m_baseSettings->autoSDSettings())
        smallest = std::min(smallest, variant->scale() * spriteScale);
    // Finds the smallest multiple of the base factor that still covers the padding at the smallest
    // scale. With factor 2, scale 0.5 and padding 3, it tries 2, 4 and 6, since 6 * 0.5 = 3. Zero
    // stays zero. A smallest scale of zero or less would keep the loop from ending, hence the
    // checks in nextVariantSettings() before this runs.
    const auto units = [factor, smallest](uint padding) {
        if (padding == 0)
            return 0;
        int multiple = factor;
        while (multiple * smallest < double(padding))
            multiple += factor;
        return multiple;
    };
    m_shapePaddingUnits = units(m_baseSettings->shapePadding());
    m_borderPaddingUnits = units(m_baseSettings->borderPadding());
    m_extrudeUnits = units(m_baseSettings->globalSpriteSettings()->extrude());
}

void PackerJob::nextVariantSettings()
{
    if (m_variantSettings != m_baseSettings)
        delete m_variantSettings;
    // Cleared at once, so that an exception or early return below leaves no pointer to the deleted
    // settings.
    m_variantSettings = nullptr;

    double scale = 1.0;
    QSize maximum = m_baseSettings->maxTextureSize();
    const AutoSDSettings* variant = nullptr;
    const AutoSDSettingsList variants = m_baseSettings->autoSDSettings();
    if (m_variantIndex == 0) {
        // Every scale must be positive before any padding or grid is derived from it.
        for (int i = 0; i < variants.size(); ++i) {
            const double variantScale = variants.at(i)->scale();
            // Written as a negated comparison so that NaN is rejected too; isfinite() catches
            // infinity.
            if (!(variantScale > 0.0) || !std::isfinite(variantScale))
                throw Error(11, QStringLiteral("AutoSD variant %1 has the scale %2; scales must be positive").arg(i + 1).arg(variantScale));
        }
        if (!(m_baseSettings->globalSpriteSettings()->scale() > 0.0))
            throw Error(23, QStringLiteral("scale must be a positive floating point number"));
        computeBaseFactor();
    } else {
        // With two variants, indices 1 and 2 pass and 3 returns here, leaving m_variantSettings
        // null as the sign that none is left.
        if (variants.size() < m_variantIndex)
            return;
        variant = variants.at(m_variantIndex - 1);
        scale = variant->scale();
        maximum = variant->maxTextureSize();
    }
    // From here on m_variantIndex - 1 is the variant's number counted from 1, as the error
    // messages use it.
    ++m_variantIndex;

    // Each variant starts from a fresh clone of the base settings, so rounding does not build up
    // from one variant to the next. Without a parent, the clone belongs to this job alone.
    auto* settings = static_cast<Settings*>(m_baseSettings->clone());
    settings->setParent(nullptr);
    m_variantSettings = settings;
    SpriteSettings* sprite = settings->globalSpriteSettings();
    sprite->setScale(m_baseSettings->globalSpriteSettings()->scale() * scale);
    // Paddings and divisors shrink together: at scale 0.5 a base factor of 4 gives divisors of 2,
    // and 8 units of padding give 4.
    if (m_baseSettings->forceIdenticalLayout()) {
        settings->setShapePadding(uint(singleRounded(m_shapePaddingUnits * scale)));
        settings->setBorderPadding(uint(singleRounded(m_borderPaddingUnits * scale)));
        sprite->setExtrude(uint(singleRounded(m_extrudeUnits * scale)));
        settings->setCommonDivisorX(uint(singleRounded(m_baseFactor * scale)));
        settings->setCommonDivisorY(uint(singleRounded(m_baseFactor * scale)));
    }
    settings->setMaxTextureSize(maximum);
    QSize fixed = m_baseSettings->fixedTextureSize();
    // Sides of zero or less are left as they are; others are cut down to whole pixels, 101 at 0.5
    // becoming 50.
    if (fixed.width() > 0)
        fixed.setWidth(int(fixed.width() * scale));
    if (fixed.height() > 0)
        fixed.setHeight(int(fixed.height() * scale));
    settings->setFixedTextureSize(fixed);

    if (!variant)
        return;
    const QString mainExtension = m_baseSettings->mainExtension();
    const auto renamed = [&](const QString& name, int code, const char* what) {
        if (!name.contains(mainExtension))
            throw Error(code, QStringLiteral("%1 file name must contain \"%2\"").arg(QLatin1String(what), mainExtension));
        // Every occurrence is replaced: with "-hd" as main and "-sd" as variant extension,
        // "a-hd.png" becomes "a-sd.png". An empty main extension replaces nothing, so the
        // comparison below rejects the name.
        QString result = name;
        if (!mainExtension.isEmpty())
            result.replace(mainExtension, variant->extension());
        // A variant must never overwrite the main output.
        if (result == name) {
            throw Error(code, QStringLiteral("The %1 file name of AutoSD variant %2 equals that of the main output: %3")
                                  .arg(QString::fromLatin1(what).toLower())
                                  .arg(m_variantIndex - 1)
                                  .arg(name));
        }
        return result;
    };
    settings->setDataFileName(GFileName(renamed(m_baseSettings->dataFileName().toString(), 11, "Data")));
    settings->setTextureFileName(GFileName(renamed(m_baseSettings->textureFileName().toString(), 12, "Texture")));
}

void PackerJob::deriveVariantResult()
{
    nextVariantSettings();
    if (!m_variantSettings)
        return;
    // Both scales contain the main sprite scale, so the quotient is the variant's own scale
    // relative to the base layout.
    const double factor = m_variantSettings->globalSpriteSettings()->scale() / m_baseSettings->globalSpriteSettings()->scale();
    const QHash<int, PackedSprite> base = m_baseResult.spritesByIndex();
    const QHash<int, Sprite> records = m_engine->spritesBySerial();
    const int direction = LayoutSearch::rotationDirectionFor(m_variantSettings->dataFormat());
    const double spriteScale = m_variantSettings->globalSpriteSettings()->scale();
    const int extrude = int(m_variantSettings->globalSpriteSettings()->extrude());

    QHash<int, PackedSprite> derived;
    for (auto it = base.constBegin(); it != base.constEnd(); ++it) {
        PackedSprite sprite(it.value().name(), it.key());
        sprite.setScaledFrom(it.value(), factor);
        if (!it.value().isAlias() && records.contains(it.key()))
            sprite.setImage(GCachedImage(records.value(it.key()).variantImage(spriteScale, extrude)), direction);
        derived.insert(it.key(), sprite);
    }
    // Aliases need a second pass: a hash has no useful order, so an alias may not have been
    // derived yet when its sprite is.
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        const QList<PackedSprite> aliases = base.value(it.key()).aliases();
        for (const PackedSprite& alias : aliases)
            it.value().addAlias(derived.value(alias.index()));
    }

    PackedResult result;
    result.setCacheable(m_baseResult.isCacheable());
    QList<PackedSprite> notPacked;
    const QList<PackedSprite> baseNotPacked = m_baseResult.notPacked();
    for (const PackedSprite& sprite : baseNotPacked)
        notPacked.append(derived.value(sprite.index()));
    result.setNotPacked(notPacked);
    const QSize limit = m_variantSettings->maxTextureSize();
    const QList<PackedTexture> textures = m_baseResult.textures();
    for (const PackedTexture& baseTexture : textures) {
        PackedTexture texture(int(m_variantSettings->borderPadding()), int(m_variantSettings->shapePadding()));
        // Sizes round to the nearest pixel, 1023 at 0.5 giving 512. Exceeding the limit fails the
        // job, as the layout is fixed and cannot be repacked here.
        const QSize size(qRound(baseTexture.size().width() * factor), qRound(baseTexture.size().height() * factor));
        if (size.width() > limit.width() || size.height() > limit.height()) {
            throw Error(11, QStringLiteral("The sheet of AutoSD variant %1 would be %2x%3, larger than its maximum size %4x%5")
                                .arg(m_variantIndex - 1)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(limit.width())
                                .arg(limit.height()));
        }
        texture.setSize(size);
        const QList<PackedSprite> placed = baseTexture.sprites();
        for (const PackedSprite& sprite : placed) {
            PackedSprite variantSprite = derived.value(sprite.index());
            variantSprite.setTextureSize(size);
            for (PackedSprite alias : variantSprite.aliases())
                alias.setTextureSize(size);
            texture.addSprite(variantSprite);
        }
        result.addTexture(texture);
    }
    // Replaces only the current result; m_baseResult stays unchanged for the next variant.
    m_currentResult = result;
}
