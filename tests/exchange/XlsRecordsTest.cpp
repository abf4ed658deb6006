// The .xls reader against workbook streams written record by record: texts that CONTINUE
// records cut in every layout, counts that lie, a list of sheets that points astray, cells far
// apart and out of order, and files that would make the readers hold more than their budget.
#include "Workbook.h"
#include "WorkbookCells.h"
#include "FileUtil.h"
#include "XlsStream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>

namespace {

using namespace xls;

const std::string kDamaged = "refused: it is a damaged .xls workbook";
const std::string kAstray =
    "refused: the workbook's list of sheets does not point at its first worksheet";

// A cell as "type/number/text" (SHEET_VALUE_TYPE by its number).
std::string Shown(const SheetValue& cell) {
    return std::to_string(cell.type) + "/" + SheetNumberText(cell.number) + "/" + cell.text;
}

class XlsRecordsTest : public ::testing::Test {
protected:
    // Writes the workbook stream into an .xls file; its path.
    std::string Write(const std::string& stream) {
        const std::string path = m_dir.path().toStdString() + "/book.xls";
        EXPECT_TRUE(WriteFileAtomic(path, CompoundDocument(stream)));
        return path;
    }

    // The cells of worksheet 1 from A1 to its last used cell (at most `columns` columns), one
    // row a line, the cells apart by " | "; "refused: " and the reason when it does not open.
    std::string Cells(const std::string& stream, long heldColumns = 0, long columns = 100) {
        WorkbookFiles app;
        app.CreateDispatch();
        app.SetHeldColumns(heldColumns);
        if (m_budget)
            app.SetReadBudgetForTest(m_budget);
        Workbook book = app.WorkbooksOpen(Write(stream));
        if (!book.IsOpen())
            return "refused: " + app.GetOpenError();
        const SheetRange used = book.GetWorksheet(1).GetUsedRange();
        std::string shown;
        book.GetWorksheet(1).ReadRows(
            1, used.GetRow() + used.GetRows() - 1,
            std::min(columns, used.GetColumn() + used.GetColumns() - 1),
            [&shown](long, const std::vector<SheetValue>& cells) {
                for (size_t c = 0; c < cells.size(); ++c)
                    shown += (c ? " | " : "") + Shown(cells[c]);
                shown += "\n";
            });
        return shown;
    }

