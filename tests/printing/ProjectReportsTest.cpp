#include "PrintFixture.h"

#include "FileUtil.h"
#include "PrintProjectDialog.h"
#include "ScratchFileSystem.h"
#include "ValueTypes.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// The label/value rows of one message as printed: labels (italic) and values, top down.
struct PrintedRow {
    QString label, value;
};

std::vector<PrintedRow> RowsBetween(const RecordedPage& page, double fromTop, double toTop) {
    std::vector<DrawnText> texts;
    for (const DrawnText& t : page.texts)
        if (t.top <= fromTop && t.top > toTop && t.text != ":")
            texts.push_back(t);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const DrawnText& a, const DrawnText& b) { return a.top > b.top; });
    std::vector<PrintedRow> rows;
    for (const DrawnText& t : texts) {
        if (t.font.italic()) {
            rows.push_back({t.text, {}});
        } else if (std::lround(t.left) == 75 + 160) {
            // A value; a row with an empty label has no label text of its own.
            if (rows.empty() || !rows.back().value.isNull())
                rows.push_back({"", t.text});
            else
                rows.back().value = t.text;
        }
    }
    return rows;
}

// The rows of the message whose heading is "Message #  :<number>".
std::vector<PrintedRow> MessageRows(const std::vector<RecordedPage>& pages, int number) {
    const QString heading = QString("Message #  :%1").arg(number);
    for (const RecordedPage& page : pages) {
        const auto found = page.Find(heading);
        if (found.empty())
            continue;
        double next = -1e9;
        for (const DrawnText& t : page.Find("Message #  :", true))
            if (t.top < found[0].top)
                next = std::max(next, t.top);
        return RowsBetween(page, found[0].top - 1, next);
    }
    return {};
}

std::vector<PrintedRow> Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<PrintedRow> out;
    for (const auto& [l, v] : rows)
        out.push_back({l, v});
    return out;
}

void ExpectRows(const std::vector<PrintedRow>& got, const std::vector<PrintedRow>& want) {
    std::string printed;
    for (const PrintedRow& r : got)
        printed += r.label.toStdString() + " | " + r.value.toStdString() + "\n";
    ASSERT_EQ(got.size(), want.size()) << printed;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].label, want[i].label) << "row " << i;
        EXPECT_EQ(got[i].value, want[i].value) << "row " << i;
    }
}

TEST_F(PrintTest, MessageRangeIsPositionsInListOrder) {
    for (int n : {10, 5, 7, 3})
        theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n)));
    auto engine = Begin();
    engine->PrintMessages(false, 2, 3);
    engine->EndDocument();
    std::vector<int> printed;
    for (const RecordedPage& page : Pages())
        for (const DrawnText& t : page.Find("Message #  :", true))
            printed.push_back(t.text.mid(12).toInt());
    EXPECT_EQ(printed, (std::vector<int>{5, 7}));
    EXPECT_TRUE(Page(0).Has("Messages"));
    EXPECT_TRUE(Page(0).Has(":  4")) << "the total counts the whole list";
    EXPECT_TRUE(Page(0).Has(":  /home/user/Projects/Plant.lcm"));
}

