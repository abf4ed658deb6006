#include "PrintLayout.h"

#include "Codepage.h"
#include "LumicadeApp.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// An Arial font whose character cell (ascent + descent) is `height` hundredths of an inch,
// in a painter that draws in hundredths of an inch.
QFont ReportFont(int height, int weight, bool italic, bool underline) {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setPixelSize(height);
    const qreal cell = QFontMetricsF(font).height();
    if (cell > height)
        font.setPixelSize(std::max(1, static_cast<int>(height * height / cell)));
    return font;
}

QString ProductName() {
    return ToQString(theApp.ProductVariant()->productName);
}

} // namespace

PrintLayout::PrintLayout(OpenProject& project, PrintSurfaceChooser chooser)
    : m_project(project), m_chooser(chooser ? std::move(chooser) : CurrentPrintSurfaceChooser()) {
    m_headerFont = ReportFont(kHeaderHeight, 400, false, false);
    m_labelFont = ReportFont(kLabelHeight, 400, true, false);
    m_valueFont = ReportFont(kValueHeight, 400, false, false);
    m_headingFont = ReportFont(kHeadingHeight, 400, false, true);
    m_titleFont = ReportFont(kTitleHeight, 100, false, true);
    m_tableFont = ReportFont(kTableHeight, 400, false, false);
    m_summaryFont = ReportFont(kSummaryHeight, 400, false, false);
    // The font a page starts with: twelve points.
    m_deviceFont = ReportFont(17, 400, false, false);
    m_currentFont = m_deviceFont;
}

PrintLayout::~PrintLayout() {
    FinishOutput();
}

bool PrintLayout::FinishOutput() {
    if (m_painter.isActive())
        m_painter.end();
    if (m_outputFinished || !m_surface || m_aborted)
        return !m_outputFailed;
    m_outputFinished = true;
    if (!m_outputFailed && !m_surface->FinishOutput())
        m_outputFailed = true;
    return !m_outputFailed;
}

QString PrintLayout::FailedFile() const {
    return m_surface ? m_surface->FailedFile() : QString();
}

QString PrintLayout::FailureReason() const {
    return m_surface ? m_surface->FailureReason() : QString();
}

// ---- Output ----

QPainter* PrintLayout::Painter() {
    if (m_outputFailed || m_aborted || !m_surface)
        return nullptr;
    if (!m_painter.isActive()) {
        m_surface->SetDocumentName(QString("%1 Messages and Tag Database").arg(ProductName()));
        if (!m_surface->StartOutput() || !m_painter.begin(m_surface->Device())) {
            m_outputFailed = true;
            return nullptr;
        }
        m_painter.setTransform(QTransform::fromScale(m_scaleX, m_scaleY));
    }
    return &m_painter;
}

void PrintLayout::SelectFont(const QFont& font) {
    m_currentFont = font;
    const QFontMetricsF metrics(font);
    m_tmHeight = static_cast<int>(std::lround(metrics.height()));
    m_tmExternalLeading = std::max(0, static_cast<int>(std::lround(metrics.leading())));
}

int PrintLayout::TextWidth(const QString& text) const {
    return static_cast<int>(std::lround(QFontMetricsF(m_currentFont).horizontalAdvance(text)));
}

void PrintLayout::TextOut(int x, int y, const QString& text, Align align) {
    if (text.isEmpty())
        return;
    QPainter* p = Painter();
    if (!p)
        return;
    const QFontMetricsF metrics(m_currentFont);
    qreal left = x;
    if (align == Align::Right)
        left = x - metrics.horizontalAdvance(text);
    else if (align == Align::Centre)
        left = x - metrics.horizontalAdvance(text) / 2;
    p->setFont(m_currentFont);
    p->setPen(Qt::black);
    // y is the top of the character cell; the painter's y runs downwards. A tab moves on to
    // the next stop, eight average characters apart, counted from the start of the text.
    const qreal baseline = -y + metrics.ascent();
    const qreal tab = std::max<qreal>(1, 8 * metrics.averageCharWidth());
    qreal pieceX = left;
    const QStringList pieces = text.split('\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            pieceX = left + (std::floor((pieceX - left) / tab) + 1) * tab;
        p->drawText(QPointF(pieceX, baseline), pieces[i]);
        pieceX += metrics.horizontalAdvance(pieces[i]);
    }
}

