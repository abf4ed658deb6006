#include "MessageExchangeFixture.h"

#include "CsvText.h"
#include "LineExchangeText.h"
#include "FileUtil.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

using Cells = std::vector<std::string>;

// The fourteen line columns after the text of a line at its defaults.
Cells DefaultLineSettings() {
    return {"YES", "1", "4", "NO", "NO", "NO", "NO", "NO", "1", "4", "YES", "1", "1", "NO"};
}

Cells Concat(std::initializer_list<Cells> parts) {
    Cells all;
    for (const Cells& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class MessageRows : public MessageExchangeTest {
protected:
    Cells RowOf(const Message& m, bool newModel) {
        MessageExchange util(theApp.Project());
        util.SetNewModel(newModel);
        util.BuildRow(m);
        return util.Cells();
    }
};

TEST_F(MessageRows, HeadersOfBothTablesAndVariants) {
    struct Case {
        int kind;
        bool newModel;
        size_t count;
        std::vector<std::pair<size_t, const char*>> at; // 1-based column, header
    } cases[] = {
        {0,
         false,
         100,
         {{11, "Slave group number"},
          {12, "Send unit number"},
          {15, "AM Text"},
          {30, "IAM Text"},
          {44, "IAM Scroll Repeats"},
          {45, "Active Embedded Tag1 Name"},
          {73, "InActive Embedded Tag1 Name"},
          {100, "InActive Embedded Tag4 padding (NUM_FILL)"}}},
        {0,
         true,
         99,
         {{11, "Marquee or Marquee Group Name"},
          {12, "Match frame/line settings for active/inactive message"},
          {14, "AM Text"},
          {16, "AM Vantor Frame Upper Row"},
          {72, "InActive Embedded Tag1 Name"}}},
        {1,
         false,
         49,
         {{3, "Message Type"},
          {5, "Slave group number"},
          {7, "AM Text"},
          {22, "Active Embedded Tag1 Name"},
          {27, "Active Embedded Tag1 Number of fractional digits"}}},
        {1,
         true,
         48,
         {{5, "Marquee or Marquee Group Name"},
          {6, "AM Text"},
          {48, "Active Embedded Tag4 padding (NUM_FILL)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " new " << c.newModel);
        const Cells& h =
            c.kind == 1 ? PowerUpSheetHeader(c.newModel) : MessageSheetHeader(c.newModel);
        ASSERT_EQ(h.size(), c.count);
        EXPECT_EQ(ExchangeSheetColumns(c.kind, c.newModel), static_cast<int>(c.count));
        for (const auto& [column, text] : c.at)
            EXPECT_EQ(h[column - 1], text) << column;
    }
}

TEST_F(MessageRows, GoldenCellsOfMessageRows) {
    // A: discrete trigger, no items, older models.
    Message a;
    a.number = 7;
    a.triggerTag = kRun;
    a.discreteValue = 0;
    a.log = 1;
    a.slaveGroup = 3;
    a.slaveUnit = 12;
    a.allowInactive = 0;
    a.activeLine.text = "Hi,there\xFF";
    const Cells goldenA = Concat({{"7", "0", "RUN", "Off", "", "", "EVENT MESSAGE", "YES", "NO",
                                   "YES", "03", "0012", "YES", "NO", "Hi~there"},
                                  DefaultLineSettings(),
                                  {""},
                                  DefaultLineSettings()});

    // B: numeric trigger with Equal (no high value), a numeric item on the active line and a
    // time item of a format without a token on the inactive line.
    Message b;
    b.number = 8;
    b.type = MSG_TYPE_TIMED;
    b.triggerTag = kLevel;
    b.condition = COND_EQUAL;
    SetValue(b.lowValue, UNSIGNED_INT_16, "10");
    SetValue(b.highValue, UNSIGNED_INT_16, "20");
    b.activeLine.text = Bytes({'V', 0x1B, 8, 6, kLevel, 0, 0, 0, 0, 0});
    b.activeLine.enableScrolling = 1;
    b.activeLine.scrollLeft = 0;
    b.activeLine.scrollTopLine = 2;
    b.activeLine.scrollBottomLine = 3;
    b.activeLine.scrollRate = 12;
    b.activeLine.scrollRepeats = 1;
    b.inactiveLine.text = Bytes({'T', 0x1B, 3, 8, 5});
    const Cells goldenB =
        Concat({{"8", "0", "LEVEL", "Equal", "10", "", "TIMED MESSAGE", "NO", "NO", "YES", "00",
                 "0000", "YES", "YES"},
                {"V^<LEVEL>", "YES", "1", "4", "NO", "NO", "NO", "YES", "YES", "2", "3", "NO", "1",
                 "12", "YES"},
                {"T^"},
                DefaultLineSettings(),
                {"<LEVEL>", "", "", "Unsigned Decimal", "AUTOSIZE", "", "LEADING ZEROS"},
                Cells(21),
                Cells(7)});

    // C: newer models: marquee group name, In Range with both limits, a discrete item whose
    // texts hold a comma, a date item on the inactive line.
    Message c;
    c.number = 9;
    c.type = MSG_TYPE_PRIORITY;
    c.triggerTag = kTemp;
    c.condition = COND_IN_RANGE;
    SetValue(c.lowValue, SIGNED_INT_16, "-5");
    SetValue(c.highValue, SIGNED_INT_16, "7");
    c.marqueeGroupId = 5;
    c.print = 1;
    c.activeLine.text = Bytes({0x1B, 10, 5, kPump, 0, 'R', ',', 'n', 0, 'S', 0});
    c.inactiveLine.text = Bytes({0x1B, 3, 9, 1});
    const Cells goldenC = Concat({{"9", "1", "TEMP", "In Range", "-5", "7", "PRIORITY MESSAGE",
                                   "NO", "YES", "YES", "Lobby", "YES", "YES", "^<PUMP>"},
                                  DefaultLineSettings(),
                                  {"^<DD:MM:YY>"},
                                  DefaultLineSettings(),
                                  {"<PUMP>", "R,n", "S", "", "", "", ""},
                                  Cells(21),
                                  {"<DD:MM:YY>", "", "", "", "", "", ""}});

    // D: a trigger tag that is gone leaves the four trigger cells empty.
    Message d = a;
    d.triggerTag = 77;

    struct Case {
        const char* what;
        const Message* message;
        bool newModel;
        Cells golden;
    } cases[] = {
        {"discrete, no items", &a, false, goldenA},
        {"numeric Equal, items on both lines", &b, false, goldenB},
        {"newer models, In Range", &c, true, goldenC},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(RowOf(*k.message, k.newModel), k.golden);
    }
    Cells goldenD = goldenA;
    std::fill(goldenD.begin() + 2, goldenD.begin() + 6, "");
    EXPECT_EQ(RowOf(d, false), goldenD);
    EXPECT_EQ(m_prompter.Count(), 0u) << testing::PrintToString(m_prompter.Texts());
}

TEST_F(MessageRows, GoldenCellsOfPowerUpRows) {
    Message p;
    p.number = 3;
    p.type = MSG_TYPE_POWER_UP;
    p.slaveGroup = 3;
    p.slaveUnit = 12;
    p.activeLine.text = Bytes({'P', 0x1B, 4, 7, kLabel, 0});
    const Cells item = {"<LABEL>", "", "", "", "", "", ""};
    EXPECT_EQ(RowOf(p, false),
              Concat({{"3", "0", "POWER-UP MESSAGE", "YES", "03", "0012", "P^<LABEL>"},
                      DefaultLineSettings(),
                      item}));
    p.marqueeGroupId = 99; // no such group
    p.sendToSlave = 0;
    EXPECT_EQ(RowOf(p, true), Concat({{"3", "1", "POWER-UP MESSAGE", "NO", "", "P^<LABEL>"},
                                      DefaultLineSettings(),
                                      item}));
}

TEST_F(MessageRows, CsvLinesOfRows) {
    Message m;
    m.number = 1;
    m.triggerTag = kRun;
    m.activeLine.text = "a,b";
    for (bool newModel : {false, true}) {
        MessageExchange util(theApp.Project());
        util.SetNewModel(newModel);
        util.BuildRow(m);
        std::string line;
        util.WriteCsvRow(&line);
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), newModel ? 42 : 43);
        EXPECT_NE(line.find(",a~b,"), std::string::npos) << line;
    }
}

// The export's lines read back into the cells they were written from, and the import reads
// lines written by hand as they stand.
TEST(CsvCells, WrittenAndReadBack) {
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        std::string line;
    } cases[] = {
        {"plain cells as they stand", {"a", "", "b c", "x\"y"}, "a,,b c,x\"y"},
        {"a comma is quoted", {"R,n", "S"}, "\"R,n\",S"},
        {"a leading quote is quoted, inner quotes doubled", {"\"q\" x"}, "\"\"\"q\"\" x\""},
        {"empty row", {""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExportedCsvLine(c.cells), c.line + "\r\n");
        EXPECT_EQ(ImportedCsvCells(c.line, 102), c.cells);
    }
    // Lines written by hand: a cell is unquoted only in the exact quoted form; any other cell
    // stands as it is, its quotes kept.
    const struct {
        const char* line;
        std::vector<std::string> cells;
    } handMade[] = {
        {"\"STOP\" NOW,x", {"\"STOP\" NOW", "x"}},
        {"\"a\"b,c", {"\"a\"b", "c"}},
        {"\"open,b", {"\"open", "b"}},
        {"\"a\"\"b\",\"c\"", {"a\"b", "c"}},
        {"x,\"\"", {"x", ""}},
        {"say \"hi\",\"end\" ", {"say \"hi\"", "\"end\" "}},
    };
    for (const auto& c : handMade)
        EXPECT_EQ(ImportedCsvCells(c.line, 102), c.cells) << c.line;
    // The quoted cells' texts kept from line to line in one vector, as the import keeps them:
    // each line reads as it does alone, and a line of many quoted cells after one of few
    // still sees each of its own.
    std::vector<std::string_view> views;
    std::vector<std::string> quoted;
    for (const char* line :
         {"\"a,b\",x", "\"1,\",\"2,\",\"3,\",\"4,\",\"5,\",\"6,\",\"7,\",\"8,\",\"9,\",\"10,\",\"11,\",\"12,\"",
          "\"a quoted cell too long to be kept inside its string, a,b,c\",plain,\"q\"", "\"open,b",
          "", "\"\"\"\""}) {
        bool more = true;
        SplitCsvLineViews(line, 102, &views, &quoted, &more);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), ImportedCsvCells(line, 102))
            << line;
        EXPECT_FALSE(more) << line;
    }
    // ... and so does a line cut at a limit of cells, telling alike whether more followed.
    for (const char* line : {"\"a,b\",long cell text that needs room,x,y", "\"open,b", "", "\"q\"",
                             "1,2,3,4,5,6"}) {
        bool more = true;
        SplitCsvLineViews(line, 4, &views, &quoted, &more);
        bool moreAlone = true;
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()),
                  ImportedCsvCells(line, 4, &moreAlone))
            << line;
        EXPECT_EQ(more, moreAlone) << line;
    }
    SplitCsvLineViews("\"a,b\",x", 102, &views, &quoted);
    SplitCsvLineViews("\"1,\",\"2,\",\"3,\",\"4,\",\"5,\",\"6,\",\"7,\",\"8,\",\"9,\",\"10,\",\"11,\",\"12,\"", 102,
                      &views, &quoted);
    std::vector<std::string> twelve;
    for (int n = 1; n <= 12; ++n)
        twelve.push_back(std::to_string(n) + ",");
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), twelve);
    bool more = false;
    EXPECT_EQ(ImportedCsvCells("1,2,3", 2, &more), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(more);
    ImportedCsvCells("1,2", 2, &more);
    EXPECT_FALSE(more);
}

