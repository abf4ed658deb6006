// The column table of the message and power-up imports, walked column by column: every form of
// cell (the bounds and one past them, fractions, texts around numbers, numbers as spreadsheets
// write them, booleans, errors, dates, NULs, texts one longer than allowed) in every column the
// import reads, on the comma-delimited road and in .xlsx and .xls workbooks, either lands
// exactly as written or refuses its row with a line that names the cell. A column added to the
// table is walked too.
#include "MessageExchangeFixture.h"
#include "FileUtil.h"
#include "ImportColumnForms.h"
#include "Vocabulary.h"

#include <functional>
#include <map>
#include <set>

namespace {

const std::string kHere = MSGEXCHANGE_TEST_DIR;

struct WalkRow {
    std::string what;
    size_t column = 0; // from 0
    ROW_VALUES values;
    ColumnForm form;
    std::vector<std::string> cells;
    uint16_t number = 0; // the message the row makes when it lands
    // The column is one the line reads only when another holds YES, and that one holds NO:
    // the row lands whatever the cell holds, a cell the column does not take with a notice.
    bool gateOff = false;
};

// The columns a line reads only where another of its columns holds YES, stated here apart from
// the import's table: a gate the table leaves out is then caught, not taken over by the walk.
const std::map<std::string, std::string> kGates = {
    {"Vantor Frame Upper Row", "Includes Frame Info"},
    {"Vantor Frame Lower Row", "Includes Frame Info"},
    {"Scroll Top Line", "Enable Scrolling"},
    {"Scroll Bottom Line", "Enable Scrolling"},
    {"Scroll Left", "Enable Scrolling"},
    {"Scroll Line", "Enable Scrolling"},
    {"Scroll Rate", "Enable Scrolling"},
    {"Scroll Repeats", "Enable Scrolling"},
};

// The column (from 1) whose YES makes the line read `column` (from 0), by kGates; 0 for a
// column read whatever the others hold.
size_t GateOf(const std::vector<IMPORT_COLUMN>& table, size_t column) {
    const std::string& header = table[column].header;
    for (const char* prefix : {"AM ", "IAM "}) {
        if (!header.starts_with(prefix))
            continue;
        const auto gate = kGates.find(header.substr(std::string_view(prefix).size()));
        if (gate == kGates.end())
            return 0;
        for (size_t c = 0; c < table.size(); ++c)
            if (table[c].header == prefix + gate->second)
                return c + 1;
        ADD_FAILURE() << "no column " << prefix << gate->second;
    }
    return 0;
}

// The texts the marquee shows, stated apart from the table too: a line's text, an item's ON
// and Off texts.
bool LineText(const std::string& header) { return header == "AM Text" || header == "IAM Text"; }
bool ShownText(const std::string& header) {
    return LineText(header) || header.ends_with("ON text") || header.ends_with("Off Text");
}

// The bytes of the base row's active line (BaseRow) besides its discrete item's ON and Off
// texts: "Active", a numeric item and the discrete item's own bytes.
constexpr size_t kBaseLineBytes = 6 + 9 + 7;

// The most bytes of a text the marquee shows in the walk's rows: a line takes 200 bytes, items
// included (the message editor's bound), which leaves an ON or Off text the room that the rest
// of the base row's line leaves.
size_t LongestShown(const std::string& header) {
    return LineText(header) ? 200 : 200 - kBaseLineBytes;
}

// Forms of a text the marquee shows, brought to the line's bound: a longer line text is refused
// naming its cell; an ON or Off text longer than its line has room for is left to the rules
// test (the line, not its cell, refuses it).
void FitTheLine(const std::string& header, std::vector<ColumnForm>* forms) {
    if (!ShownText(header))
        return;
    const size_t longest = LongestShown(header);
    std::erase_if(*forms, [&](const ColumnForm& form) {
        return !LineText(header) && form.lands && form.value.size() > longest;
    });
    for (ColumnForm& form : *forms)
        if (form.lands && form.value.size() > longest)
            form.lands = false;
}

// The forms of a column; for a text the marquee shows, the longest that its line takes and
// (for a line) one byte more, and the characters whose bytes the line text keeps as codes (a
// line end, ESC), which are refused naming the cell on every road.
std::vector<ColumnForm> MessageFormsOf(const IMPORT_COLUMN& column, const ROW_VALUES& values) {
    std::vector<ColumnForm> forms = FormsOfColumn(column, values);
    if (!ShownText(column.header))
        return forms;
    FitTheLine(column.header, &forms);
    const size_t longest = LongestShown(column.header);
    const std::string text(longest, 'L');
    forms.push_back(column_forms::AsText("the longest text a line takes", text, true, text));
    if (LineText(column.header))
        forms.push_back(column_forms::AsText("a byte more than a line takes",
                                             std::string(longest + 1, 'M'), false));
    const struct {
        const char* name;
        std::string cell; // UTF-8, as the workbook holds it
        std::string csv;  // Windows-1252, as the export writes it
    } codes[] = {
        {"a line end at the end", "BLA\xC3\xBF", "BLA\xFF"},
        {"a line end alone", "\xC3\xBF", "\xFF"},
        {"a line end inside", "A\xC3\xBF" "B", "A\xFF" "B"},
        {"an ESC", "A\x1B" "B", "A\x1B" "B"},
    };
    // The .xls copy writes a control character as the escape of the workbook it was copied
    // from: ESC reaches the .xls road in no cell.
    for (const auto& code : codes)
        forms.push_back({code.name, column_forms::Text(code.cell), code.csv, true,
                         code.csv.find('\x1B') == std::string::npos, false, "", false});
    return forms;
}

class MessageColumns : public MessageExchangeTest {
protected:
    void SetUp() override {
        MessageExchangeTest::SetUp();
        // A trigger tag of each numeric data type.
        for (uint32_t type = SIGNED_INT_8; type <= FLOATING_PT_32; ++type)
            AddTag(100 + type, TriggerOf(type), uint8_t(type));
        AddTag(99, LongestName(), DISCRETE);
        uint32_t index = 90;
        for (const std::string& name : NamesShownAsText())
            AddTag(index++, name, DISCRETE);
    }
    static std::string LongestName() { return std::string(kMaxTagNameLength, 'L'); }
    static std::string TriggerOf(uint32_t type) { return "T" + std::to_string(type); }

