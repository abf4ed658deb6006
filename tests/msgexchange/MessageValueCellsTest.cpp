// The number cells of the message import: every whole number that a message number and a
// trigger's low value take lands as it was, in every workbook form; a value that the trigger
// tag's type does not take refuses its row, on the comma-delimited and the workbook road alike.
#include "MessageExchangeFixture.h"
#include "SheetFixtures.h"

#include "FileUtil.h"


#include <map>
#include <set>

namespace {

const std::string kHere = MSGEXCHANGE_TEST_DIR;

class MessageValueCells : public MessageExchangeTest {
protected:
    // A tag of each numeric type that LEVEL (UNSIGNED_INT_16) and TEMP (SIGNED_INT_16) are not.
    static constexpr std::pair<uint8_t, const char*> kTypes[] = {
        {SIGNED_INT_8, "S8"},  {SIGNED_INT_16, "TEMP"}, {SIGNED_INT_32, "S32"},
        {UNSIGNED_INT_8, "U8"}, {UNSIGNED_INT_16, "LEVEL"}, {UNSIGNED_INT_32, "U32"},
        {BCD_INT_8, "B8"},     {BCD_INT_16, "B16"},    {BCD_INT_32, "B32"},
        {FLOATING_PT_32, "FLOW"}};

    void SetUp() override {
        MessageExchangeTest::SetUp();
        uint32_t index = 10;
        for (const auto& [type, name] : kTypes)
            if (type != SIGNED_INT_16 && type != UNSIGNED_INT_16)
                AddTag(index++, name, type);
    }
    using Cell = SheetCell;
    // The cells of message `number`, triggered by `tag` above `low`, as the export writes them.
    static std::vector<Cell> Row(const std::string& number, const std::string& tag,
                                 const Cell& low) {
        Message m;
        m.number = 1;
        m.triggerTag = kLevel;
        m.condition = COND_GREATER_THAN;
        m.activeLine.text = "Pump";
        MessageExchange util(theApp.Project());
        util.SetNewModel(false);
        util.BuildRow(m);
        std::vector<Cell> row;
        for (const std::string& text : util.Cells())
            row.push_back({text});
        row[0] = {number};
        row[2] = {tag};
        row[4] = low;
        return row;
    }
    void WriteXlsx(const std::string& path, const std::vector<std::vector<Cell>>& rows) {
        WriteSheetXlsx(path, MessageSheetHeader(false), rows);
    }
    void WriteCsv(const std::string& path, const std::vector<std::vector<Cell>>& rows) {
        std::string text = ExportedCsvLine(MessageSheetHeader(false));
        for (const std::vector<Cell>& row : rows) {
            std::vector<std::string> cells;
            for (const Cell& cell : row)
                cells.push_back(cell.isNumber ? SheetNumberText(cell.number) : cell.text);
            text += ExportedCsvLine(cells);
        }
        ASSERT_TRUE(WriteFileAtomic(path, text));
    }
    static void CopyToXls(const std::string& xlsx, const std::string& xls) {
        CopyXlsxToXls(kHere + "../exchange/odd_sheets.py", xlsx, xls);
    }
    // Imports the file into the copied list: the log ("" when none shows).
    std::string Import(const std::string& path) {
        m_paths.push_back(path);
        std::string log;
        TakeNextLog(&log);
        theApp.CopiedList(0).RemoveAll();
        MessageExchange util(theApp.Project());
        const bool excel = path.substr(path.size() - 4) != ".csv";
        util.ImportMessages(excel, nullptr, 0, [] { return true; });
        return log;
    }
    static Cell Number(double n) { return {"", n, true}; }
    static std::vector<uint8_t> Image(uint8_t type, const std::string& text) {
        uint8_t image[4] = {};
        SetValue(image, type, text);
        return {image, image + 4};
    }
};

// The whole numbers around each power of ten (one less, itself, one more) from the smallest
// to the largest that a type's values take, and those two; each once.
std::vector<long long> WholeNumbersAroundPowersOfTen(long long smallest, long long largest) {
    std::set<long long> numbers = {smallest, largest};
    for (long long power = 1; power <= largest; power *= 10)
        for (const long long n : {power - 1, power, power + 1})
            for (const long long signedN : {n, -n})
                if (signedN >= smallest && signedN <= largest)
                    numbers.insert(signedN);
    return {numbers.begin(), numbers.end()};
}

// Message numbers and low values in number cells of an .xlsx and an .xls workbook: each
// whole number around a power of ten that its column takes lands as it was.
TEST_F(MessageValueCells, WholeNumbersInNumberCellsLandAsTheyWere) {
    std::vector<long long> numbers = WholeNumbersAroundPowersOfTen(1, kMaxMessageNumber);
    std::map<long long, std::vector<uint8_t>> lowOf; // by message number
    std::vector<std::vector<Cell>> rows;
    long long next = 30000;
    for (const auto& [type, name] : kTypes) {
        const ValueTypeUtilities values(type);
        for (const long long low :
             WholeNumbersAroundPowersOfTen(static_cast<long long>(std::stod(values.GetMinValueText())),
                                           static_cast<long long>(std::stod(values.GetMaxValueText())))) {
            const long long number = rows.size() < numbers.size() ? numbers[rows.size()] : next++;
            lowOf[number] = Image(type, std::to_string(low));
            std::vector<Cell> row = Row("", name, Number(double(low)));
            row[0] = Number(double(number));
            rows.push_back(row);
        }
    }
    ASSERT_GT(rows.size(), numbers.size());
    const std::string xlsx = Path("numbers.xlsx");
    const std::string xls = Path("numbers.xls");
    WriteXlsx(xlsx, rows);
    CopyToXls(xlsx, xls);
    for (const std::string& path : {xlsx, xls}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Import(path), "");
        ASSERT_EQ(theApp.CopiedList(0).GetCount(), int(rows.size()));
        for (const auto& [number, low] : lowOf) {
            ASSERT_TRUE(theApp.CopiedList(0).Contains(uint16_t(number))) << number;
            const Message m = theApp.CopiedList(0).GetByNumber(uint16_t(number));
            EXPECT_EQ(std::vector<uint8_t>(m.lowValue, m.lowValue + 4), low) << number;
        }
    }
}