TEST_F(PrintTest, MessageRowsFollowTheTriggerAndTheModel) {
    AddTag(1, "LEVEL", TAG_KIND_PLC1);
    AddTag(2, "PUMP_ON", TAG_KIND_INTERNAL, DISCRETE);
    Message ranged = TestMessage(1, {"TANK", "LEVEL", "HIGH"});
    ranged.triggerTag = 1;
    ranged.condition = COND_IN_RANGE;
    const ValueTypeUtilities u16(UNSIGNED_INT_16);
    u16.ValueToImage(100, ranged.lowValue);
    u16.ValueToImage(250, ranged.highValue);
    ranged.slaveGroup = 5;
    ranged.slaveUnit = 12;
    ranged.print = 1;
    ranged.inactiveLine.SetText("IDLE\xFF");
    Message equal = TestMessage(2);
    equal.triggerTag = 1;
    equal.condition = COND_EQUAL;
    u16.ValueToImage(42, equal.lowValue);
    Message discrete = TestMessage(3);
    discrete.triggerTag = 2;
    discrete.discreteValue = 0;
    Message damaged = TestMessage(4);
    damaged.triggerTag = 1;
    damaged.condition = 77; // not a condition
    for (const Message& m : {ranged, equal, discrete, damaged})
        theApp.Project().Messages().Add(m);
    theApp.Project().PowerUpMessages().Add(TestMessage(9, {"HELLO"}, 1));

    auto engine = Begin();
    engine->PrintMessages(true, 0, 0);
    engine->EndDocument();
    ExpectRows(MessageRows(Pages(), 1), Rows({{"Group Number", "05"},
                                              {"Unit Number", "0012"},
                                              {"Message Tagname", "LEVEL"},
                                              {"Trigger Condition", "In Range"},
                                              {"Minimum Value", "100"},
                                              {"Maximum Value", "250"},
                                              {"Print", "TRUE"},
                                              {"Active Message Text", "TANK"},
                                              {"", "LEVEL"},
                                              {"", "HIGH"},
                                              {"Inactive Message Text", "IDLE"}}));
    ExpectRows(MessageRows(Pages(), 2), Rows({{"Group Number", "00"},
                                              {"Unit Number", "0000"},
                                              {"Message Tagname", "LEVEL"},
                                              {"Trigger Condition", "Equal"},
                                              {"Value", "42"},
                                              {"Print", "FALSE"},
                                              {"Active Message Text", "TEXT"}}));
    ExpectRows(MessageRows(Pages(), 3), Rows({{"Group Number", "00"},
                                              {"Unit Number", "0000"},
                                              {"Message Tagname", "PUMP_ON"},
                                              {"Trigger Condition", "Off"},
                                              {"Print", "FALSE"},
                                              {"Active Message Text", "TEXT"}}));
    ExpectRows(MessageRows(Pages(), 4), Rows({{"Group Number", "00"},
                                              {"Unit Number", "0000"},
                                              {"Message Tagname", "LEVEL"},
                                              {"Trigger Condition", ""},
                                              {"Value", "0"},
                                              {"Print", "FALSE"},
                                              {"Active Message Text", "TEXT"}}));
    EXPECT_EQ(m_prompter.Count(), 0u) << "a damaged condition stops on no message box";

    // Power-up messages: the address rows and the active text only; the newer models name
    // the marquee or group instead of group and unit.
    g_byDeviceType = 208;
    MarqueeComGroup group;
    group.id = 0;
    group.name = "";
    theApp.Project().MarqueeGroups().push_back(group);
    auto powerUp = Begin();
    powerUp->PrintPowerUpMessages(true, 0, 0);
    powerUp->EndDocument();
    EXPECT_TRUE(Page(0).Has("Power-Up Messages"));
    ExpectRows(MessageRows(Pages(), 9),
               Rows({{"Marquee Or Group Name", ""}, {"Active Message Text", "HELLO"}}));
}

TEST_F(PrintTest, AMessageThatDoesNotFitMovesWholeToTheNextPage) {
    for (int n = 1; n <= 40; ++n)
        theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n), {"ONE", "TWO", "THREE"}));
    auto engine = Begin();
    engine->PrintMessages(true, 0, 0);
    engine->EndDocument();
    ASSERT_GT(Pages().size(), 2u);
    const int footerRule = Round(Page(0).lines.at(0).line.y1());
    for (size_t p = 0; p < Pages().size(); ++p) {
        SCOPED_TRACE(p);
        const RecordedPage& page = Page(p);
        EXPECT_TRUE(page.Has(QString("Page %1").arg(p + 1)));
        EXPECT_EQ(page.Has("Messages"), p == 0) << "only the first page has the title";
        ASSERT_FALSE(page.lines.empty());
        EXPECT_EQ(Round(page.lines[0].line.y1()), footerRule) << "the body keeps its bottom";
        for (const DrawnText& t : page.texts) {
            if (!t.text.startsWith("Page ")) {
                EXPECT_LT(-t.top + 15, footerRule) << "above the footer: " << t.text.toStdString();
            }
        }
    }
    // Every message is whole on one page: heading and its last row together.
    for (int n = 1; n <= 40; ++n) {
        const auto rows = MessageRows(Pages(), n);
        ASSERT_EQ(rows.size(), 8u) << n;
        EXPECT_EQ(rows.back().value, "THREE");
    }
}

