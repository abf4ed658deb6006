#pragma once

// A print surface for tests: a paint device of 100 dots per inch (one dot per hundredth of
// an inch, the engine's unit) whose paint engine records every text and line by page.
#include "PrintSurface.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>

#include <memory>
#include <vector>

struct DrawnText {
    QString text;
    double left = 0, right = 0; // dots from the left
    double top = 0;             // the top of the character cell, in the engine's y (negative)
    QFont font;
};

struct DrawnLine {
    QLineF line; // device dots, y downwards
    QColor colour;
};

struct RecordedPage {
    int document = 0;
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;

    // The texts equal to (or, with `prefix`, starting with) `text`.
    std::vector<DrawnText> Find(const QString& text, bool prefix = false) const {
        std::vector<DrawnText> found;
        for (const DrawnText& t : texts)
            if (prefix ? t.text.startsWith(text) : t.text == text)
                found.push_back(t);
        return found;
    }
    bool Has(const QString& text, bool prefix = false) const { return !Find(text, prefix).empty(); }
};

class RecordingDevice;

class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(RecordingDevice* device)
        : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
    bool begin(QPaintDevice*) override;
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen().color();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawLines(const QLineF* lines, int count) override;
    Type type() const override { return QPaintEngine::User; }

private:
    RecordingDevice* m_device;
    QColor m_pen;
};

class RecordingDevice : public QPaintDevice {
public:
    // A printable area of `width` x `height` hundredths of an inch.
    RecordingDevice(int width, int height)
        : m_width(width), m_height(height), m_engine(std::make_unique<RecordingEngine>(this)) {}
    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    void StartDocument() {
        ++m_documents;
        pages.push_back({m_documents, {}, {}});
    }
    void NewPage() { pages.push_back({m_documents, {}, {}}); }
    int Documents() const { return m_documents; }

    std::vector<RecordedPage> pages;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / 1000;
        case PdmHeightMM:
            return m_height * 254 / 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 100;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    int m_width, m_height;
    int m_documents = 0;
    std::unique_ptr<RecordingEngine> m_engine;
};

inline bool RecordingEngine::begin(QPaintDevice*) {
    m_device->StartDocument();
    return true;
}

inline void RecordingEngine::drawTextItem(const QPointF& p, const QTextItem& item) {
    const QFontMetricsF metrics(item.font());
    DrawnText t;
    t.text = item.text();
    t.left = p.x();
    t.right = p.x() + metrics.horizontalAdvance(t.text);
    t.top = -(p.y() - metrics.ascent());
    t.font = item.font();
    m_device->pages.back().texts.push_back(t);
}

inline void RecordingEngine::drawLines(const QLineF* lines, int count) {
    for (int i = 0; i < count; ++i)
        m_device->pages.back().lines.push_back({lines[i], m_pen});
}

// The surface over a recording device that the test keeps.
class RecordingSurface : public PrintSurface {
public:
    explicit RecordingSurface(RecordingDevice* device) : m_device(device) {}
    QPaintDevice* Device() override { return m_device; }
    bool NewPage() override {
        m_device->NewPage();
        return true;
    }

private:
    RecordingDevice* m_device;
};

// A chooser that hands the engine a surface over `device`.
inline PrintSurfaceChooser RecordOn(RecordingDevice* device) {
    return [device] { return std::make_unique<RecordingSurface>(device); };
}