    // The cells of a message of `kind` as the export writes them: triggered by RUN, with both
    // lines read (frame rows included).
    static std::vector<std::string> BaseRow(int kind, bool newModel) {
        Message m;
        m.number = 1;
        m.type = kind == 1 ? MSG_TYPE_POWER_UP : MSG_TYPE_EVENT;
        m.triggerTag = kind == 1 ? 0 : kRun;
        m.log = 1;
        m.print = 1;
        m.slaveGroup = 2;
        m.slaveUnit = 40;
        m.allowInactive = 1;
        // A numeric item of LEVEL: its display format, digits and padding are read; a discrete
        // item of PUMP: its ON and Off texts are read.
        m.activeLine.text = "Active" + std::string("\x1B\x08\x06", 3) + char(kLevel) +
                            std::string("\x00\x04\x01\x00\x00", 5) +
                            std::string("\x1B\x08\x05", 3) + char(kPump) +
                            std::string("\x00R\x00S\x00", 5);
        m.activeLine.includesFrameInfo = 1;
        m.inactiveLine.text = "Inactive";
        m.inactiveLine.includesFrameInfo = 1;
        MessageExchange util(theApp.Project());
        util.SetNewModel(newModel);
        util.BuildRow(m);
        return util.Cells();
    }

    // The rows that put every form into every column the import reads of a message or power-up
    // row. The number's own column aside, each row has a number of its own. The trigger tag,
    // the type, the marquee group and the items' tags say which message and items the row
    // makes: they are walked with the forms that keep them so (IdentityForms). An item's cells
    // are read only for an item of the line's text: the settings of the active line's numeric
    // item and the ON and Off texts of its discrete item are walked.
    using FormsOf = std::function<std::vector<ColumnForm>(const IMPORT_COLUMN&, const ROW_VALUES&)>;
    static std::vector<WalkRow> Rows(int kind, bool newModel,
                                     const FormsOf& formsOf = MessageFormsOf) {
        const std::vector<IMPORT_COLUMN>& table = MessageImportColumns(kind, newModel);
        const size_t itemsFrom = MessageLineFirstColumn(kind, newModel, kind == 1 ? 1 : 2) - 1;
        const std::vector<std::string> base = BaseRow(kind, newModel);
        std::vector<WalkRow> rows;
        // The numbers the number column's own forms land as are left to them.
        std::set<int> reserved;
        const std::vector<ColumnForm> numberForms = formsOf(table[0], ROW_VALUES());
        for (const ColumnForm& form : numberForms)
            if (form.lands)
                reserved.insert(std::stoi(form.value));
        int next = 10;
        const auto add = [&](size_t column, int type, const std::vector<ColumnForm>& forms) {
            ROW_VALUES values;
            values.dataType = type;
            const size_t gate = GateOf(table, column);
            for (const ColumnForm& form : forms) {
                for (const bool gateOff : {false, true}) {
                    // Not read, the forms the column refuses are left out with a notice: the others
                    // land as they do where the column is read.
                    // (An error value and a NUL are refused as cells, read or not: once is
                    // enough.)
                    if (gateOff && (gate == 0 || form.lands || form.name == "an error" ||
                                    form.name == "a NUL"))
                        continue;
                    WalkRow row;
                    row.column = column;
                    row.values = values;
                    row.form = form;
                    row.gateOff = gateOff;
                    row.what = table[column].header + " / " + std::to_string(type) + " / " +
                               form.name + (gateOff ? " / " + table[gate - 1].header + " NO" : "");
                    row.cells = base;
                    // The column is read where the line's rule reads it.
                    if (gate != 0)
                        row.cells[gate - 1] = gateOff ? "NO" : "YES";
                    // Numbers go round within the list's range: the walk imports the rows of
                    // each round apart.
                    const int last = kind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber;
                    do {
                        if (++next > last)
                            next = 10;
                    } while (reserved.count(next));
                    row.number = uint16_t(next);
                    row.cells[0] = std::to_string(row.number);
                    if (type >= 0) {
                        row.cells[2] = TriggerOf(uint32_t(type));
                        row.cells[3] = "In Range";
                        row.cells[4] = row.cells[5] = "0";
                    }
                    row.cells[column] = form.csv;
                    // An item's ON and Off texts share its bound: the other is left empty.
                    const std::string& header = table[column].header;
                    if (header.ends_with("ON text"))
                        row.cells[column + 1].clear();
                    else if (header.ends_with("Off Text"))
                        row.cells[column - 1].clear();
                    if (column == 0 && form.lands)
                        row.number = uint16_t(std::stoi(form.value));
                    rows.push_back(row);
                }
            }
        };
        const auto forms = [&](size_t column, int type) {
            ROW_VALUES values;
            values.dataType = type;
            return formsOf(table[column], values);
        };
        constexpr size_t kItemColumns = 7;
        for (size_t column = 0; column < itemsFrom + 2 * kItemColumns; ++column) {
            const std::string& header = table[column].header;
            const size_t inItem = column >= itemsFrom ? (column - itemsFrom) % kItemColumns : 0;
            const bool discreteItem = column >= itemsFrom + kItemColumns;
            if (table[column].takes == COLUMN_TAKES::NOT_READ)
                continue;
            if (column >= itemsFrom && inItem == 0) {
                add(column, ROW_VALUES::kValuesAnyText, IdentityForms(table[column], base[column]));
            } else if (column >= itemsFrom && (discreteItem ? inItem > 2 : inItem < 3)) {
                // Not read for an item of this kind.
            } else if (header == "Monitored Tagname") {
                add(column, ROW_VALUES::kValuesAnyText,
                    IdentityForms(table[column], base[column], LongestName(), true));
            } else if (header == "Message Type" || header == "Marquee or Marquee Group Name") {
                add(column, ROW_VALUES::kValuesAnyText, IdentityForms(table[column], base[column]));
            } else if (table[column].takes == COLUMN_TAKES::VALUE) {
                for (int type = SIGNED_INT_8; type <= int(FLOATING_PT_32); ++type)
                    add(column, type, forms(column, type));
            } else {
                add(column, ROW_VALUES::kValuesAnyText,
                    column == 0 ? numberForms : forms(column, ROW_VALUES::kValuesAnyText));
            }
        }
        return rows;
    }