// The rows of a comma-delimited file: a quoted cell goes on over line ends where the lines
// make one row together, as an export writes a text with line breaks, and nowhere else: a
// quote a user left open leaves its row one line and the rows after it whole.
TEST(CsvRows, AQuotedCellGoesOnOverLineEndsOnlyWhereItsLinesMakeOneRow) {
    struct Row {
        unsigned long line;
        std::string text;
        bool operator==(const Row&) const = default;
    };
    const struct {
        const char* what;
        std::string file;
        size_t mostCells;
        std::vector<Row> rows;
    } cases[] = {
        {"lines of an exported text with breaks (LF, CR LF) make one row",
         "h1,h2,h3\r\n1,\"a\nb\r\nc\",3\r\n4,5,6\r\n", 3,
         {{1, "h1,h2,h3"}, {2, "1,\"a\nb\r\nc\",3"}, {5, "4,5,6"}}},
        {"a doubled quote and a comma inside the cell",
         "1,\"say \"\"x,\r\ny\"\"\",3,4,5\r\n", 5, {{1, "1,\"say \"\"x,\r\ny\"\"\",3,4,5"}}},
        {"an open quote on a row whose cells follow it on its line",
         "1,\"open,3\r\n4,5,6\r\n7,8\",9\r\n", 3, {{1, "1,\"open,3"}, {2, "4,5,6"}, {3, "7,8\",9"}}},
        {"an open quote on a short row before rows of their own",
         "1,\"open\r\n4,5,6\r\n7,8\",9\r\n", 3, {{1, "1,\"open"}, {2, "4,5,6"}, {3, "7,8\",9"}}},
        {"lines that together hold more cells than a row", "1,\"a\nb\",3,4\r\n", 3,
         {{1, "1,\"a"}, {2, "b\",3,4"}}},
        {"a quote that never closes", "1,\"open\r\n2,3\r\n", 3, {{1, "1,\"open"}, {2, "2,3"}}},
        {"a closing quote followed by other text", "1,\"a\nb\"c,3\r\n", 3,
         {{1, "1,\"a"}, {2, "b\"c,3"}}},
        {"without the count of a row, every row is one line", "1,\"a\nb\",3\r\n", 0,
         {{1, "1,\"a"}, {2, "b\",3"}}},
        {"an empty line and a last line without a line end", "1,2,3\r\n\r\n4,5,6", 3,
         {{1, "1,2,3"}, {2, ""}, {3, "4,5,6"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvRowReader reader(c.file);
        reader.SetMostCells(c.mostCells);
        EXPECT_FALSE(reader.ReadAsUtf8());
        std::vector<Row> rows;
        CsvRowReader::Row row;
        while (reader.Next(&row))
            rows.push_back({row.line, std::string(row.text)});
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(rows, c.rows);
    }
}

// A file read as a stream gives the rows its bytes give, where its rows cross the pieces it is
// read in as well: the line ends of every kind (a CR LF cut between two pieces among them), a
// quoted cell over lines, the encoding decided over the whole file. A line longer than any row
// is refused (its text not held) and the next row keeps its line number.
TEST(CsvRows, AFileReadAsAStreamGivesTheRowsItsBytesGive) {
    struct Row {
        unsigned long line;
        std::string text;
        CsvRowReader::Problem problem;
        bool operator==(const Row&) const = default;
    };
    // Rows of about 60 bytes up to `bytes`, with line ends of each kind in turn.
    const auto many = [](size_t bytes, const std::string& tail) {
        std::string file = "h1,h2,h3\r\n";
        const char* ends[] = {"\r\n", "\n", "\r"};
        for (int n = 0; file.size() < bytes; ++n)
            file += std::to_string(n) + ",\"cell " + std::to_string(n) + " of many rows, quoted\"," +
                    std::to_string(n * 7) + ends[n % 3];
        return file + tail;
    };
    const std::string euro = "\xE2\x82\xAC";
    const struct {
        const char* what;
        std::string file;
        bool utf8;
    } cases[] = {
        {"lone CRs, a CR in a quoted cell", "h1,h2,h3\r1,\"a\rb\",3\r4,5,6\r", false},
        {"rows over several pieces, every kind of line end", many(3 * kMaxCsvLineBytes, ""), false},
        {"a character beyond U+00FF only in the last piece",
         many(3 * kMaxCsvLineBytes, "9," + euro + ",9\r\n"), true},
        // A stray byte as many as the UTF-8 characters: a tie, read as Windows-1252, the
        // reading that refuses no line (as UTF-8, the stray byte's line would be refused).
        {"the same, and a byte that is no UTF-8 after it",
         many(3 * kMaxCsvLineBytes, "9," + euro + ",\xFF\r\n"), false},
        {"the same, and a second UTF-8 character",
         many(3 * kMaxCsvLineBytes, "9," + euro + euro + ",\xFF\r\n"), true},
        {"the same, and two bytes that are no UTF-8 after it",
         many(3 * kMaxCsvLineBytes, "9," + euro + ",\xFF\xFE\r\n"), false},
        {"the byte-order mark", "\xEF\xBB\xBFh1,h2\r\n" + euro + ",\xC3\xA9\r\n", true},
        {"a line longer than any row, between two rows",
         "h1,h2,h3\r\n1,2,3\r\n" + std::string(kMaxCsvLineBytes + 1, 'x') + "\r\n4,5,6\r\n", false},
        {"a line longer than the window, at the end",
         "h1,h2,h3\n1,2,3\n" + std::string(3 * kMaxCsvLineBytes, 'x'), false},
    };
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/rows.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(path, c.file));
        const auto rowsOf = [](CsvRowReader& reader, uint64_t* end) {
            reader.SetMostCells(3);
            std::vector<Row> rows;
            CsvRowReader::Row row;
            while (!reader.AtEnd() && reader.Next(&row))
                rows.push_back({row.line, std::string(row.text), row.problem});
            *end = reader.Position();
            return rows;
        };
        CsvRowReader fromBytes(c.file);
        CsvFile file;
        ASSERT_EQ(file.Open(path), CsvFile::Opened::Ok);
        CsvRowReader fromFile(file);
        EXPECT_EQ(fromBytes.ReadAsUtf8(), c.utf8);
        EXPECT_EQ(fromFile.ReadAsUtf8(), c.utf8);
        uint64_t bytesEnd = 0, fileEnd = 0;
        const std::vector<Row> expected = rowsOf(fromBytes, &bytesEnd);
        EXPECT_EQ(rowsOf(fromFile, &fileEnd), expected);
        EXPECT_EQ(fileEnd, c.file.size());
        EXPECT_EQ(bytesEnd, c.file.size());
        EXPECT_FALSE(fromFile.ReadFailed());
        if (std::string_view(c.what).starts_with("a line longer than any row")) {
            ASSERT_EQ(expected.size(), 4u);
            EXPECT_EQ(expected[2], (Row{3, "", CsvRowReader::Problem::TooLong}));
            EXPECT_EQ(expected[3], (Row{4, "4,5,6", CsvRowReader::Problem::None}));
        }
        if (std::string_view(c.what).starts_with("lone CRs")) {
            EXPECT_EQ(expected, (std::vector<Row>{{1, "h1,h2,h3", CsvRowReader::Problem::None},
                                                  {2, "1,\"a\rb\",3", CsvRowReader::Problem::None},
                                                  {4, "4,5,6", CsvRowReader::Problem::None}}));
        }
    }
}

// The rows a reader gives: line, text and problem of each, and the empty rows after it (taken
// one by one, or at once after an empty row when `runs`).
struct ReadRow {
    unsigned long line;
    std::string text;
    CsvRowReader::Problem problem;
    unsigned long emptyAfter = 0;
    bool operator==(const ReadRow&) const = default;
};

std::vector<ReadRow> RowsOf(CsvRowReader& reader, bool runs, uint64_t* end) {
    reader.SetMostCells(3);
    std::vector<ReadRow> rows;
    CsvRowReader::Row row;
    while (!reader.AtEnd() && reader.Next(&row)) {
        if (row.text.empty() && row.problem == CsvRowReader::Problem::None && !rows.empty()) {
            rows.back().emptyAfter += 1 + (runs ? reader.TakeEmptyRows() : 0);
            continue;
        }
        rows.push_back({row.line, std::string(row.text), row.problem});
    }
    *end = reader.Position();
    return rows;
}

// Empty lines taken as a run give the rows that reading them one by one gives, and the rows
// after them keep their lines, wherever the runs cross the pieces a file is read in (a CR LF
// cut between two pieces among them) and whatever line ends they are made of.
TEST(CsvRows, EmptyLinesTakenAsARunAreTheRowsTheyAre) {
    const char* ends[] = {"\r\n", "\n", "\r"};
    // Rows and runs of empty lines of every kind of line end, the runs long enough to cross
    // pieces; generated from a fixed seed.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::string file = "h1,h2,h3\r\n";
    for (int k = 0; file.size() < 3 * kMaxCsvLineBytes; ++k) {
        file += std::to_string(k) + ",\"a\nb\",3" + ends[next(3)];
        const uint32_t empties = k % 3 == 0 ? 20000 + next(40000) : next(4);
        for (uint32_t e = 0; e < empties; ++e)
            file += ends[k % 5 == 0 ? e % 3 : next(3)];
    }
    file += "\r\n\n\r";
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/empty.csv";
    ASSERT_TRUE(WriteFileAtomic(path, file));
    uint64_t end = 0;
    CsvRowReader oneByOne(file);
    const std::vector<ReadRow> expected = RowsOf(oneByOne, false, &end);
    EXPECT_EQ(end, file.size());
    CsvRowReader fromBytes(file);
    EXPECT_EQ(RowsOf(fromBytes, true, &end), expected);
    EXPECT_EQ(end, file.size());
    CsvFile opened;
    ASSERT_EQ(opened.Open(path), CsvFile::Opened::Ok);
    CsvRowReader fromFile(opened);
    EXPECT_EQ(RowsOf(fromFile, true, &end), expected);
    EXPECT_EQ(end, file.size());
}

// A quoted cell that closes only beyond the longest text a cell may take makes its lines one
// row that is refused as too long, passed over whole: the row after it is read, on its line.
// Where the closing quote does not end the cell, or none comes, its lines are rows as they are.
TEST(CsvRows, AQuotedCellLongerThanAnyRowIsOneRowPassedOver) {
    using P = CsvRowReader::Problem;
    const std::string line(kMaxCsvLineBytes / 4, 'A');
    std::string cell; // six lines, more than kMaxCsvLineBytes in all
    for (int k = 0; k < 6; ++k)
        cell += line + (k % 2 ? "\n" : "\r\n");
    const std::string head = "h1,h2,h3\r\n1,2,3\r\n";
    // A text of short lines, as an export writes a cell with line breaks: longer than any
    // cell, far shorter than the longest row.
    constexpr int kShortLines = 90000;
    std::string shortLines;
    for (int k = 0; k < kShortLines; ++k)
        shortLines += "A\r\n";
    const struct {
        const char* what;
        std::string file;
        std::vector<ReadRow> rows;
    } cases[] = {
        {"the cell closes, cells after it", head + "\"" + cell + "\",x,y\r\n4,5,6\r\n",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "", P::TooLong},
          {10, "4,5,6", P::None}}},
        {"the cell closes the row, after a cell", head + "7,\"" + cell + "\"\r\n4,5,6",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "", P::TooLong},
          {10, "4,5,6", P::None}}},
        {"the cell closes the file", head + "\"" + cell + "\"",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "", P::TooLong}}},
        {"doubled quotes in the cell", head + "\"\"\"" + cell + "\"\"\"\r\n4,5,6\r\n",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "", P::TooLong},
          {10, "4,5,6", P::None}}},
        {"the closing quote followed by text", head + "\"" + cell + "\"x\r\n4,5,6\r\n",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "\"" + line, P::None},
          {4, line, P::None}, {5, line, P::None}, {6, line, P::None}, {7, line, P::None},
          {8, line, P::None}, {9, "\"x", P::None}, {10, "4,5,6", P::None}}},
        {"no closing quote", head + "\"" + cell + "4,5,6\r\n",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "\"" + line, P::None},
          {4, line, P::None}, {5, line, P::None}, {6, line, P::None}, {7, line, P::None},
          {8, line, P::None}, {9, "4,5,6", P::None}}},
        {"a cell longer than a cell may be, in a row shorter than a row may be",
         head + "\"" + line + "\r\n" + line + "\"\r\n4,5,6",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "", P::TooLong},
          {5, "4,5,6", P::None}}},
        {"a cell of many short lines, longer than a cell may be",
         head + "\"" + shortLines + "\",,\r\n4,5,6\r\n",
         {{1, "h1,h2,h3", P::None}, {2, "1,2,3", P::None}, {3, "", P::TooLong},
          {3 + kShortLines + 1, "4,5,6", P::None}}},
    };
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/long.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(path, c.file));
        uint64_t end = 0;
        CsvRowReader fromBytes(c.file);
        EXPECT_EQ(RowsOf(fromBytes, false, &end), c.rows);
        EXPECT_EQ(end, c.file.size());
        CsvFile opened;
        ASSERT_EQ(opened.Open(path), CsvFile::Opened::Ok);
        CsvRowReader fromFile(opened);
        EXPECT_EQ(RowsOf(fromFile, false, &end), c.rows);
        EXPECT_EQ(end, c.file.size());
    }
}