void PrintLayout::RedLine(int x1, int y1, int x2, int y2) {
    QPainter* p = Painter();
    if (!p)
        return;
    p->setPen(QPen(Qt::red, 1, Qt::SolidLine));
    p->drawLine(QPointF(x1, -y1), QPointF(x2, -y2));
}

// ---- Documents and pages ----

bool PrintLayout::BeginDocument() {
    if (!m_surface) {
        if (m_chooser)
            m_surface = m_chooser();
        if (!m_surface)
            return false;
    }
    // A later document of this command goes on with the page numbers of the one before.
    if (m_documentPrinted)
        ++m_nCurPage;
    m_documentPrinted = true;
    m_documentOpen = true;
    if (m_painter.isActive()) {
        // The documents share one output: the next one starts on a new page of it.
        m_surface->NewPage();
        m_painter.setTransform(QTransform::fromScale(m_scaleX, m_scaleY));
    }
    QPaintDevice* device = m_surface->Device();
    const int dpiX = std::max(1, device->logicalDpiX());
    const int dpiY = std::max(1, device->logicalDpiY());
    m_scaleX = dpiX / 100.0;
    m_scaleY = dpiY / 100.0;
    // The printable area, rounded down to whole inches.
    m_left = 0;
    m_top = 0;
    m_right = device->width() / dpiX * 100;
    m_bottom = -(device->height() / dpiY * 100);
    SelectFont(m_deviceFont);
    m_top -= m_tmExternalLeading + m_tmHeight * 3 / 2;
    m_textX = m_left + 75;
    m_rightEdge = m_right;
    m_curY = m_top;
    m_wrapOffset = 0;
    ResetBody();
    PageStarted();
    return !m_aborted;
}

void PrintLayout::EndDocument() {
    if (!m_documentOpen)
        return;
    m_documentOpen = false;
    if (m_painter.isActive() && !m_surface->SharesOneOutput())
        m_painter.end();
}

void PrintLayout::PageStarted() {
    if (m_aborted || !m_observer || m_observer(m_nCurPage))
        return;
    m_aborted = true;
    m_documentOpen = false;
    if (m_painter.isActive()) {
        m_surface->Abort();
        m_painter.end();
    }
    m_surface->DiscardOutput();
}

void PrintLayout::ResetBody() {
    m_bodyTop = m_top;
    m_bodyBottom = m_bottom;
}

void PrintLayout::PrintHeader() {
    m_textX = m_left + 75;
    m_rightEdge = m_right;
    m_curY = m_bodyTop;
    SelectFont(m_headerFont);
    TextOut(m_right, m_bodyTop, PathToQString(theApp.SingleFilePath()), Align::Right);
    m_curY = m_bodyTop - kHeaderHeight;
}

void PrintLayout::PrintFooter() {
    SelectFont(m_headerFont);
    TextOut(m_right, m_bottom + kHeaderHeight, QString("Page %1").arg(m_nCurPage), Align::Right);
    // The body ends one and a half header lines above the page's bottom, on every page.
    m_bodyBottom = m_bottom + kHeaderHeight * 3 / 2;
    RedLine(m_left + 75, m_bodyBottom + kFooterRuleRise, m_right, m_bodyBottom + kFooterRuleRise);
}

void PrintLayout::PrintTitle(const QString& title) {
    PrintHeader();
    PrintFooter();
    SelectFont(m_titleFont);
    TextOut((m_left + m_right) / 2, m_bodyTop - kTitleHeight, title, Align::Centre);
    m_curY -= 2 * kTitleHeight;
}

bool PrintLayout::RowsFit(int extraHeight) const {
    return m_curY - m_wrapOffset - extraHeight - 2 * m_tmHeight + 5 >= m_bodyBottom;
}

void PrintLayout::StartNextPage() {
    ++m_nCurPage;
    PageStarted();
    if (QPainter* p = Painter()) {
        m_surface->NewPage();
        p->setTransform(QTransform::fromScale(m_scaleX, m_scaleY));
    }
    ResetBody();
    PrintHeader();
    PrintFooter();
    m_wrapOffset = 0;
}