// A page smaller than a message: the message goes on over as many pages as it needs, each row
// above the footer, and the printing ends.
TEST_F(PrintTest, PagesSmallerThanAMessageStillEnd) {
    for (int n = 1; n <= 3; ++n)
        theApp.Project().Messages().Add(
            TestMessage(static_cast<uint16_t>(n), {"A", "B", "C", "D", "E", "F"}));
    auto* expression = AddTag(1, "SUM", TAG_KIND_EXPRESSION, SIGNED_INT_32);
    expression->expressionText = std::string(400, 'A');
    auto engine = Begin(300, 150);
    engine->PrintMessages(true, 0, 0);
    engine->EndDocument();
    // The title lines of the report alone overfill the first page of paper one inch tall; the
    // messages start on the second.
    EXPECT_EQ(PageOf("Message #  :1"), 1);
    int rows = 0;
    for (const RecordedPage& page : Pages()) {
        const double footerRule = page.lines.at(0).line.y1();
        for (const DrawnText& t : page.texts) {
            if (!t.text.startsWith("Page ") && &page != &Pages().front()) {
                EXPECT_LE(-t.top + QFontMetricsF(t.font).height(), footerRule)
                    << "above the footer: " << t.text.toStdString();
            }
            rows += t.text.size() == 1 && t.text[0] >= 'A' && t.text[0] <= 'F';
        }
    }
    EXPECT_EQ(rows, 18) << "every line of every message is printed once";
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(PageOf(QString("Message #  :%1").arg(n)), -1);
    ASSERT_TRUE(engine->BeginDocument());
    engine->PrintTags(true);
    engine->EndDocument();
    EXPECT_EQ(PageOf("SUM"), static_cast<int>(Pages().size()) - 1);
}