// A low value that the trigger tag's type does not take (out of its range, a fraction on a
// whole-number tag, no number) refuses its row with a line naming the row, the cell, the value
// and what the column takes, on the comma-delimited road as on the workbook road; the rows
// around it land.
TEST_F(MessageValueCells, AValueTheTriggerTypeDoesNotTakeRefusesItsRowOnEveryRoad) {
    const struct {
        const char* tag;
        Cell low;
        std::string shown;
        std::string takes;
    } cases[] = {
        {"LEVEL", Number(70000), "70000", "whole numbers from 0 to 65535"},
        {"LEVEL", Number(-1), "-1", "whole numbers from 0 to 65535"},
        {"LEVEL", Number(1e300), "1e+300", "whole numbers from 0 to 65535"},
        {"LEVEL", Number(7.999999999999999), "7.999999999999999, a fraction",
         "whole numbers from 0 to 65535"},
        {"TEMP", Number(40000), "40000", "whole numbers from -32768 to 32767"},
        {"S8", Number(128), "128", "whole numbers from -128 to 127"},
        {"U32", Number(4294967296.0), "4294967296", "whole numbers from 0 to 4294967295"},
        {"B16", Number(10000), "10000", "whole numbers from 0 to 9999"},
        {"FLOW", Number(1e40), "1e+40", "numbers from -10000000000 to 10000000000"},
        {"FLOW", Number(-2e10), "-20000000000", "numbers from -10000000000 to 10000000000"},
    };
    std::vector<std::vector<Cell>> rows;
    std::string refusals;
    for (const auto& c : cases) {
        const std::string number = std::to_string(rows.size() + 1);
        const std::string row = std::to_string(rows.size() + 2);
        rows.push_back(Row(number, c.tag, c.low));
        refusals += "Error # " + number + ": Row " + row + " (message " + number +
                    "): the cell E" + row + " holds " + c.shown + ", but the column takes " +
                    c.takes + ". \r\n";
    }
    rows.push_back(Row("99", "LEVEL", Number(600)));
    rows.push_back(Row("100", "FLOW", Number(-1e10)));
    rows.push_back(Row("101", "FLOW", {" 2.5e3 "})); // a text with an exponent and blanks
    for (const char* name : {"values.csv", "values.xlsx"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        if (path.ends_with(".csv"))
            WriteCsv(path, rows);
        else
            WriteXlsx(path, rows);
        const std::string sheetLine =
            path.ends_with(".csv") ? "" : "Read the worksheet \"Sheet1\" of " + path + ".\r\n";
        EXPECT_EQ(Import(path), sheetLine + refusals);
        ASSERT_EQ(theApp.CopiedList(0).GetCount(), 3);
        Message m = theApp.CopiedList(0).GetByNumber(99);
        EXPECT_EQ(std::vector<uint8_t>(m.lowValue, m.lowValue + 4), Image(UNSIGNED_INT_16, "600"));
        m = theApp.CopiedList(0).GetByNumber(100);
        EXPECT_EQ(std::vector<uint8_t>(m.lowValue, m.lowValue + 4),
                  Image(FLOATING_PT_32, "-10000000000"));
        m = theApp.CopiedList(0).GetByNumber(101);
        EXPECT_EQ(std::vector<uint8_t>(m.lowValue, m.lowValue + 4), Image(FLOATING_PT_32, "2500"));
    }
}

} // namespace