    std::string Import(int kind, const std::string& path) {
        m_paths.push_back(path);
        std::string log;
        TakeNextLog(&log);
        theApp.CopiedList(kind).RemoveAll();
        MessageExchange util(theApp.Project());
        const bool excel = path.substr(path.size() - 4) != ".csv";
        util.ImportMessages(excel, nullptr, kind, [] { return true; });
        return log;
    }

    void Check(int kind, bool newModel, const std::vector<WalkRow>& rows, const std::string& log,
               const char* road, bool (*onRoad)(const ColumnForm&)) {
        MessageList& copied = theApp.CopiedList(kind);
        MessageExchange util(theApp.Project());
        util.SetNewModel(newModel);
        for (size_t i = 0; i < rows.size(); ++i) {
            const WalkRow& row = rows[i];
            if (!onRoad(row.form))
                continue;
            SCOPED_TRACE(std::string(road) + ": " + row.what);
            const long sheetRow = long(i) + 2;
            const std::string cell = SheetCellName(sheetRow, long(row.column) + 1);
            const std::string line =
                column_forms::LogLineStartingWith(log, "Row " + std::to_string(sheetRow) + " (");
            // An error value and a NUL are refused as cells, before any column reads them.
            const bool refusedAsCell = row.form.name == "an error" || row.form.name == "a NUL";
            if (row.gateOff && !row.form.lands && !refusedAsCell) {
                // Not read: the row lands, and a notice names the cell left out.
                EXPECT_TRUE(copied.Contains(row.number)) << line;
                const std::string notice = column_forms::LogLineStartingWith(
                    log, "Notice: row " + std::to_string(sheetRow) + " (");
                EXPECT_NE(notice.find("the cell " + cell + " "), std::string::npos) << log;
                continue;
            }
            if (!row.form.lands) {
                if (row.column != 0) {
                    EXPECT_FALSE(copied.Contains(row.number));
                }
                EXPECT_NE(line.find("the cell " + cell + " "), std::string::npos) << line;
                continue;
            }
            ASSERT_TRUE(copied.Contains(row.number)) << line;
            util.BuildRow(copied.GetByNumber(row.number));
            const std::string landed = util.Cells()[row.column];
            // A line's text writes its commas as '~' (the exchange text's rule).
            std::string written = row.form.value;
            const std::string& header = MessageImportColumns(kind, newModel)[row.column].header;
            if (header == "AM Text" || header == "IAM Text")
                std::replace(written.begin(), written.end(), ',', '~');
            EXPECT_TRUE(LandedAsWritten(MessageImportColumns(kind, newModel)[row.column],
                                        row.values, landed, written))
                << "landed as \"" << landed << "\", written \"" << row.form.value << "\"";
            EXPECT_EQ(line.find("the cell " + cell + " "), std::string::npos) << line;
        }
    }

