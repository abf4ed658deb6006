// Painting a laid-out line as LED dots: the character cells, centring, blink and scrolling.
#include "LedPreview.h"
#include "TagDatabase.h"
#include "LineTextBuilders.h"

#include <QPainter>
#include <array>
#include <climits>
#include <gtest/gtest.h>

using namespace linetext;

namespace {

PANELDETAILSMARQUEE Panel(int rows, int columns)
{
    PANELDETAILSMARQUEE p;
    p.rows = uint16_t(rows);
    p.columns = uint16_t(columns);
    return p;
}

// The dots of a frame as text, one string per dot row: '.' dark, 'R', 'G', 'Y' lit.
std::vector<std::string> Art(const LedDotImage& f, int x0, int y0, int w, int h)
{
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
        std::string r;
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = f.At(x, y);
            r += c == 0 ? '.' : c == LED_RED ? 'R' : c == LED_GREEN ? 'G' : c == LED_YELLOW ? 'Y' : '?';
        }
        rows.push_back(r);
    }
    return rows;
}

// The bounding box of the lit dots in columns [x0, x1) and rows [y0, y1): {left, top, right,
// bottom}, inclusive.
std::array<int, 4> LitBox(const LedDotImage& f, int x0, int x1, int y0 = 0, int y1 = INT_MAX)
{
    std::array<int, 4> box{INT_MAX, INT_MAX, -1, -1};
    for (int y = y0; y < std::min(y1, f.height); ++y)
        for (int x = x0; x < x1; ++x)
            if (f.At(x, y)) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
    return box;
}

bool AnyLit(const LedDotImage& f)
{
    for (uint32_t d : f.dots)
        if (d)
            return true;
    return false;
}

// The golden 2-inch 'A': a blank spacing row on top, the font's seven rows, a blank column.
const std::vector<std::string> kGoldenA = {
    "......",
    ".RRR..",
    "R...R.",
    "R...R.",
    "R...R.",
    "RRRRR.",
    "R...R.",
    "R...R.",
};

TEST(LedPaint, OneCharacterCellIsTheGoldenDots)
{
    MessageLine line = Line("A");
    const PANELDETAILSMARQUEE panel = Panel(1, 1);
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    ASSERT_EQ(frame.width, 6);
    ASSERT_EQ(frame.height, 8);
    EXPECT_EQ(Art(frame, 0, 0, 6, 8), kGoldenA);
}

TEST(LedPaint, DotsAsImageAreRoundDotsOnBlack)
{
    MessageLine line = Line("A");
    const PANELDETAILSMARQUEE panel = Panel(1, 1);
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    const QImage image = PaintLedDots(frame);
    ASSERT_EQ(image.size(), QSize(24, 32));
    // Every pixel: lit exactly where its dot is lit and the 4 x 4 circle covers it.
    static const char* kDot[4] = {".##.", "####", "####", ".##."};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool lit = kGoldenA[y / 4][x / 4] == 'R' && kDot[y % 4][x % 4] == '#';
            ASSERT_EQ(image.pixel(x, y), lit ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

TEST(LedPaint, ColoursOfTheThreeLeds)
{
    MessageLine line = Line("|" + Colour('2') + "|" + Colour('3') + "|");
    const PANELDETAILSMARQUEE panel = Panel(1, 3);
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    EXPECT_EQ(frame.At(2, 4), LED_RED);
    EXPECT_EQ(frame.At(8, 4), LED_GREEN);
    EXPECT_EQ(frame.At(14, 4), LED_YELLOW);
    EXPECT_EQ(PaintLedDots(frame).pixel(14 * 4 + 1, 4 * 4 + 1), qRgb(255, 255, 0));
}

TEST(LedPaint, DefaultPanelIsUsedWithoutOne)
{
    MessageLine line = Line("A");
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), nullptr, &frame);
    EXPECT_EQ(frame.width, 20 * 6);
    EXPECT_EQ(frame.height, 4 * 8);
}