// ---- Reading rows ----

class ImportRows : public MessageRows {
protected:
    // The row of a message with an item on each line, older models.
    Cells BaseRow() {
        Message m;
        m.number = 7;
        m.triggerTag = kLevel;
        m.condition = COND_IN_RANGE;
        SetValue(m.lowValue, UNSIGNED_INT_16, "1");
        SetValue(m.highValue, UNSIGNED_INT_16, "9");
        m.activeLine.text = Bytes({'A', 0x1B, 4, 7, kLabel, 0});
        m.inactiveLine.text = Bytes({'I', 0x1B, 3, 8, 1});
        return RowOf(m, false);
    }
};

TEST_F(ImportRows, RowsAreTakenOrRefusedWithTheirReason) {
    struct Case {
        const char* what;
        size_t column; // 1-based; 0: none changed
        std::string value;
        size_t keep; // cells kept; 0: all
        std::string error;
    } cases[] = {
        {"as exported", 0, "", 0, ""},
        {"type in lower case", 7, " timed message ", 0, ""},
        {"number with blanks", 1, " 65000 ", 0, ""},
        // The column table reads the cells; a row read from the cell array alone is row 0.
        {"number that is no number", 1, "abc", 0,
         "Row 0 (message abc): the cell A0 holds abc, which is not a number; the column takes "
         "whole numbers."},
        {"number beyond 16 bits", 1, "65537", 0,
         "Row 0 (message 65537): the cell A0 holds 65537, but the column takes whole numbers "
         "from 1 to 65000."},
        {"negative number", 1, "-1", 0,
         "Row 0 (message -1): the cell A0 holds -1, but the column takes whole numbers from 1 "
         "to 65000."},
        {"number followed by letters", 1, "12abc", 0,
         "Row 0 (message 12abc): the cell A0 holds 12abc, which is not a number; the column "
         "takes whole numbers."},
        {"number 0", 1, "0", 0,
         "Row 0 (message 0): the cell A0 holds 0, but the column takes whole numbers from 1 to "
         "65000."},
        {"number as a spreadsheet writes it", 1, "7.00", 0, ""},
        {"unit above 4095", 12, "5000", 0,
         "Row 0 (message 7): the cell L0 holds 5000, but the column takes whole numbers from 0 "
         "to 4095."},
        {"unknown type", 7, "ALARM", 0, "Not a valid Message Type"},
        {"power-up type", 7, "POWER-UP MESSAGE", 0,
         "This is a Power-Up Message Type.  You must use Import->PowerUpMessages."},
        {"unknown trigger tag", 3, "NOPE", 0,
         "Tag details for Message #7 is not valid.\n\nReason: Tag does not exist in Tag "
         "Database.\n"},
        {"empty trigger tag", 3, "", 0,
         "Tag details for Message #7 is not valid.\n\nReason: Tag does not exist in Tag "
         "Database.\n"},
        {"unknown embedded tag", 45, "<GONE>", 0,
         "Tag details for Message #7 is not valid.\n\nReason: Embedded tag <GONE> does not "
         "exist in Tag Database.\n"},
        {"too short for the active line", 0, "", 20, "The row has 20 cells; it needs at least 29."},
        {"short, with an unknown type", 7, "ALARM", 7, "Not a valid Message Type"},
        {"too short for the type", 0, "", 6, "The row has 6 cells; it needs at least 29."},
        {"empty line", 0, "", 1, "The row has 1 cells; it needs at least 29."},
        {"too short for the inactive line", 0, "", 40,
         "The row has 40 cells; it needs at least 44."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.CopiedList(0).RemoveAll();
        MessageExchange util(theApp.Project());
        util.SetNewModel(false);
        util.Cells() = BaseRow();
        if (c.column)
            util.Cells()[c.column - 1] = c.value;
        if (c.keep)
            util.Cells().resize(c.keep);
        EXPECT_EQ(util.ImportRow(0), c.error.empty());
        EXPECT_EQ(util.RowError(), c.error);
        EXPECT_EQ(theApp.CopiedList(0).GetCount(), c.error.empty() ? 1 : 0);
    }
    EXPECT_EQ(m_prompter.Count(), 0u) << testing::PrintToString(m_prompter.Texts());
}

TEST_F(ImportRows, FieldsReadFromTheCells) {
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    util.Cells() = BaseRow();
    util.Cells()[6] = "timed message";
    util.Cells()[10] = "07";
    util.Cells()[11] = "4095";
    ASSERT_TRUE(util.ImportRow(0)) << util.RowError();
    Message m = theApp.CopiedList(0).GetAt(0);
    EXPECT_EQ(m.number, 7);
    EXPECT_EQ(m.type, MSG_TYPE_TIMED);
    EXPECT_EQ(m.slaveGroup, 7);
    EXPECT_EQ(m.slaveUnit, 4095);
    EXPECT_EQ(m.condition, COND_IN_RANGE);
    EXPECT_EQ(m.activeLine.text, Bytes({'A', 0x1B, 4, 7, kLabel, 0}));
    EXPECT_EQ(m.inactiveLine.text, Bytes({'I', 0x1B, 3, 8, 1}));

    // With Allow Inactive Text NO the inactive cells are not read.
    util.Cells() = BaseRow();
    util.Cells()[13] = "NO";
    util.Cells()[29] = "ignored";
    ASSERT_TRUE(util.ImportRow(0));
    m = theApp.CopiedList(0).GetByNumber(7);
    EXPECT_EQ(m.allowInactive, 0);
    EXPECT_EQ(m.inactiveLine.text, "");
}

TEST_F(ImportRows, ALaterRowOfTheSameNumberReplacesTheEarlier) {
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    for (const char* text : {"FIRST", "SECOND"}) {
        util.Cells() = BaseRow();
        util.Cells()[14] = text;
        ASSERT_TRUE(util.ImportRow(0));
    }
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 1);
    EXPECT_EQ(theApp.CopiedList(0).GetAt(0).activeLine.text, "SECOND");
}