    void Walk(int kind, bool newModel) {
        g_byDeviceType = newModel ? 208 : 14;
        const std::vector<WalkRow> rows = Rows(kind, newModel);
        std::map<size_t, int> refusedIn;
        for (const WalkRow& row : rows)
            refusedIn[row.column] += row.form.lands ? 0 : 1;
        for (const auto& [column, refusals] : refusedIn)
            EXPECT_GE(refusals, 3) << column;
        Walk(kind, newModel, rows);
    }

    // The rows in imports of their own wherever their numbers go round, so that each row of
    // one import makes a message of its own number.
    void Walk(int kind, bool newModel, const std::vector<WalkRow>& rows) {
        std::vector<WalkRow> part;
        std::set<uint16_t> numbers;
        for (const WalkRow& row : rows) {
            if (row.column != 0 && !numbers.insert(row.number).second) {
                WalkPart(kind, newModel, part);
                part.clear();
                numbers = {row.number};
            }
            part.push_back(row);
        }
        WalkPart(kind, newModel, part);
    }

    // The rows on every road: the comma-delimited file, and .xlsx and .xls workbooks.
    void WalkPart(int kind, bool newModel, const std::vector<WalkRow>& rows) {
        g_byDeviceType = newModel ? 208 : 14;
        const std::vector<std::string>& header = kind == 1 ? PowerUpSheetHeader(newModel)
                                                           : MessageSheetHeader(newModel);
        std::string csv = ExportedCsvLine(header);
        std::vector<std::vector<SheetCell>> cells;
        for (const WalkRow& row : rows) {
            csv += ExportedCsvLine(row.cells);
            std::vector<SheetCell> cellRow;
            for (const std::string& text : row.cells)
                cellRow.push_back(column_forms::Text(text));
            cellRow[row.column] = row.form.cell;
            cells.push_back(cellRow);
        }
        const std::string csvPath = Path("columns.csv");
        ASSERT_TRUE(WriteFileAtomic(csvPath, csv));
        Check(kind, newModel, rows, Import(kind, csvPath), "comma-delimited",
              [](const ColumnForm& f) { return f.onCsv; });
        const std::string xlsx = Path("columns.xlsx");
        const std::string xls = Path("columns.xls");
        WriteSheetXlsx(xlsx, header, cells);
        MakeSheetErrors(kHere + "../exchange/odd_sheets.py", xlsx, cells);
        CopyXlsxToXls(kHere + "../exchange/odd_sheets.py", xlsx, xls);
        Check(kind, newModel, rows, Import(kind, xlsx), ".xlsx",
              [](const ColumnForm&) { return true; });
        Check(kind, newModel, rows, Import(kind, xls), ".xls",
              [](const ColumnForm& f) { return f.onXls; });
    }
};

// Both variants of the columns: the older models' slave group and unit, the newer models'
// marquee group name.
TEST_F(MessageColumns, EveryFormInEveryMessageColumnLandsAsWrittenOrRefusesItsRowByCell) {
    for (const bool newModel : {false, true}) {
        SCOPED_TRACE(newModel ? "newer models" : "older models");
        Walk(0, newModel);
    }
}

// Cells drawn at random from what each column takes, in message and power-up rows of both
// models: on every road each lands as the sheet shows it (a number column: as the number the
// sheet computes with), or its row is refused naming it; a cell the row's rule does not read
// lands with a notice.
TEST_F(MessageColumns, GeneratedCellsLandAsTheSheetShowsThemOrRefuseTheirRowByCell) {
    const uint64_t seed = generated::Seed(9304);
    size_t cases = 0;
    for (const int kind : {0, 1}) {
        for (const bool newModel : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " (LUMICADE_TEST_SEED), kind " +
                         std::to_string(kind) + (newModel ? ", newer models" : ", older models"));
            generated::Values values(seed + uint64_t(kind * 2 + (newModel ? 1 : 0)));
            const std::vector<WalkRow> rows = Rows(
                kind, newModel,
                [&values](const IMPORT_COLUMN& column, const ROW_VALUES& taken) {
                    std::vector<ColumnForm> forms =
                        column_forms::GeneratedForms(column, taken, values, 4);
                    FitTheLine(column.header, &forms);
                    return forms;
                });
            Walk(kind, newModel, rows);
            for (const WalkRow& row : rows)
                cases += 1 + (row.form.onCsv ? 1 : 0) + (row.form.onXls ? 1 : 0);
        }
    }
    std::printf("message cells: %zu generated cases\n", cases);
}