    QTemporaryDir m_dir;
    uint64_t m_budget = 0; // the readers' budget, when not the program's
};

const std::string kText = std::to_string(SHEET_STRING) + "/0/";

// How a text is cut into records: the characters of each piece, its width (1: Latin-1, 2:
// UTF-16LE), and how many empty CONTINUE records stand before it.
struct Piece {
    std::u16string chars;
    int width;
    int emptyBefore;
};

std::string Encoded(const Piece& piece) {
    return piece.width == 2 ? Wide(piece.chars) : Latin1(piece.chars);
}

// A text of `declared` characters (the pieces' characters when -1) cut into records as the
// pieces say: the first piece after the text's header in the record `type` (`before` its
// data, before the header), each later one in a CONTINUE record after its flags byte.
std::string CutText(uint16_t type, const std::string& before, const std::vector<Piece>& pieces,
                    long declared = -1) {
    size_t total = 0;
    for (const Piece& p : pieces)
        total += p.chars.size();
    std::string records =
        Record(type, before + U16(uint16_t(declared < 0 ? total : size_t(declared))) +
                         char(pieces[0].width == 2 ? 1 : 0) + Encoded(pieces[0]));
    for (size_t k = 1; k < pieces.size(); ++k) {
        for (int e = 0; e < pieces[k].emptyBefore; ++e)
            records += Continue("");
        records += Continue(std::string(1, char(pieces[k].width == 2 ? 1 : 0)) +
                            Encoded(pieces[k]));
    }
    return records;
}

// The text as a shared string (the one string of the table) of cell A1, or as the text result
// of a formula in A1.
std::string AsSharedString(const std::vector<Piece>& pieces, long declared = -1) {
    return Book(CutText(0x00FC, U32(1) + U32(1), pieces, declared), {LabelSst(0, 0, 0)});
}
std::string AsFormulaResult(const std::vector<Piece>& pieces, long declared = -1) {
    return Book("", {TextFormula(0, 0) + CutText(0x0207, "", pieces, declared)});
}

// Every way of cutting a text in two or three pieces, each piece of either width, with no,
// one or two empty CONTINUE records before a piece, as a shared string and as a formula's
// result: the text is read whole.
TEST_F(XlsRecordsTest, ATextCutByContinueRecordsIsReadWholeInEveryLayout) {
    const std::u16string text = u"T_SPLIT\u00C4X"; // every character has both widths
    const std::string text8 = "T_SPLIT\xC4X";
    std::vector<std::vector<Piece>> layouts;
    for (size_t cut = 0; cut <= text.size(); ++cut)
        for (int w = 0; w < 4; ++w)
            for (int e = 0; e <= 2; ++e)
                layouts.push_back({{text.substr(0, cut), 1 + (w & 1), 0},
                                   {text.substr(cut), 1 + (w >> 1), e}});
    for (size_t a = 1; a < text.size(); ++a)
        for (size_t b = a; b < text.size(); ++b)
            for (int w = 0; w < 8; ++w)
                layouts.push_back({{text.substr(0, a), 1 + (w & 1), 0},
                                   {text.substr(a, b - a), 1 + ((w >> 1) & 1), int(b % 2)},
                                   {text.substr(b), 1 + (w >> 2), int(a % 3)}});
    for (const auto& layout : layouts) {
        std::string name;
        for (const Piece& p : layout)
            name += "[" + std::string(size_t(p.emptyBefore), 'e') + std::to_string(p.width * 8) +
                    ":" + Latin1(p.chars) + "]";
        SCOPED_TRACE(name);
        EXPECT_EQ(Cells(AsSharedString(layout)), kText + text8 + "\n");
        EXPECT_EQ(Cells(AsFormulaResult(layout)), kText + text8 + "\n");
    }
}

// A text whose CONTINUE record goes on in 16-bit characters after 8-bit ones, with a
// character that only the 16-bit form holds: read whole, in both places a text is cut.
TEST_F(XlsRecordsTest, ATextThatGoesOnInWideCharactersIsReadWhole) {
    const std::vector<Piece> layout = {{u"T_SP", 1, 0}, {u"LIT\u00C4\u20AC", 2, 0}};
    EXPECT_EQ(Cells(AsSharedString(layout)), kText + "T_SPLIT\xC4\x80\n");
    EXPECT_EQ(Cells(AsFormulaResult(layout)), kText + "T_SPLIT\xC4\x80\n");
}

// A text that declares more characters than its records hold, however they are cut (empty
// CONTINUE records among them): never a character from beyond the records. The table of
// shared strings is refused; a formula's text result is a formula without a value.
TEST_F(XlsRecordsTest, ATextDeclaringMoreCharactersThanItsRecordsHoldIsNeverReadBeyondThem) {
    const std::string noValue = std::to_string(SHEET_NO_VALUE) + "/0/\n";
    for (const long extra : {1L, 10L, 1995L, 65535L - 15L}) {
        for (int e1 = 0; e1 <= 2; ++e1) {
            for (int e2 = 0; e2 <= 2; ++e2) {
                for (int w = 0; w < 4; ++w) {
                    const std::vector<Piece> layout = {{u"AAAAA", 1 + (w & 1), 0},
                                                       {u"BBBBBBBBBB", 1 + (w >> 1), e1},
                                                       {u"", 1, e2}};
                    SCOPED_TRACE(std::to_string(extra) + " more, empty records " +
                                 std::to_string(e1) + "+" + std::to_string(e2) + ", widths " +
                                 std::to_string(w));
                    EXPECT_EQ(Cells(AsSharedString(layout, 15 + extra)), kDamaged);
                    EXPECT_EQ(Cells(AsFormulaResult(layout, 15 + extra)), noValue);
                }
            }
        }
    }
}

// The records after the strings that the table counts, and the CONTINUE records after a
// formula's text, carry nothing that is read: however many there are, the cells are read.
TEST_F(XlsRecordsTest, ContinueRecordsBeyondTheTextsArePassedOver) {
    m_budget = uint64_t(1) << 20;
    std::string junk;
    for (int i = 0; i < 400; ++i)
        junk += Continue(std::string(8224, '\xff'));
    const std::string strings = Record(0x00FC, U32(1) + U32(1) + U16(2) + '\0' + "T1") + junk;
    EXPECT_EQ(Cells(Book(strings, {LabelSst(0, 0, 0)})), kText + "T1\n");
    const std::string formula =
        TextFormula(0, 0) + Record(0x0207, U16(5) + '\0' + "HELLO") + junk + Number(0, 1, 7);
    EXPECT_EQ(Cells(Book("", {formula})), kText + "HELLO | " + std::to_string(SHEET_NUMBER) +
                                              "/7/\n");
}

// A list of sheets whose first worksheet's offset points at another sheet, at the globals or at
// a chart is refused; the sheets in order are read.
TEST_F(XlsRecordsTest, AListOfSheetsThatPointsAstrayIsRefused) {
    const std::vector<std::string> sheets = {Number(0, 0, 1), Number(0, 0, 2)};
    using Offsets = std::vector<uint32_t>;
    const struct {
        const char* name;
        std::function<Offsets(const Offsets&)> at;
        std::vector<uint16_t> kinds;
        std::string shown;
    } cases[] = {
        {"in order", [](const Offsets& o) { return o; }, {}, "1/1/\n"},
        {"first at the second", [](const Offsets& o) { return Offsets{o[1], o[1]}; }, {}, kAstray},
        {"after the second", [](const Offsets& o) { return Offsets{o[1], o[0]}; }, {}, kAstray},
        {"first at the globals", [](const Offsets& o) { return Offsets{0, o[1]}; }, {}, kAstray},
        {"first a chart", [](const Offsets& o) { return o; }, {0x0020, 0x0010}, kAstray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cells(Book("", sheets, c.kinds, c.at)), c.shown);
    }
}

// A row of numbers (MULRK) whose last column stands before its first is damaged.
TEST_F(XlsRecordsTest, ARowOfNumbersEndingBeforeItBeginsIsRefused) {
    const auto mulRk = [](uint16_t first, uint16_t last) {
        // Two whole numbers (RK: the number shifted by 2, bit 1 set), then the last column.
        return Record(0x00BD, U16(0) + U16(first) + U16(15) + U32((7 << 2) | 2) + U16(15) +
                                  U32((8 << 2) | 2) + U16(last));
    };
    EXPECT_EQ(Cells(Book("", {mulRk(1, 2)})), "0/0/ | 1/7/ | 1/8/\n");
    EXPECT_EQ(Cells(Book("", {mulRk(5, 0)})), kDamaged);
}

// The bytes allocated and not freed.
size_t Allocated() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Two cells far apart and out of order are held as two cells: opening the workbook and
// reading its rows allocates no grid sized by the farthest cell. A cell beyond the largest
// sheet's columns is passed over, as in an .xlsx file.
TEST_F(XlsRecordsTest, CellsFarApartAndOutOfOrderAreHeldAsTheCellsTheyAre) {
    const std::string path =
        Write(Book("", {Number(65535, 99, 1) + Number(0, 0, 2) + Number(5, 20000, 3)}));
    for (const long held : {0L, 8L}) {
        SCOPED_TRACE(held);
        const size_t before = Allocated();
        WorkbookFiles app;
        app.CreateDispatch();
        app.SetHeldColumns(held);
        Workbook book = app.WorkbooksOpen(path);
        ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
        const SheetRange used = book.GetWorksheet(1).GetUsedRange();
        EXPECT_EQ(used.GetRows(), 65536);
        EXPECT_EQ(used.GetColumns(), 100);
        std::map<long, std::string> rows;
        book.GetWorksheet(1).ReadRows(1, 65536, 100,
                                      [&](long r, const std::vector<SheetValue>& cells) {
                                          for (size_t c = 0; c < cells.size(); ++c)
                                              if (cells[c].type != SHEET_EMPTY)
                                                  rows[r] += Shown(cells[c]);
                                      });
        EXPECT_EQ(rows, (std::map<long, std::string>{{1, "1/2/"}, {65536, "1/1/"}}));
        EXPECT_EQ(Shown(used.Resize(1, 1).GetValue().At(1, 1)), "1/2/");
        EXPECT_LT(Allocated() - std::min(before, Allocated()), size_t(16) << 20);
    }
}

// What the readers hold is charged to one budget: shared strings of many characters or of a
// great many empty texts, and cells out of order, are refused once they pass it; cells that
// the opening pass would hold beyond it are read from the file again instead.
TEST_F(XlsRecordsTest, WhatAWorkbookMakesTheReadersHoldIsBoundedByTheBudget) {
    m_budget = uint64_t(1) << 20;
    const std::string strings = "refused: the shared strings of the workbook take more than 1 MB, "
                                "more than any workbook of messages or tags does";
    // A table of `count` strings of `length` characters, in CONTINUE records of whole strings.
    const auto table = [](size_t count, size_t length) {
        const std::string one = U16(uint16_t(length)) + '\0' + std::string(length, 'S');
        std::string records = Record(0x00FC, U32(uint32_t(count)) + U32(uint32_t(count)));
        std::string piece;
        for (size_t i = 0; i < count; ++i) {
            if (piece.size() + one.size() > 8224) {
                records += Continue(piece);
                piece.clear();
            }
            piece += one;
        }
        return records + Continue(piece);
    };
    const std::string a1 = LabelSst(0, 0, 0);
    EXPECT_EQ(Cells(Book(table(250, 2000), {a1})), kText + std::string(2000, 'S') + "\n");
    EXPECT_EQ(Cells(Book(table(600, 2000), {a1})), strings);
    EXPECT_EQ(Cells(Book(table(60000, 0), {a1})), kText + "\n");
    EXPECT_EQ(Cells(Book(table(100000, 0), {a1})), strings);

    // 20,000 rows of four numbers: more than the budget holds as the workbook opens.
    std::string rows;
    std::string expected;
    for (uint16_t r = 0; r < 20000; ++r) {
        for (uint16_t c = 0; c < 4; ++c)
            rows += Number(r, c, r * 4 + c);
        expected += "1/" + std::to_string(r * 4) + "/ | 1/" + std::to_string(r * 4 + 1) +
                    "/ | 1/" + std::to_string(r * 4 + 2) + "/ | 1/" + std::to_string(r * 4 + 3) +
                    "/\n";
    }
    EXPECT_EQ(Cells(Book("", {rows}), 4), expected);
    // The same cells out of order: held whole to be read, beyond the budget.
    EXPECT_EQ(Cells(Book("", {rows + Number(0, 0, 0)}), 4),
              "refused: the cells of the first worksheet take more than 1 MB, more than any "
              "workbook of messages or tags does");
}

} // namespace
