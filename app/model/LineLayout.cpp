// Laying a message line out into display lines of characters and painting it as LED dots,
// as the message preview shows it.
#include "MessageLine.h"

#include "DotFont.h"
#include "LineExchangeText.h"
#include "Panel.h"

#include <algorithm>

namespace {

// Panel columns and rows that a character of a size code covers.
int CharColumns(int size) { return size == CHAR_SIZE_8IN_NARROW ? 2 : size; }
int CharRows(int size) { return size == CHAR_SIZE_8IN_NARROW ? 4 : size; }

int LineColumns(const LINE1_PROP& chars)
{
    int columns = 0;
    for (const CHAR_PROP& c : chars)
        columns += CharColumns(c.size);
    return columns;
}

// The walk of the line text that builds the layout; tracks the byte index of each piece.
class LayoutBuilder : public LineTextVisitor {
public:
    LayoutBuilder(std::vector<MessageLine::LINE_PROP>& lines, std::vector<LINE1_PROP>& lineChars,
                  const TagPtrList& tags)
        : m_lines(lines), m_lineChars(lineChars), m_tags(tags)
    {
    }

    void OnColour(uint8_t digit) override
    {
        m_colour = ColourFromDigit(digit);
        m_pos += 6;
    }
    void OnBlink(uint8_t value) override
    {
        m_blink = value == 1;
        m_pos += 4;
    }
    void OnSize(uint8_t digit) override
    {
        const int code = SizeCodeFromDigit(digit);
        m_size = code;
        // The first size of a line sets its largest size, even a smaller one.
        m_largest = m_afterLineEnd ? code : std::max(m_largest, code);
        if (m_largest == CHAR_SIZE_8IN_NARROW)
            m_largest = CHAR_SIZE_8IN;
        m_unit = CharColumns(code);
        m_afterLineEnd = false;
        m_pos += 5;
    }
    void OnLineEnd() override
    {
        m_lineChars.push_back(std::move(m_current));
        m_current.clear();
        MessageLine::LINE_PROP line;
        line.largestSize = m_largest;
        line.firstIndex = m_firstIndex;
        line.charCount = m_count;
        line.width = m_width;
        line.startSize = m_startSize;
        line.startColour = m_startColour;
        m_lines.push_back(line);
        m_count = 0;
        m_width = 0;
        m_pos += 1;
        m_firstIndex = m_pos;
        m_startSize = m_size;
        m_startColour = m_colour;
        m_afterLineEnd = true;
    }
    void OnChar(uint8_t raw) override
    {
        uint8_t c = raw;
        // A byte 0x80 or above is its 7-bit character, blinking from here on.
        if (raw != kNarrowBlank && raw >= 0x80) {
            c = raw & 0x7F;
            m_blink = true;
        }
        ++m_count;
        m_width += m_unit;
        Append(c);
        m_afterLineEnd = false;
        m_pos += 1;
    }
    void OnItem(std::string_view item, int) override
    {
        // The item shows as its token but takes no part in the count or the width.
        for (char c : EmbeddedItemToToken(item, m_tags))
            Append(static_cast<uint8_t>(c));
        m_afterLineEnd = false;
        m_pos += static_cast<int>(item.size());
    }
    void Finish() { m_lineChars.push_back(std::move(m_current)); }

private:
    void Append(uint8_t c)
    {
        m_current.push_back(CHAR_PROP{m_size, c, m_colour, uint8_t(m_blink ? 1 : 0)});
    }

    std::vector<MessageLine::LINE_PROP>& m_lines;
    std::vector<LINE1_PROP>& m_lineChars;
    const TagPtrList& m_tags;
    LINE1_PROP m_current;
    int m_largest = 1;
    int m_size = CHAR_SIZE_2IN;
    int m_unit = 1;
    uint32_t m_colour = LED_RED;
    bool m_blink = false;
    int m_startSize = 1;
    uint32_t m_startColour = LED_RED;
    int m_firstIndex = 0;
    int m_count = 0;
    int m_width = 0;
    bool m_afterLineEnd = false;
    int m_pos = 0;
};

// Paints one character's dots with its top-left corner at dot (x, y). The cell is 6 dots per
// width unit across and 8 per height unit down; the font's dots are scaled by the units, with
// the spacing row on top so that characters of every size stand on the same base line.
void PaintChar(LedDotImage& image, int x, int y, const CHAR_PROP& c)
{
    const uint8_t* rows = DotFontRows(c.character);
    if (!rows)
        return;
    const int sx = CharColumns(c.size);
    const int sy = CharRows(c.size);
    for (int r = 0; r < 7; ++r) {
        for (int col = 0; col < 6; ++col) {
            if (!(rows[r] & (1 << (5 - col))))
                continue;
            for (int dy = 0; dy < sy; ++dy) {
                const int py = y + (r + 1) * sy + dy;
                if (py < 0 || py >= image.height)
                    continue;
                for (int dx = 0; dx < sx; ++dx) {
                    const int px = x + col * sx + dx;
                    if (px >= 0 && px < image.width)
                        image.dots[size_t(py) * size_t(image.width) + size_t(px)] = c.colour;
                }
            }
        }
    }
}

// Copies `from` into `to` with its top-left corner at dot (x, y), keeping only the rows from
// `clipTop` (inclusive) to `clipBottom` (exclusive) of `to`.
void CopyDots(const LedDotImage& from, LedDotImage& to, int x, int y, int clipTop, int clipBottom)
{
    clipTop = std::max(clipTop, 0);
    clipBottom = std::min(clipBottom, to.height);
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + from.width, to.width);
    if (x0 >= x1)
        return;
    for (int ty = std::max(y, clipTop); ty < std::min(y + from.height, clipBottom); ++ty) {
        const uint32_t* src = &from.dots[size_t(ty - y) * size_t(from.width) + size_t(x0 - x)];
        std::copy(src, src + (x1 - x0), &to.dots[size_t(ty) * size_t(to.width) + size_t(x0)]);
    }
}

} // namespace