// An 8-inch narrow character is 2 columns wide and 4 rows high, standing on the same base
// line as an 8-inch one; a 2-inch one beside them stands on it too.
TEST(LedPaint, SizesAreBottomAligned)
{
    MessageLine line = Line(Size('3') + "A" + Size('4') + "A" + Size('0') + "A");
    const PANELDETAILSMARQUEE panel = Panel(4, 8);
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    const auto eight = LitBox(frame, 0, 24);
    const auto narrow = LitBox(frame, 24, 36);
    const auto small = LitBox(frame, 36, 42);
    EXPECT_EQ(eight, (std::array<int, 4>{0, 4, 19, 31}));
    EXPECT_EQ(narrow, (std::array<int, 4>{24, 4, 33, 31}));
    EXPECT_EQ(small, (std::array<int, 4>{36, 25, 40, 31}));
}

TEST(LedPaint, DisplayLinesStackByTheirLargestSize)
{
    MessageLine line = Line(Size('1') + "A" + kEnd + Size('0') + "B" + kEnd);
    const PANELDETAILSMARQUEE panel = Panel(4, 2);
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    // The 4-inch A fills rows 1-2, the B sits on row 3, the empty last line on row 4.
    EXPECT_EQ(LitBox(frame, 0, 12, 0, 16), (std::array<int, 4>{0, 2, 9, 15}));
    EXPECT_EQ(LitBox(frame, 0, 12, 16, 24), (std::array<int, 4>{0, 17, 4, 23}));
    EXPECT_EQ(LitBox(frame, 0, 12, 24, 32)[2], -1);
}

struct CentreCase {
    const char* name;
    bool scrollLeft;
    int expectedPad;
};

// Test names and failure messages show the case by its name.
void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class Centring : public ::testing::TestWithParam<CentreCase> {};

// A 3-column line on a 20-column panel gets 8 blanks; a left-scrolling line is centred only
// among its own lines.
TEST_P(Centring, BlanksInsertedBeforeEachLine)
{
    const CentreCase& c = GetParam();
    MessageLine line = Line("ABC" + kEnd + "A");
    line.centerMessage = 1;
    line.enableScrolling = c.scrollLeft;
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), nullptr, &frame);
    ASSERT_EQ(line.paintChars.size(), 2u);
    EXPECT_EQ(line.paintChars[0].size(), size_t(3 + c.expectedPad));
    for (int i = 0; i < c.expectedPad; ++i) {
        const CHAR_PROP& blank = line.paintChars[0][i];
        EXPECT_EQ(blank.character, ' ');
        EXPECT_EQ(blank.size, 1);
        EXPECT_EQ(blank.colour, LED_RED);
        EXPECT_EQ(blank.blink, 0);
    }
    // The second line is one column wide: padded to the middle of the same target.
    const int target = c.scrollLeft ? 3 : 20;
    EXPECT_EQ(line.paintChars[1].size(), size_t(1 + (target - 1) / 2));
}

INSTANTIATE_TEST_SUITE_P(Preview, Centring,
                         ::testing::Values(CentreCase{"OnPanel", false, 8},
                                           CentreCase{"ScrollingLeft", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LedPaint, CentredLineIsPaintedInTheMiddle)
{
    MessageLine line = Line("ABC");
    line.centerMessage = 1;
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), nullptr, &frame);
    const auto box = LitBox(frame, 0, frame.width);
    EXPECT_EQ(box[0], 8 * 6);
    EXPECT_EQ(box[2], 10 * 6 + 4);
}

struct BlinkCase {
    const char* name;
    bool lineBlinks;
    bool charBlinks;
    bool shown;
    bool lit;
};

// Test names and failure messages show the case by its name.
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << c.name; }

