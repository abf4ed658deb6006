// Frames per second of the LED preview: a full 200-byte line, in three sizes and three
// colours, scrolling left on the largest panel (8 rows of 80 columns). Each frame is one
// scroll step and one paint; items_per_second is frames per second on one core.
#include "LedPreview.h"
#include "TagDatabase.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <string>

namespace {

PANELDETAILSMARQUEE LargestPanel()
{
    PANELDETAILSMARQUEE p;
    InitPanelDetails(p);
    p.rows = 8;
    p.columns = 80;
    return p;
}

// 200 bytes of text: size and colour sequences between runs of characters, two display
// lines, a blinking stretch.
MessageLine FullLine(bool scrolling)
{
    const std::string colour[3] = {"\x1b\x05\x0b\x1b" "C1", "\x1b\x05\x0b\x1b" "C2",
                                   "\x1b\x05\x0b\x1b" "C3"};
    const std::string size[3] = {"\x1b\x03\x0b\x1b" "0", "\x1b\x03\x0b\x1b" "1",
                                 "\x1b\x03\x0b\x1b" "3"};
    std::string text;
    for (int i = 0; text.size() < 200; ++i) {
        text += size[i % 3] + colour[(i + 1) % 3] + "Tank " + std::to_string(i) + " level";
        if (i == 5)
            text += "\xff";
        if (i == 3)
            text += "\x1b\x03\x0c\x01" "ALARM" "\x1b\x03\x0c\x00";
    }
    text.resize(199);
    text += "\xff";
    MessageLine line;
    line.SetText(text);
    line.enableScrolling = scrolling;
    line.centerMessage = 1;
    line.scrollRepeats = 1;
    return line;
}

void BM_LayoutOnly(benchmark::State& state)
{
    MessageLine line = FullLine(true);
    for (auto _ : state) {
        line.BuildLayout(ProjectTags());
        benchmark::DoNotOptimize(line.lineChars.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutOnly);

void BM_PaintDots(benchmark::State& state)
{
    MessageLine line = FullLine(true);
    const PANELDETAILSMARQUEE panel = LargestPanel();
    LedDotImage frame;
    for (auto _ : state) {
        line.stepFlag = 1;
        line.AdvanceScroll(ProjectTags(), &panel);
        line.PaintPreview(ProjectTags(), &panel, &frame);
        benchmark::DoNotOptimize(frame.dots.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintDots);

// The whole frame as the preview window draws it: step, lay out, paint the dots, and draw
// them with QPainter into a window-sized image.
void BM_ScrollingFrame(benchmark::State& state)
{
    MessageLine line = FullLine(state.range(0) != 0);
    const PANELDETAILSMARQUEE panel = LargestPanel();
    QImage window(panel.columns * kDotsPerColumn * kPixelsPerDot,
                  panel.rows * kDotsPerRow * kPixelsPerDot, QImage::Format_RGB32);
    for (auto _ : state) {
        line.stepFlag = 1;
        line.AdvanceScroll(ProjectTags(), &panel);
        QPainter painter(&window);
        DrawPreview(line, ProjectTags(), painter, window.rect(), 0, 0, &panel);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "scrolling left, frames" : "still, frames");
}
BENCHMARK(BM_ScrollingFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