TEST_F(PrintTest, TagReportByAddressGroupsKindsAndShowsDetails) {
    AddTag(1, "P1_B", TAG_KIND_PLC1)->address = "40002";
    AddTag(2, "EXPR", TAG_KIND_EXPRESSION, SIGNED_INT_32);
    Tag* exp = ProjectTags().back().get();
    exp->expressionText = "P1_B + INT_A * 2";
    exp->destinationName = "P2_A";
    // Kinds mixed in the database; within a kind the order of the database is kept when no
    // plug-in orders the addresses.
    Tag* initial = AddTag(3, "INT_A", TAG_KIND_INTERNAL);
    initial->hasInitialValue = 1;
    initial->retentive = 1;
    ValueTypeUtilities(UNSIGNED_INT_16).ValueToImage(12, initial->initialValue.data());
    AddTag(4, "INT_Z", TAG_KIND_INTERNAL);
    AddTag(5, "P2_A", TAG_KIND_PLC2)->address = "N7:0";

    auto engine = Begin();
    engine->PrintTags(true);
    engine->EndDocument();
    ASSERT_EQ(Pages().size(), 1u);
    const RecordedPage& page = Page(0);
    EXPECT_TRUE(page.Has("Tag Database"));
    EXPECT_TRUE(page.Find("Tag Database")[0].font.underline());
    EXPECT_TRUE(page.Has(": 2")) << "internal tags";
    // The name column, top down: internal, PLC 1, PLC 2, expression.
    std::vector<DrawnText> names;
    for (const char* n : {"INT_A", "INT_Z", "P1_B", "P2_A", "EXPR"}) {
        const auto found = page.Find(n);
        ASSERT_EQ(found.size(), 1u) << n;
        names.push_back(found[0]);
    }
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i].top, names[i - 1].top) << names[i].text.toStdString();
    // Kind and row number on each row; the number ends 25 units before its column does.
    const int width = 800 - 75;
    const int column1End = 75 + width * 8 / 100;
    const char* const kinds[] = {"INT", "INT", "PLC", "PLC", "EXP"};
    for (size_t i = 0; i < names.size(); ++i) {
        auto onRow = [&](const QString& text) {
            for (const DrawnText& t : page.Find(text))
                if (std::abs(t.top - names[i].top) < 0.5)
                    return std::optional<DrawnText>(t);
            return std::optional<DrawnText>();
        };
        EXPECT_TRUE(onRow(kinds[i])) << kinds[i] << " on row " << i;
        const auto number = onRow(QString::number(i + 1));
        ASSERT_TRUE(number) << i;
        EXPECT_NEAR(number->right, column1End - 25, 1);
        EXPECT_NEAR(names[i].left, column1End + 25, 0.5);
    }
    // Detail lines under their rows, half a pitch apart.
    // "Initial Value: 12<tab>(Retentive Flag)": the painter draws the tab as a gap.
    const auto init = page.Find("Initial Value: 12");
    const auto retentive = page.Find("(Retentive Flag)");
    ASSERT_EQ(init.size(), 1u);
    ASSERT_EQ(retentive.size(), 1u);
    EXPECT_EQ(retentive[0].top, init[0].top);
    EXPECT_GT(retentive[0].left, init[0].right);
    EXPECT_LT(init[0].top, names[0].top);
    EXPECT_GT(init[0].top, names[1].top);
    const auto expText = page.Find("EXP: P1_B + INT_A * 2");
    const auto dest = page.Find("Destination Tag: P2_A");
    ASSERT_EQ(expText.size(), 1u);
    ASSERT_EQ(dest.size(), 1u);
    EXPECT_LT(expText[0].top, names[4].top);
    EXPECT_NEAR(names[4].top - expText[0].top, expText[0].top - dest[0].top, 0.5);
    // Red table rules: top, under the headings, under the last row, six column rules.
    const auto red = std::count_if(page.lines.begin(), page.lines.end(),
                                   [](const DrawnLine& l) { return l.colour == QColor(Qt::red); });
    EXPECT_EQ(red, 1 + 3 + 6);
}

TEST_F(PrintTest, TagReportByNameAndAcrossPages) {
    for (int i = 0; i < 120; ++i)
        AddTag(static_cast<uint32_t>(i + 1), "TAG_" + std::to_string(1000 - i),
               i % 2 ? TAG_KIND_INTERNAL : TAG_KIND_EXPRESSION);
    auto engine = Begin();
    engine->PrintTags(false);
    engine->EndDocument();
    ASSERT_GT(Pages().size(), 1u);
    std::vector<QString> names;
    for (const RecordedPage& page : Pages()) {
        EXPECT_TRUE(page.Has("Tag Name")) << "every page repeats the headings";
        std::vector<DrawnText> rows = page.Find("TAG_", true);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const DrawnText& a, const DrawnText& b) { return a.top > b.top; });
        for (const DrawnText& t : rows)
            names.push_back(t.text);
    }
    ASSERT_EQ(names.size(), 120u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_FALSE(Page(1).Has("Tag Database")) << "the title is on the first page only";
}

