#include "PrintFixture.h"

#include <QStringList>

namespace {

TEST_F(PrintTest, PageIsThePrintableAreaInWholeInches) {
    struct Case {
        int width, height;
        int right, bottom;
    } cases[] = {
        {827, 1169, 800, -1100}, // A4: 8.27 inches wide
        {850, 1100, 800, -1100}, // Letter
        {1100, 850, 1100, -800}, // Letter, landscape
        {99, 99, 0, 0},          // less than an inch
    };
    for (const Case& c : cases) {
        auto engine = Begin(c.width, c.height);
        EXPECT_EQ(engine->PageLeft(), 0);
        EXPECT_EQ(engine->PageRight(), c.right) << c.width;
        EXPECT_EQ(engine->PageBottom(), c.bottom) << c.height;
        EXPECT_LT(engine->PageTop(), 0) << "the top lies below one and a half lines of text";
        EXPECT_GT(engine->PageTop(), -40);
    }
}

TEST_F(PrintTest, HeaderFooterAndTitleSitWhereThePageSays) {
    auto engine = Begin();
    const int top = engine->PageTop();
    const int bottom = engine->PageBottom();
    engine->PrintTitle("Messages");
    engine->EndDocument();
    ASSERT_EQ(Pages().size(), 1u);
    const RecordedPage& page = Page(0);

    const auto path = page.Find("/home/user/Projects/Plant.lcm");
    ASSERT_EQ(path.size(), 1u);
    EXPECT_NEAR(path[0].right, 800, 1) << "the project path ends at the right edge";
    EXPECT_NEAR(path[0].top, top, 1);

    const auto number = page.Find("Page 1");
    ASSERT_EQ(number.size(), 1u);
    EXPECT_NEAR(number[0].right, 800, 1);
    EXPECT_NEAR(number[0].top, bottom + PrintLayout::kHeaderHeight, 1);

    const auto title = page.Find("Messages");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR((title[0].left + title[0].right) / 2, 400, 1) << "centred";
    EXPECT_NEAR(title[0].top, top - PrintLayout::kTitleHeight, 1);
    EXPECT_TRUE(title[0].font.underline());

    // The red rule above the page number, across the body (the other line underlines the
    // title).
    std::vector<DrawnLine> red;
    for (const DrawnLine& l : page.lines)
        if (l.colour == QColor(Qt::red))
            red.push_back(l);
    ASSERT_EQ(red.size(), 1u);
    const DrawnLine& rule = red[0];
    EXPECT_NEAR(rule.line.x1(), 75, 0.01);
    EXPECT_NEAR(rule.line.x2(), 800, 0.01);
    const int ruleY = bottom + PrintLayout::kHeaderHeight * 3 / 2 + 2;
    EXPECT_NEAR(-rule.line.y1(), ruleY, 0.01);
    EXPECT_NEAR(-rule.line.y2(), ruleY, 0.01);
    EXPECT_EQ(engine->BodyBottom(), ruleY - 2);
    EXPECT_EQ(engine->CurrentY(),
              top - PrintLayout::kHeaderHeight - 2 * PrintLayout::kTitleHeight);
}

TEST_F(PrintTest, WrapTextSplitsAtLineFeedsBlanksOrTheLimit) {
    struct Case {
        const char* what;
        QString text;
        int limit;
        QStringList pieces;
    } cases[] = {
        {"short text is one piece", "A + B", 10, {"A + B"}},
        {"line feed ends a piece, CR dropped", "A + B\r\nC", 10, {"A + B", "C"}},
        {"last blank within the limit", "ALPHA + BETA * GAMMA", 10, {"ALPHA +", "BETA *", "GAMMA"}},
        {"no blank: hard cut", "ABCDEFGHIJKLM", 5, {"ABCDE", "FGHIJ", "KLM"}},
        {"line feed beyond the limit waits", "ABC DEF\nG", 5, {"ABC", "DEF", "G"}},
        {"empty text is one empty piece", "", 5, {""}},
        {"a limit below one takes one character", "AB", 0, {"A", "B", ""}},
    };
    for (const Case& c : cases) {
        QStringList pieces;
        EXPECT_EQ(PrintLayout::WrapText(c.text, c.limit, &pieces), c.pieces.size())
            << c.what;
        EXPECT_EQ(pieces, c.pieces) << c.what;
    }
}

// Values wrap at the right edge, 9 units a character from the value column (75 + 160); each
// further line moves the rest of the page's rows down with it.
TEST_F(PrintTest, LongValuesWrapAndPushTheFollowingRowsDown) {
    auto engine = Begin();
    const int perLine = (engine->PageRight() - 75 - 160) / 9;
    struct Case {
        const char* what;
        int length;
        QStringList pieces; // the value lines drawn, "" for an empty one
    } cases[] = {
        {"shorter than a line", perLine - 1, {QString(perLine - 1, 'H')}},
        {"exactly one line: a second, empty line", perLine, {QString(perLine, 'H'), ""}},
        {"one and a bit", perLine + 5, {QString(perLine, 'H'), QString(5, 'H')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = Begin();
        e->PrintHeader();
        int y = -200;
        e->ClearRows();
        e->AddRow(75, &y, "First", QString(c.length, 'H'));
        e->AddRow(75, &y, "Second", "after");
        const int secondY = -200 - (-200 - y) / 2;
        e->PrintRows();
        const RecordedPage& page = Page(0);
        const auto first = page.Find("First");
        const auto second = page.Find("Second");
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_TRUE(first[0].font.italic()) << "labels are italic";
        const int extra = (c.pieces.size() - 1) * (2 * PrintLayout::kValueHeight - 5);
        EXPECT_NEAR(second[0].top, secondY - extra, 1);
        // The value pieces drawn beside the first label (empty pieces draw nothing).
        std::vector<QString> drawn;
        for (const DrawnText& t : page.texts)
            if (t.text.startsWith('H'))
                drawn.push_back(t.text);
        std::vector<QString> expected;
        for (const QString& p : c.pieces)
            if (!p.isEmpty())
                expected.push_back(p);
        EXPECT_EQ(drawn, expected);
        for (const DrawnText& t : page.texts)
            EXPECT_LE(t.right, 800) << "nothing runs off the page";
        // Colon and value columns: 15 and 16 label-character widths (10 units) from the label.
        const auto colon = page.Find(":");
        ASSERT_FALSE(colon.empty());
        EXPECT_NEAR(colon[0].left, 75 + 150, 0.5);
        EXPECT_NEAR(page.Find("after")[0].left, 75 + 160, 0.5);
    }
}

TEST_F(PrintTest, NewPageOnlyWhenTheRowsReachTheBottom) {
    auto engine = Begin();
    engine->PrintTitle("Messages");
    // An empty collector: each PrintRows moves the current y one line down.
    int lastY = 0;
    int steps = 0;
    while (steps < 1000) {
        lastY = engine->CurrentY();
        if (engine->NewPageIfNeeded())
            break;
        engine->PrintRows();
        ++steps;
    }
    ASSERT_LT(steps, 1000);
    ASSERT_EQ(Pages().size(), 2u);
    EXPECT_LT(lastY - engine->BodyBottom(), 40) << "the page was used down to the bottom";
    EXPECT_EQ(engine->CurrentPage(), 2);
    EXPECT_TRUE(Page(1).Has("Page 2"));
    EXPECT_TRUE(Page(1).Has("/home/user/Projects/Plant.lcm")) << "header on every page";
    EXPECT_FALSE(Page(1).Has("Messages")) << "a new page carries no title";
    EXPECT_EQ(engine->CurrentY(), engine->PageTop() - PrintLayout::kHeaderHeight);
    EXPECT_EQ(engine->BodyBottom(), engine->PageBottom() + 18)
        << "the footer keeps the same body on every page";
}

} // namespace