class BlinkPhase : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkPhase, BlinkingCharactersAreBlankInTheOffPhase)
{
    const BlinkCase& c = GetParam();
    MessageLine line = Line(c.charBlinks ? Blink(true) + "A" : std::string("A"));
    line.blinks = c.lineBlinks;
    line.blinkShown = c.shown;
    const PANELDETAILSMARQUEE panel = Panel(1, 1);
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    EXPECT_EQ(AnyLit(frame), c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Preview, BlinkPhase,
    ::testing::Values(BlinkCase{"SteadyOff", false, false, false, true},
                      BlinkCase{"LineBlinksShown", true, false, true, true},
                      BlinkCase{"LineBlinksHidden", true, false, false, false},
                      BlinkCase{"CharBlinksShown", false, true, true, true},
                      BlinkCase{"CharBlinksHidden", false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LedPaint, PaintingLeavesTheScrollAndBlinkStateAlone)
{
    MessageLine line = Line("AB");
    line.enableScrolling = 1;
    line.stepFlag = 1;
    line.scrollStep = 5;
    line.blinkShown = 0;
    LedDotImage first;
    LedDotImage second;
    line.PaintPreview(ProjectTags(), nullptr, &first);
    line.PaintPreview(ProjectTags(), nullptr, &second);
    EXPECT_EQ(line.scrollStep, 5);
    EXPECT_EQ(line.stepFlag, 1);
    EXPECT_EQ(line.blinkShown, 0);
    EXPECT_EQ(first.dots, second.dots);
}

struct ScrollCase {
    const char* name;
    bool left;
    bool frameInfo;
    bool repeats;
    int bottom, top;   // scroll bottom and top line
    int steps;         // steps of one pass
};

// Test names and failure messages show the case by its name.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollSteps : public ::testing::TestWithParam<ScrollCase> {};

// "AB" on the default panel: 2 columns wide, and 2 rows high (its line and the empty one
// after the final line end).
TEST_P(ScrollSteps, OnePassAndWhatFollows)
{
    const ScrollCase& c = GetParam();
    MessageLine line = Line("AB" + kEnd);
    line.enableScrolling = 1;
    line.scrollLeft = c.left;
    line.includesFrameInfo = c.frameInfo;
    line.scrollRepeats = c.repeats;
    line.scrollBottomLine = uint16_t(c.bottom);
    line.scrollTopLine = uint16_t(c.top);
    EXPECT_EQ(line.GetScrollStepCount(ProjectTags(), nullptr), c.steps);

    // Without the flag a tick does not move; with it each tick moves one step.
    line.AdvanceScroll(ProjectTags(), nullptr);
    EXPECT_EQ(line.scrollStep, 1);
    for (int i = 1; i < c.steps; ++i) {
        line.stepFlag = 1;
        line.AdvanceScroll(ProjectTags(), nullptr);
        EXPECT_EQ(line.stepFlag, 0);
    }
    EXPECT_EQ(line.scrollStep, c.steps);
    // At the end: a repeating line starts again, 0 without the flag and 1 with it.
    line.AdvanceScroll(ProjectTags(), nullptr);
    EXPECT_EQ(line.scrollStep, c.repeats ? 0 : c.steps);
    line.stepFlag = 1;
    line.AdvanceScroll(ProjectTags(), nullptr);
    EXPECT_EQ(line.scrollStep, c.repeats ? 1 : c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Preview, ScrollSteps,
    ::testing::Values(ScrollCase{"LeftRepeats", true, true, true, 4, 1, 20 + 2},
                      ScrollCase{"LeftStays", true, false, false, 4, 1, 20 + 2},
                      ScrollCase{"UpWithFrameInfo", false, true, true, 4, 1, 4 + 2},
                      ScrollCase{"UpInsideLines", false, false, true, 3, 2, 2 + 2},
                      // A top line below the bottom line gives an empty window, not a
                      // pass of some sixty thousand steps.
                      ScrollCase{"UpTopBelowBottom", false, false, false, 2, 5, 0 + 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LedScroll, StillLineNeverMoves)
{
    MessageLine line = Line("AB");
    line.stepFlag = 1;
    line.scrollRepeats = 1;
    line.AdvanceScroll(ProjectTags(), nullptr);
    EXPECT_EQ(line.scrollStep, 1);
    EXPECT_EQ(line.GetScrollStepCount(ProjectTags(), nullptr), 0);
}

// Scrolling left the text enters at the right edge, one column per step.
TEST(LedScroll, LeftEntersAtTheRightEdge)
{
    MessageLine line = Line("|" + Colour('2') + "|");
    line.enableScrolling = 1;
    const PANELDETAILSMARQUEE panel = Panel(1, 4);
    LedDotImage frame;
    line.scrollStep = 1;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    EXPECT_EQ(LitBox(frame, 0, frame.width)[0], 3 * 6 + 2);
    EXPECT_EQ(frame.At(3 * 6 + 2, 4), LED_RED);
    line.scrollStep = 2;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    EXPECT_EQ(frame.At(2 * 6 + 2, 4), LED_RED);
    EXPECT_EQ(frame.At(3 * 6 + 2, 4), LED_GREEN);
    line.scrollStep = 6;  // both columns have left the panel at the left edge
    line.PaintPreview(ProjectTags(), &panel, &frame);
    EXPECT_FALSE(AnyLit(frame));
}

// A left-scrolling line without frame info runs on its scroll line.
TEST(LedScroll, LeftRunsOnTheScrollLine)
{
    MessageLine line = Line("A");
    line.enableScrolling = 1;
    line.includesFrameInfo = 0;
    line.scrollLine = 3;
    line.scrollStep = 1;
    LedDotImage frame;
    line.PaintPreview(ProjectTags(), nullptr, &frame);
    const auto box = LitBox(frame, 0, frame.width);
    EXPECT_EQ(box[1], 2 * 8 + 1);
    EXPECT_EQ(box[3], 2 * 8 + 7);
}

// Scrolling up without frame info the text moves inside the lines from top to bottom line.
TEST(LedScroll, UpStaysInsideTheScrollLines)
{
    MessageLine line = Line("A" + kEnd + "B" + kEnd + "C" + kEnd + "D");
    line.enableScrolling = 1;
    line.scrollLeft = 0;
    line.includesFrameInfo = 0;
    line.scrollTopLine = 2;
    line.scrollBottomLine = 3;
    const PANELDETAILSMARQUEE panel = Panel(4, 1);
    LedDotImage frame;
    // The height of the panel picture is the bottom line's.
    line.scrollStep = 1;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    ASSERT_EQ(frame.height, 3 * 8);
    // Step 1: the top content row (A) is on the bottom line.
    EXPECT_EQ(Art(frame, 0, 16, 6, 8), kGoldenA);
    EXPECT_EQ(LitBox(frame, 0, 6, 0, 16)[2], -1);
    // Step 3: B on line 2, C on line 3, and A has gone instead of showing on line 1.
    line.scrollStep = 3;
    line.PaintPreview(ProjectTags(), &panel, &frame);
    EXPECT_EQ(LitBox(frame, 0, 6)[1], 8 + 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(frame.At(x, y), 0u) << x << "," << y;
}

TEST(LedDraw, TargetIsBlackAndTakesThePanelFromTheOffsets)
{
    MessageLine line = Line("|" + Colour('2') + "|");
    const PANELDETAILSMARQUEE panel = Panel(1, 2);
    QImage target(60, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        DrawPreview(line, ProjectTags(), p, QRect(10, 5, 40, 30), 1, 2, &panel);
    }
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));   // outside the target
    EXPECT_EQ(target.pixel(45, 30), qRgb(0, 0, 0));       // inside, beyond the panel
    // Column offset 2: the green bar (panel column 2, dot 2) is at the target's left.
    EXPECT_EQ(target.pixel(10 + 2 * 4 + 1, 5 + 4 * 4 + 1), qRgb(0, 255, 0));
    // The red bar of panel column 1 is left of the offset: nowhere.
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            ASSERT_NE(target.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
}

} // namespace