TEST_F(PrintTest, ReportsAreDocumentsWithRunningPageNumbers) {
    for (int n = 1; n <= 30; ++n)
        theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n)));
    theApp.Project().PowerUpMessages().Add(TestMessage(1, {"UP"}, 1));
    AddTag(1, "A", TAG_KIND_INTERNAL);
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = 1;
    options.m_bAllPowerUp = 1;
    auto engine = Begin();
    engine->PrintProject(options);
    EXPECT_EQ(m_device->Documents(), 3);
    ASSERT_GE(Pages().size(), 3u);
    for (size_t p = 0; p < Pages().size(); ++p)
        EXPECT_TRUE(Page(p).Has(QString("Page %1").arg(p + 1))) << p;
    EXPECT_EQ(Pages().back().document, 3);
    EXPECT_TRUE(Pages().back().Has("Tag Database"));
    EXPECT_EQ(engine->CurrentPage(), static_cast<int>(Pages().size()));
}

TEST_F(PrintTest, NothingChosenOrCancelledPrintsNothing) {
    theApp.Project().Messages().Add(TestMessage(1));
    PRINT_PROJECT_OPTIONS nothing;
    nothing.m_bPrintMessages = nothing.m_bPrintPowerUp = nothing.m_bPrintTags = 0;
    auto engine = Begin();
    engine->PrintProject(nothing);
    EXPECT_EQ(m_device->Documents(), 0);

    PrintLayout cancelled(theApp.Project(), [] { return std::unique_ptr<PrintSurface>(); });
    EXPECT_FALSE(cancelled.BeginDocument());
}

// The reports of one command as one PDF file, read back with pdftotext.
TEST_F(PrintTest, PdfHoldsEveryReport) {
    theApp.Project().Messages().Add(TestMessage(7, {"TANK 3 HIGH"}));
    theApp.Project().PowerUpMessages().Add(TestMessage(1, {"POWER ON"}, 1));
    AddTag(1, "LEVEL", TAG_KIND_INTERNAL);
    const std::string path = PrivateTempFolder() + "report.pdf";
    std::remove(path.c_str());
    PRINT_PROJECT_OPTIONS options;
    options.m_nMsgTo = 1;
    options.m_nPowerUpTo = 1;
    int pages = 0;
    {
        PrintLayout engine(theApp.Project(), [&path] { return PdfPrinterWithoutAsking(QString::fromStdString(path)); });
        ASSERT_TRUE(engine.BeginDocument());
        engine.PrintProject(options);
        EXPECT_FALSE(engine.OutputFailed());
        pages = engine.CurrentPage();
    }
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected :
         {"Messages", "Message # :7", "TANK 3 HIGH", "Power-Up Messages", "POWER ON",
          "Tag Database", "LEVEL", "INT", "Page 1", "Page 3", "Plant.lcm"})
        EXPECT_TRUE(out.simplified().contains(expected)) << expected << "\n" << out.toStdString();
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(out.count(QChar('\f')), 3) << "three pages, one per report";
}

// A word of a PDF page with its box in points from the page's top left (pdftotext -bbox).
struct PdfWord {
    QString text;
    double top = 0, bottom = 0;
};