TEST_F(ImportRows, PowerUpRows) {
    Message p;
    p.number = 4;
    p.type = MSG_TYPE_POWER_UP;
    p.marqueeGroupId = 5;
    p.activeLine.text = "PU";
    const Cells row = RowOf(p, true);
    struct Case {
        const char* what;
        size_t column;
        std::string value;
        std::string error;
    } cases[] = {
        {"as exported", 0, "", ""},
        {"group name in another case", 5, "LOBBY", ""},
        {"event type", 3, "EVENT MESSAGE", "Not a Power-Up Message Type"},
        {"unknown type", 3, "", "Not a valid Message Type"},
        {"number above the power-up range", 1, "501",
         "Row 0 (message 501): the cell A0 holds 501, but the column takes whole numbers from 1 "
         "to 500."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.CopiedList(1).RemoveAll();
        MessageExchange util(theApp.Project());
        util.SetNewModel(true);
        util.Cells() = row;
        if (c.column)
            util.Cells()[c.column - 1] = c.value;
        EXPECT_EQ(util.ImportRow(1), c.error.empty());
        EXPECT_EQ(util.RowError(), c.error);
        ASSERT_EQ(theApp.CopiedList(1).GetCount(), c.error.empty() ? 1 : 0);
        if (c.error.empty()) {
            const Message back = theApp.CopiedList(1).GetAt(0);
            EXPECT_EQ(back.marqueeGroupId, 5u);
            EXPECT_EQ(back.activeLine.text, "PU");
        }
    }
    EXPECT_TRUE(theApp.CopiedList(0).GetCount() == 0);
}

} // namespace
