/*
 * Collects painted text by rendering a widget onto a paint device that keeps no pixels. The device
 * reports the widget's size and resolution, and its engine discards shapes and images but keeps
 * each text item with its mapped rectangle. State changes must reach the engine before the text
 * they apply to, since the last transform received places it.
 */
#pragma once

// The texts a widget paints and where they land: rulers, drawings and other
// widgets that paint their own words, as a user sees them.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

struct DrawnText
{
    QString text;
    QRectF rect; // in the painted widget's pixels
};

namespace drawntexts {

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features has QPainter pass text on with its transform as state, instead of
    // emulating what an engine lacks.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    // Only the texts are recorded.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The point given is the left end of the baseline, so the top lies one ascent higher: at
        // (10, 20) with ascent 12, descent 3 and width 40 the rectangle is 40 x 15 at (10, 8).
        // Rotated text gets the upright rectangle around it.
        const QRectF line(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({item.text(), m_transform.mapRect(line)});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<DrawnText> texts;

private:
    QTransform m_transform;
};

class Recorder : public QPaintDevice
{
public:
    explicit Recorder(const QWidget *widget)
        : m_size(widget->size())
        , m_dpiX(widget->logicalDpiX())
        , m_dpiY(widget->logicalDpiY())
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<DrawnText> &texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Multiplying first keeps the integer division precise: 960 pixels at 96 dpi give 243840 /
        // 960 = 254 mm.
        case PdmWidthMM: return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM: return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        case PdmDevicePixelRatio: return 1;
        // The bare scale factor stands for a ratio of 1, matching the case above.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    // Mutable because the const paintEngine() hands out a non-const pointer.
    mutable RecordingEngine m_engine;
};

} // namespace drawntexts

// Every text `widget` (with its children) paints, in the widget's pixels.
inline QList<DrawnText> drawnTexts(QWidget *widget)
{
    drawntexts::Recorder recorder(widget);
    widget->render(&recorder);
    // The list is copied out before the recorder is destroyed.
    return recorder.texts();
}