bool PrintLayout::NewPageIfNeeded(int extraHeight) {
    if (RowsFit(extraHeight))
        return false;
    StartNextPage();
    return true;
}

int PrintLayout::ContinueOnNextPage(int line) {
    // The rows keep their recorded positions: the wrap offset takes the whole move up to the
    // top of the new page, so that the rows after this one follow it there.
    const int curY = m_curY;
    const int offset = m_wrapOffset;
    const QFont font = m_currentFont;
    StartNextPage();
    const int top = m_curY - kHeaderHeight;
    m_wrapOffset = offset + (line - top);
    m_curY = curY;
    SelectFont(font);
    return top;
}

// ---- Label/value rows ----

int PrintLayout::ValueColumn(int x) {
    return x + 16 * static_cast<int>(kLabelHeight * 0.75);
}

int PrintLayout::CharsPerValueLine(int x) const {
    // As many as fit between the value's column and the right edge (a line as wide as the
    // whole body would run off the page); at least one.
    return std::max(1, (m_rightEdge - ValueColumn(x)) / static_cast<int>(kValueHeight * 0.75));
}

int PrintLayout::WrappedRowsHeight() const {
    int height = 0;
    for (const PendingRow& row : m_rows)
        height += static_cast<int>(row.value.size()) / CharsPerValueLine(row.x) * kWrapStep;
    return height;
}

void PrintLayout::PrintLabelValue(int x, int y, const QString& label, const QString& value) {
    int line = y - m_wrapOffset;
    // Only a message longer than a whole page reaches the footer rule: it goes on at the top
    // of the next page rather than over the footer or off the paper.
    const int ruleY = m_bodyBottom + kFooterRuleRise;
    if (line - kLabelHeight < ruleY)
        line = ContinueOnNextPage(line);
    SelectFont(m_labelFont);
    TextOut(x, line, label);
    const int w = static_cast<int>(kLabelHeight * 0.75);
    SelectFont(m_valueFont);
    TextOut(x + 15 * w, line, ":");
    const int valueX = ValueColumn(x);
    const int perLine = CharsPerValueLine(x);
    const int pieces = static_cast<int>(value.size()) / perLine + 1;
    for (int k = 0; k < pieces; ++k) {
        if (k > 0) {
            line -= kWrapStep;
            m_wrapOffset += kWrapStep;
            if (line - kValueHeight < ruleY)
                line = ContinueOnNextPage(line);
        }
        TextOut(valueX, line, value.mid(k * perLine, perLine));
    }
}

void PrintLayout::AddRow(int x, int* y, const QString& label, const QString& value) {
    m_rows.push_back({label, value, x, *y});
    *y -= 2 * m_tmHeight - 5;
}

void PrintLayout::PrintRows() {
    for (const PendingRow& row : m_rows)
        PrintLabelValue(row.x, row.y, row.label, row.value);
    m_curY -= m_tmHeight;
}

void PrintLayout::ClearRows() {
    m_rows.clear();
}

int PrintLayout::WrapText(const QString& text, int limit, QStringList* pieces) {
    limit = std::max(1, limit);
    pieces->clear();
    qsizetype pos = 0;
    const qsizetype n = text.size();
    for (;;) {
        const qsizetype window = std::min<qsizetype>(limit, n - pos);
        const qsizetype lf = text.indexOf('\n', pos);
        if (lf >= 0 && lf < pos + window) {
            qsizetype end = lf;
            if (end > pos && text[end - 1] == '\r')
                --end;
            pieces->append(text.mid(pos, end - pos));
            pos = lf + 1;
            continue;
        }
        if (n - pos < limit) {
            pieces->append(text.mid(pos));
            break;
        }
        const qsizetype blank = text.lastIndexOf(' ', pos + limit - 1);
        if (blank >= pos) {
            pieces->append(text.mid(pos, blank - pos));
            pos = blank + 1;
        } else {
            pieces->append(text.mid(pos, limit));
            pos += limit;
        }
    }
    return static_cast<int>(pieces->size());
}