// The words of each page of a PDF file; empty when pdftotext cannot read it.
std::vector<std::vector<PdfWord>> PdfWords(const std::string& path) {
    QProcess reader;
    reader.start("pdftotext", {"-bbox", QString::fromStdString(path), "-"});
    if (!reader.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression tag(
        "<page |<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" "
        "yMax=\"([-0-9.]+)\">([^<]*)</word>");
    std::vector<std::vector<PdfWord>> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == "<page ")
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back(
                {m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return pages;
}

// A display line of `length` characters that no other line has and that wraps into pieces
// each holding a digit and a lower-case letter (no blank: pdftotext keeps a piece one word).
std::string UniqueLine(int message, int line, int length) {
    std::string text = "m" + std::to_string(message) + "l" + std::to_string(line) + "x";
    uint32_t state = static_cast<uint32_t>(message * 7919 + line * 104729);
    while (static_cast<int>(text.size()) < length) {
        state = state * 1103515245u + 12345u;
        text += (text.size() % 2) ? char('a' + (state >> 16) % 26) : char('0' + (state >> 16) % 10);
    }
    return text;
}

// Messages whose values wrap, some of them longer than a page: every piece of every line is in
// the PDF above the footer rule of its page, a message that fits a page starts and ends on one
// page, and the pieces of each line follow one another in order.
TEST_F(PrintTest, WrappedMessagesStayAboveTheFooterInThePdf) {
    struct Shape {
        int first, last, lines, length;
    } shapes[] = {{1, 20, 2, 199}, {21, 24, 3, 1500}, {25, 30, 2, 400}};
    std::map<int, std::vector<std::string>> texts;
    for (const Shape& s : shapes) {
        for (int n = s.first; n <= s.last; ++n) {
            for (int i = 0; i < s.lines; ++i)
                texts[n].push_back(UniqueLine(n, i, s.length));
            theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n), texts[n]));
        }
    }
    const std::string path = PrivateTempFolder() + "wrapped.pdf";
    std::remove(path.c_str());
    {
        QPrinter a4(QPrinter::HighResolution);
        a4.setOutputFormat(QPrinter::PdfFormat);
        a4.setOutputFileName(QString::fromStdString(path));
        a4.setPageSize(QPageSize(QPageSize::A4));
        PrintLayout engine(theApp.Project(), [&a4] { return std::make_unique<PdfFileSurface>(a4); });
        ASSERT_TRUE(engine.BeginDocument());
        engine.PrintMessages(true, 0, 0);
        engine.EndDocument();
        ASSERT_TRUE(engine.FinishOutput());
    }
    const auto pages = PdfWords(path);
    ASSERT_GT(pages.size(), 5u);
    // The pieces of the values, in page order and top down, with the page of each character.
    QString pieces;
    std::vector<int> pageOf;
    static const QRegularExpression piece("^(?=.*[0-9])(?=.*[a-z])[a-z0-9]+$");
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        // The footer rule lies 0.08 inch above the top of "Page n".
        double rule = -1;
        for (size_t w = 0; w + 1 < pages[p].size(); ++w)
            if (pages[p][w].text == "Page" && pages[p][w + 1].text == QString::number(p + 1))
                rule = pages[p][w].top - 0.08 * 72;
        ASSERT_GT(rule, 0) << "the page number is printed";
        std::vector<PdfWord> words;
        for (const PdfWord& w : pages[p]) {
            if (!piece.match(w.text).hasMatch())
                continue;
            EXPECT_LT(w.bottom, rule) << "below the footer rule: " << w.text.toStdString();
            words.push_back(w);
        }
        std::stable_sort(words.begin(), words.end(),
                         [](const PdfWord& a, const PdfWord& b) { return a.top < b.top; });
        for (const PdfWord& w : words) {
            pieces += w.text;
            pageOf.insert(pageOf.end(), w.text.size(), static_cast<int>(p));
        }
    }
    for (const auto& [n, lines] : texts) {
        SCOPED_TRACE("message " + std::to_string(n));
        int firstPage = -1, lastPage = -1;
        for (const std::string& line : lines) {
            const qsizetype at = pieces.indexOf(QString::fromStdString(line));
            ASSERT_GE(at, 0) << "every piece of the line is printed, in order: " << line;
            if (firstPage < 0)
                firstPage = pageOf[at];
            lastPage = pageOf[at + line.size() - 1];
        }
        if (lines[0].size() < 1000) {
            EXPECT_EQ(firstPage, lastPage) << "a message that fits a page is printed whole";
        }
    }
}

