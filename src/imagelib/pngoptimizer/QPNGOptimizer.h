#pragma once

#include <QException>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

struct PngOptimizerOptions;

// A QImage that saves itself as a PNG file whose image data is as small as the configured
// search can make it, without changing a pixel.
class QPNGOptimizer : public QImage
{
public:
    // Fixed to int: option maps may carry any number, and the setter refuses the bad ones.
    enum DeltaFilter : int {
        FilterNone = 0,
        FilterLeft = 1,
        FilterUp = 2,
        FilterAverage = 3,
        FilterPaeth = 4,
        FilterAdaptive = 5
    };

    // Thrown by the setters for a value they refuse; carries that value.
    template <typename T>
    class IncorrectRange : public QException
    {
    public:
        explicit IncorrectRange(const T& value)
            : value(value)
        {
        }
        void raise() const override { throw *this; }
        IncorrectRange* clone() const override { return new IncorrectRange(*this); }
        const char* what() const noexcept override { return "PNG optimiser option out of range"; }

        T value;
    };
    using FilterRange = QPair<DeltaFilter, DeltaFilter>;

    // presetLevel below 0 leaves the search to the sets given by the setters; 0 only joins the
    // IDAT chunks of the platform's encoding; 1 to 7 try more and more combinations.
    explicit QPNGOptimizer(short presetLevel);
    ~QPNGOptimizer() override;
    QPNGOptimizer(const QPNGOptimizer&) = delete;
    QPNGOptimizer& operator=(const QPNGOptimizer&) = delete;
    QPNGOptimizer& operator=(const QImage& image);

    void setPresetOptimization(short level);
    void setNeedInterlacing(bool interlace);
    void setZlibWindowSize(unsigned short windowBits);
    // true allows the step, false forbids it; a step whose setter is never called is allowed.
    void setNeedBitDepthReduction(bool need);
    void setNeedColorTypeReduction(bool need);
    void setNeedPaletteReduction(bool need);
    void setNeedIDATRecording(bool need);

    void setFilterRange(FilterRange range);
    void setCompressionLevels(const QList<int>& levels);
    void setMemoryLevels(const QList<int>& levels);
    void setCompressionStrategies(const QList<int>& strategies);

    const PngOptimizerOptions& options() const { return *m_options; }

    // An empty text on success, else what went wrong. A file that exists is replaced only when
    // the new one is complete.
    QString save(const QString& fileName) const;

private:
    static quint32 setOf(const QList<int>& values, unsigned maximum);

    std::unique_ptr<PngOptimizerOptions> m_options;
};