TEST_F(MessageColumns, EveryFormInEveryPowerUpColumnLandsAsWrittenOrRefusesItsRowByCell) {
    for (const bool newModel : {false, true}) {
        SCOPED_TRACE(newModel ? "newer models" : "older models");
        Walk(1, newModel);
    }
}

// The condition a trigger takes follows its tag: On or Off for a discrete tag, one of the six
// conditions for any other; a marquee group name that no group has leaves the message without a
// group, and a row that would not send its message to slaves sends it all the same: the log
// says so.
TEST_F(MessageColumns, TheConditionFollowsTheTriggerAndAnUnknownGroupIsTold) {
    g_byDeviceType = 208;
    const auto row = [](int number, const char* tag, const char* condition, const char* group,
                        const char* toSlaves = "YES") {
        std::vector<std::string> cells = RunRow(number);
        cells[2] = tag;
        cells[3] = condition;
        cells[4] = "1";
        cells[9] = toSlaves;
        cells[10] = group;
        return ExportedCsvLine(cells);
    };
    const std::string path = Path("conditions.csv");
    ASSERT_TRUE(WriteFileAtomic(path, ExportedCsvLine(MessageSheetHeader(true)) +
                                          row(1, "RUN", "Off", "Lobby") +
                                          row(2, "RUN", "Equal", "") +
                                          row(3, "LEVEL", "On", "") +
                                          row(4, "LEVEL", "greater than", "Attic") +
                                          row(5, "RUN", "On", "", "no")));
    EXPECT_EQ(Import(0, path),
              "Error # 1: Row 3 (message 2): the cell D3 holds Equal, but the column takes one "
              "of On or Off. \r\n"
              "Error # 2: Row 4 (message 3): the cell D4 holds On, but the column takes one of "
              "In Range, Out of Range, Equal, Not Equal, Greater Than or Less Than. \r\n"
              "Notice: row 5 (message 4): the cell K5 holds Attic, which names no marquee "
              "group; the message is given none.\r\n"
              "Notice: row 6 (message 5): the cell J6 holds no, which the import does not read: "
              "the message is sent to slaves.\r\n");
    MessageList& copied = theApp.CopiedList(0);
    ASSERT_EQ(copied.GetCount(), 3);
    EXPECT_EQ(copied.GetByNumber(5).sendToSlave, 1u);
    EXPECT_EQ(copied.GetByNumber(1).discreteValue, 0u);
    EXPECT_EQ(copied.GetByNumber(1).marqueeGroupId, 5u);
    EXPECT_EQ(copied.GetByNumber(4).condition, uint32_t(COND_GREATER_THAN));
    EXPECT_EQ(copied.GetByNumber(4).marqueeGroupId, 0u);
}

} // namespace