// A PDF that cannot be written whole (a full disk, a read-only folder) leaves the file that
// was there byte for byte, no other file beside it, and says which file and why.
TEST_F(PrintTest, AFailedPdfKeepsTheOldFile) {
    for (int n = 1; n <= 80; ++n)
        theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n), {"TANK LEVEL HIGH"}));
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = 1;
    const std::string old = "%PDF-1.4 the report printed yesterday";
    // The disk is full at half the report's real size, whatever the fonts of the machine make
    // of it.
    size_t reportSize = 0;
    {
        const std::string whole = PrivateTempFolder() + "print-whole.pdf";
        PrintLayout engine(theApp.Project(),
                           [&whole] { return PdfPrinterWithoutAsking(QString::fromStdString(whole)); });
        ASSERT_TRUE(engine.BeginDocument());
        engine.PrintProject(options);
        ASSERT_TRUE(engine.FinishOutput());
        reportSize = static_cast<size_t>(std::filesystem::file_size(whole));
        std::filesystem::remove(whole);
    }
    constexpr size_t kPage = 4096;
    const size_t fullDisk = std::max<size_t>(2 * kPage, reportSize / 2 / kPage * kPage);
    ASSERT_GT(reportSize, fullDisk) << "a report smaller than the least disk";
    struct Case {
        const char* what;
        bool readOnly;
    } cases[] = {{"full disk", false}, {"read-only folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFileSystem scratch(PrivateTempFolder() + "print-scratch", fullDisk);
        if (!scratch.Ready())
            GTEST_SKIP() << "no scratch folder";
        const std::string path = scratch.Path("report.pdf");
        ASSERT_TRUE(WriteFileAtomic(path, old));
        if (c.readOnly && !scratch.MakeReadOnly())
            GTEST_SKIP() << "no read-only folder can be had here";
        if (!c.readOnly && !scratch.LimitFileSize())
            GTEST_SKIP() << "no full disk can be had here";
        bool finished = true;
        std::string file, reason;
        {
            PrintLayout engine(theApp.Project(), [&path] { return PdfPrinterWithoutAsking(QString::fromStdString(path)); });
            ASSERT_TRUE(engine.BeginDocument());
            engine.PrintProject(options);
            finished = engine.FinishOutput();
            file = engine.FailedFile().toStdString();
            reason = engine.FailureReason().toStdString();
            EXPECT_TRUE(engine.OutputFailed());
        }
        scratch.UnlimitFileSize();
        EXPECT_FALSE(finished);
        EXPECT_EQ(file, path);
        EXPECT_FALSE(reason.empty());
        if (scratch.Mounted()) {
            EXPECT_EQ(reason, c.readOnly ? "Read-only file system" : "No space left on device");
        }
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, old);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(scratch.Path("")))
            ++files;
        EXPECT_EQ(files, 1u) << "no piece of the new file is left";
    }
}

// A PDF that is written whole replaces the old file.
TEST_F(PrintTest, AFinishedPdfReplacesTheOldFile) {
    theApp.Project().Messages().Add(TestMessage(7, {"TANK 3 HIGH"}));
    const std::string path = PrivateTempFolder() + "replaced.pdf";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = 1;
    PrintLayout engine(theApp.Project(), [&path] { return PdfPrinterWithoutAsking(QString::fromStdString(path)); });
    ASSERT_TRUE(engine.BeginDocument());
    engine.PrintProject(options);
    EXPECT_TRUE(engine.FinishOutput());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
}

TEST_F(PrintTest, AnUnwritablePdfIsReported) {
    theApp.Project().Messages().Add(TestMessage(1));
    PrintLayout engine(theApp.Project(), [] { return PdfPrinterWithoutAsking("/nonexistent-folder/report.pdf"); });
    ASSERT_TRUE(engine.BeginDocument());
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = 1;
    engine.PrintProject(options);
    EXPECT_TRUE(engine.OutputFailed());
}

} // namespace