void LedDotImage::Reset(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    dots.assign(size_t(width) * size_t(height), 0);
}

void GetDefaultPanelDetails(PANELDETAILSMARQUEE* panel)
{
    InitPanelDetails(*panel);
    PanelMarquee().GetPanelDetails("GRD2700", "Generic GRD (Tricolor) Slave", *panel);
    panel->rows = 4;
    panel->columns = 20;
}

void MessageLine::BuildLayout(const TagPtrList& tags)
{
    lines.clear();
    lineChars.clear();
    LayoutBuilder builder(lines, lineChars, tags);
    WalkLineText(text, builder, true);
    builder.Finish();
}

int MessageLine::GetLargestSize(const LINE1_PROP& chars)
{
    int largest = 1;
    for (const CHAR_PROP& c : chars)
        largest = std::max(largest, CharRows(c.size));
    return largest;
}

MessageLine::FrameGeometry MessageLine::LayOutFrame(const TagPtrList& tags,
                                                   const PANELDETAILSMARQUEE* panel)
{
    PANELDETAILSMARQUEE defaultPanel;
    if (!panel) {
        GetDefaultPanelDetails(&defaultPanel);
        panel = &defaultPanel;
    }
    FrameGeometry g;
    g.panelRows = panel->rows;
    g.panelColumns = panel->columns;
    g.scrollsLeft = enableScrolling && scrollLeft;
    g.scrollsUp = enableScrolling && !scrollLeft;

    BuildLayout(tags);
    paintChars = lineChars;
    if (centerMessage) {
        int target = 0;
        for (const LINE1_PROP& line : paintChars)
            target = std::max(target, LineColumns(line));
        if (!g.scrollsLeft)
            target = std::max(target, g.panelColumns);
        for (LINE1_PROP& line : paintChars) {
            const int pad = (target - LineColumns(line)) / 2;
            line.insert(line.begin(), size_t(std::max(pad, 0)), CHAR_PROP{});
        }
    }
    for (const LINE1_PROP& line : paintChars) {
        g.contentColumns = std::max(g.contentColumns, LineColumns(line));
        g.contentRows += GetLargestSize(line);
    }
    originX = 0;
    originY = 0;
    // A left-scrolling line without frame info runs on its scroll line.
    if (g.scrollsLeft && !includesFrameInfo && scrollLine >= 2) {
        originY = scrollLine - 1;
        g.contentRows += scrollLine - 1;
    }
    // The upward scroll window; a top line below the bottom line leaves it empty.
    visibleLines = uint16_t(std::max(int(scrollBottomLine) - int(scrollTopLine) + 1, 0));
    return g;
}

int MessageLine::GetScrollStepCount(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel)
{
    const FrameGeometry g = LayOutFrame(tags, panel);
    if (g.scrollsLeft)
        return g.panelColumns + g.contentColumns;
    if (g.scrollsUp)
        return (includesFrameInfo ? g.panelRows : int(visibleLines)) + g.contentRows;
    return 0;
}

void MessageLine::AdvanceScroll(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel)
{
    if (enableScrolling) {
        const int steps = GetScrollStepCount(tags, panel);
        if (scrollStep < steps) {
            if (stepFlag)
                ++scrollStep;
        } else if (scrollRepeats) {
            scrollStep = stepFlag ? 1 : 0;
        }
    }
    stepFlag = 0;
}

void MessageLine::PaintPreview(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel,
                               LedDotImage* frame)
{
    const FrameGeometry g = LayOutFrame(tags, panel);

    // The content: every display line, top to bottom, characters bottom-aligned.
    LedDotImage content;
    content.Reset(g.contentColumns * kDotsPerColumn, g.contentRows * kDotsPerRow);
    int lineTop = originY;
    for (const LINE1_PROP& line : paintChars) {
        const int height = GetLargestSize(line);
        int column = originX;
        for (const CHAR_PROP& c : line) {
            const bool hidden = (blinks || c.blink) && !blinkShown;
            if (!hidden)
                PaintChar(content, column * kDotsPerColumn,
                          (lineTop + height - CharRows(c.size)) * kDotsPerRow, c);
            column += CharColumns(c.size);
        }
        lineTop += height;
    }

    // The panel, and where the content stands on it at this scroll step.
    const bool upWithoutFrame = g.scrollsUp && !includesFrameInfo;
    const int panelRows = upWithoutFrame ? int(scrollBottomLine) : g.panelRows;
    frame->Reset(g.panelColumns * kDotsPerColumn, panelRows * kDotsPerRow);
    int x = 0;
    int y = 0;
    int clipTop = 0;
    if (g.scrollsLeft) {
        x = (g.panelColumns - scrollStep) * kDotsPerColumn;
    } else if (g.scrollsUp) {
        y = (panelRows - scrollStep) * kDotsPerRow;
        // Without frame info the text moves only inside the lines from top to bottom line.
        if (upWithoutFrame)
            clipTop = (int(scrollTopLine) - 1) * kDotsPerRow;
    }
    CopyDots(content, *frame, x, y, clipTop, frame->height);
}