namespace {

// Cancel while printing: nothing more is drawn and the half-written file is removed.
TEST_F(PrintTest, StoppingAtAPageAbandonsTheOutput) {
    for (int n = 1; n <= 60; ++n)
        theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n)));
    AddTag(1, "A", TAG_KIND_INTERNAL);
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = 1;

    std::vector<int> told;
    auto engine = Begin();
    engine->SetPageObserver([&told](int page) {
        told.push_back(page);
        return page < 2;
    });
    engine->PrintProject(options);
    EXPECT_TRUE(engine->Aborted());
    EXPECT_EQ(told, (std::vector<int>{2}));
    EXPECT_EQ(Pages().size(), 1u) << "nothing is drawn after the stop";
    EXPECT_EQ(m_device->Documents(), 1) << "no further report starts";

    const std::string path = PrivateTempFolder() + "stopped.pdf";
    PrintLayout pdf(theApp.Project(), [&path] { return PdfPrinterWithoutAsking(QString::fromStdString(path)); });
    pdf.SetPageObserver([](int page) { return page < 2; });
    ASSERT_TRUE(pdf.BeginDocument());
    pdf.PrintProject(options);
    EXPECT_TRUE(pdf.Aborted());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace

namespace {

// A wrapped value pushes everything after it down: the next heading never overlaps it and
// nothing lands on the footer.
TEST_F(PrintTest, WrappedValuesPushTheNextMessagesDown) {
    for (int n = 1; n <= 30; ++n)
        theApp.Project().Messages().Add(
            TestMessage(static_cast<uint16_t>(n), {std::string(150, 'A'), "END"}));
    auto engine = Begin();
    engine->PrintMessages(true, 0, 0);
    engine->EndDocument();
    ASSERT_GT(Pages().size(), 1u);
    for (const RecordedPage& page : Pages()) {
        std::vector<DrawnText> texts = page.texts;
        std::stable_sort(texts.begin(), texts.end(),
                         [](const DrawnText& a, const DrawnText& b) { return a.top > b.top; });
        double lastBottom = 0; // the lowest text of the message before
        bool seenHeading = false;
        const double footerRule = -(engine->PageBottom() + 20);
        for (const DrawnText& t : texts) {
            if (t.text.startsWith("Page "))
                continue;
            EXPECT_LT(-t.top + 15, footerRule) << t.text.toStdString();
            if (t.text.startsWith("Message #  :")) {
                if (seenHeading) {
                    EXPECT_LT(t.top, lastBottom) << t.text.toStdString() << " overlaps";
                }
                seenHeading = true;
            } else if (t.text == "END") {
                lastBottom = t.top - 13;
            }
        }
    }
}

} // namespace

// Text of the project's code page prints as the rest of the program shows it: "café" and the
// euro sign (byte 0x80) are not blinking ASCII characters on paper.
TEST_F(PrintTest, CodePageTextPrintsAsItReads) {
    AddTag(1, "D\xC9" "BIT", TAG_KIND_PLC1);
    Message m = TestMessage(1, {"caf\xE9", "\x80 euro"});
    m.triggerTag = 1;
    m.inactiveLine.SetText("\xE0 bient\xF4t\xFF");
    theApp.Project().Messages().Add(m);
    theApp.Project().PowerUpMessages().Add(TestMessage(2,
                                                   {"d\xE9"
                                                    "but"},
                                                   1));
    auto engine = Begin();
    engine->PrintMessages(true, 0, 0);
    engine->EndDocument();
    ExpectRows(MessageRows(Pages(), 1), Rows({{"Group Number", "00"},
                                              {"Unit Number", "0000"},
                                              {"Message Tagname", "DÉBIT"},
                                              {"Trigger Condition", "Out of Range"},
                                              {"Minimum Value", "0"},
                                              {"Maximum Value", "0"},
                                              {"Print", "FALSE"},
                                              {"Active Message Text", "café"},
                                              {"", "€ euro"},
                                              {"Inactive Message Text", "à bientôt"}}));
    auto powerUp = Begin();
    powerUp->PrintPowerUpMessages(true, 0, 0);
    powerUp->EndDocument();
    ExpectRows(MessageRows(Pages(), 2), Rows({{"Group Number", "00"},
                                              {"Unit Number", "0000"},
                                              {"Active Message Text", "début"}}));
}
