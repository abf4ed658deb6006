// The spreadsheet layer: .xlsx written by us and read by a second reader, .xlsx written by
// that reader's library and read by us, the shipped .xls fixture, and the failures.
#include "Workbook.h"
#include "WorkbookCells.h"
#include "XlsxReader.h"
#include "FileUtil.h"
#include "ExchangeFileDialog.h"
#include "WorkbookQuestions.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const std::string kToolDir = EXCHANGE_TEST_DIR;

// Runs the second reader/writer; its standard output.
std::string SheetTool(const std::string& mode, const std::string& path) {
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kToolDir + "sheet_tool.py"),
                                    QString::fromStdString(mode), QString::fromStdString(path)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().toStdString();
}

class SpreadsheetTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return m_dir.path().toStdString() + "/" + name; }

    // The writing sequence of the exports: add, sheet 1, A1 resized, the array as its value.
    Workbook WriteRows(WorkbookFiles& app, const std::vector<std::vector<std::string>>& rows) {
        EXPECT_TRUE(app.CreateDispatch());
        Workbook book = app.WorkbooksAdd();
        SheetRange range = book.GetWorksheet(1).GetRange("A1", "A1").Resize(long(rows.size()), 3);
        SheetArray cells(long(rows.size()), 3, 0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                cells.PutString(long(r), long(c), rows[r][c]);
        range.SetValue(cells);
        return book;
    }

    QTemporaryDir m_dir;
};

TEST_F(SpreadsheetTest, WrittenWorkbookReadsBackInASecondReader) {
    WorkbookFiles app;
    // "Caf\xE9" is Windows-1252; the file holds UTF-8. A short row leaves its cells empty.
    Workbook book = WriteRows(app, {{"TAG NAME", "ADDRESS/EXP", "WRITE TAG"},
                                          {"Caf\xE9", "a,b \"c\"", "[[DEST]]"},
                                          {"ONLY", "", ""}});
    ASSERT_TRUE(book.SaveAs(Path("out.xlsx")));
    EXPECT_EQ(SheetTool("dump", Path("out.xlsx")),
              "A1\tstr\tTAG NAME\nB1\tstr\tADDRESS/EXP\nC1\tstr\tWRITE TAG\n"
              "A2\tstr\tCaf\xC3\xA9\nB2\tstr\ta,b \"c\"\nC2\tstr\t[[DEST]]\n"
              "A3\tstr\tONLY\n");
    // And our own reader gives the same cells back.
    Workbook again = app.WorkbooksOpen(Path("out.xlsx"));
    ASSERT_TRUE(again.IsOpen()) << app.GetOpenError();
    const SheetRange used = again.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetRows(), 3);
    EXPECT_EQ(used.GetColumns(), 3);
    const SheetArray cells = used.GetValue();
    EXPECT_EQ(cells.At(2, 1).text, "Caf\xE9");
    EXPECT_EQ(cells.At(2, 2).text, "a,b \"c\"");
    EXPECT_EQ(cells.At(3, 2).type, SHEET_EMPTY);
}

TEST_F(SpreadsheetTest, ReadsAWorkbookOfTheSecondWriter) {
    SheetTool("write", Path("in.xlsx"));
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    Workbook book = app.WorkbooksOpen(Path("in.xlsx"));
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    // The used range starts where the values start.
    const SheetRange used = book.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetRow(), 3);
    EXPECT_EQ(used.GetColumn(), 2);
    EXPECT_EQ(used.GetRows(), 2);
    EXPECT_EQ(used.GetColumns(), 4);
    // Read from A1 to the last used cell, as the imports do.
    const SheetArray cells =
        book.GetWorksheet(1).GetRange("A1", "A1").Resize(used.GetRow() + used.GetRows() - 1,
                                                         used.GetColumn() + used.GetColumns() - 1)
            .GetValue();
    ASSERT_EQ(cells.GetUpperBound(1), 4);
    ASSERT_EQ(cells.GetUpperBound(2), 5);
    EXPECT_EQ(cells.At(1, 1).type, SHEET_EMPTY);
    EXPECT_EQ(cells.At(3, 2).type, SHEET_STRING);
    EXPECT_EQ(cells.At(3, 2).text, "TANK");
    EXPECT_EQ(cells.At(3, 3).type, SHEET_NUMBER);
    EXPECT_DOUBLE_EQ(cells.At(3, 3).number, 12.4);
    EXPECT_EQ(cells.At(3, 4).type, SHEET_BOOL);
    EXPECT_EQ(cells.At(3, 5).type, SHEET_DATE);
    EXPECT_EQ(cells.At(4, 2).text, "Caf\xE9, \"quoted\"");
    EXPECT_DOUBLE_EQ(cells.At(4, 3).number, 7);
    book.Close(1);
    app.Quit();
}

TEST_F(SpreadsheetTest, ReadsTheXlsFixture) {
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    Workbook book = app.WorkbooksOpen(kToolDir + "data/tags.xls");
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    const SheetRange used = book.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetRows(), 4);
    EXPECT_EQ(used.GetColumns(), 8);
    const SheetArray cells = used.GetValue();
    EXPECT_EQ(cells.At(1, 8).text, "WRITE TAG");
    EXPECT_EQ(cells.At(2, 1).text, "TANK_LEVEL");
    EXPECT_EQ(cells.At(2, 4).type, SHEET_EMPTY);
    EXPECT_EQ(cells.At(3, 1).text, "Caf\xE9");
    EXPECT_EQ(cells.At(3, 4).type, SHEET_NUMBER);
    EXPECT_DOUBLE_EQ(cells.At(3, 4).number, 20);
    EXPECT_DOUBLE_EQ(cells.At(4, 1).number, 12.4);
    EXPECT_EQ(cells.At(4, 2).type, SHEET_DATE);
}

TEST_F(SpreadsheetTest, FilesThatAreNoWorkbookAreNotOpened) {
    ASSERT_TRUE(WriteFileAtomic(Path("text.xlsx"), std::string("TAG NAME,TAG DATATYPE\r\n")));
    ASSERT_TRUE(WriteFileAtomic(Path("text.xls"), std::string(600, 'x')));
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    for (const char* name : {"text.xlsx", "text.xls", "missing.xlsx"}) {
        EXPECT_FALSE(app.WorkbooksOpen(Path(name)).IsOpen()) << name;
        EXPECT_FALSE(app.GetOpenError().empty()) << name;
    }
    // A closed workbook refuses further calls with the status error.
    Workbook book = app.WorkbooksAdd();
    Worksheet sheet = book.GetWorksheet(1);
    book.Close(1);
    EXPECT_THROW(sheet.GetUsedRange(), SheetError);
}

// Damaged .xls files (found by fuzzing an earlier reader, which overran its buffers on them)
// are refused with a reason, and the reader goes on reading sound files.
TEST_F(SpreadsheetTest, XlsFilesThatBreakTheReaderAreRefused) {
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    for (const char* name : {"xls-freexl-open-heap-overflow", "xls-freexl-open-iconv-stack-underflow"}) {
        const std::string source = kToolDir + "../fuzz/corpus/spreadsheet/" + name;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(source, bytes)) << source;
        ASSERT_TRUE(WriteFileAtomic(Path("damaged.xls"), bytes));
        EXPECT_FALSE(app.WorkbooksOpen(Path("damaged.xls")).IsOpen()) << name;
        EXPECT_FALSE(app.GetOpenError().empty()) << name;
    }
    // The reader still reads a sound file afterwards.
    EXPECT_TRUE(app.WorkbooksOpen(kToolDir + "data/tags.xls").IsOpen());
}

// Damaged and hostile .xlsx files (kept in the fuzz corpus, behind its selector byte): each
// is refused with the reason the user is told, by the road that opens the workbook and by the
// one-pass road alike, and nothing is read past a part's end or allocated at a size a part
// merely declares.
TEST_F(SpreadsheetTest, HostileWorkbooksAreRefusedWithTheirReason) {
    const struct {
        const char* corpus;
        const char* reason;
    } cases[] = {
        // Ten directory entries for five parts: they do not tile the file.
        {"xlsx-workbook-overread",
         "its zip directory does not account for all of its bytes (it holds a second archive, "
         "or bytes before, between or after its parts)"},
        {"xlsx-workbook-overread-min", "it is not a workbook, or its zip directory is damaged"},
        {"xlsx-declared-4GB-part", "it is not a workbook, or its zip directory is damaged"},
        {"xlsx-damaged-deflate",
         "the part xl/worksheets/sheet1.xml is no well-formed XML (line 4: mismatched tag)"},
        {"xlsx-truncated-tags", "it is not a workbook, or its zip directory is damaged"},
        {"xlsx-rels-ends-inside-attribute",
         "the part _rels/.rels is no well-formed XML (line 1: unclosed token)"},
        // Every part's directory entry points at one entry of 4 MB that deflates to 4 KB.
        {"xlsx-overlapping-entries",
         "the parts of its zip archive overlap: they claim more bytes than the file holds"},
        // A second worksheet part whose name differs from the first one's only in case.
        {"xlsx-part-names-twice", "it holds two parts named xl/worksheets/Sheet1.xml"},
    };
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corpus);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(kToolDir + "../fuzz/corpus/spreadsheet/" + c.corpus, bytes));
        ASSERT_TRUE(WriteFileAtomic(Path("hostile.xlsx"), bytes.substr(1)));
        EXPECT_FALSE(app.WorkbooksOpen(Path("hostile.xlsx")).IsOpen());
        EXPECT_EQ(app.GetOpenError(), c.reason);
        long rows = 0;
        EXPECT_FALSE(app.ReadRowsInOnePass(Path("hostile.xlsx"), 2, 100, [](long, const std::string&) {},
                                           [&](long, const std::vector<SheetValue>&) { ++rows; }));
    }
}

// The offsets of a zip archive (of one disk, without a comment or ZIP64 records) moved by
// `shift` from the entry at `from` on, with `bytes` put at `from`: the archive a tool makes
// when it adjusts the offsets for bytes put before the archive or between its entries.
std::string PutIntoZip(std::string zip, size_t from, const std::string& bytes) {
    const auto get32 = [&zip](size_t at) {
        return uint32_t(uint8_t(zip[at])) | uint32_t(uint8_t(zip[at + 1])) << 8 |
               uint32_t(uint8_t(zip[at + 2])) << 16 | uint32_t(uint8_t(zip[at + 3])) << 24;
    };
    const auto get16 = [&zip](size_t at) {
        return size_t(uint8_t(zip[at])) | size_t(uint8_t(zip[at + 1])) << 8;
    };
    const auto put32 = [&zip](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            zip[at + size_t(i)] = char(value >> (8 * i));
    };
    const size_t end = zip.size() - 22; // the end record
    const uint32_t directory = get32(end + 16);
    for (size_t p = directory; p < end; p += 46 + get16(p + 28) + get16(p + 30) + get16(p + 32))
        if (get32(p + 42) >= from)
            put32(p + 42, get32(p + 42) + uint32_t(bytes.size()));
    put32(end + 16, directory + uint32_t(bytes.size()));
    return zip.insert(from, bytes);
}

// Where the second entry of a zip archive (as PutIntoZip takes it) starts.
size_t SecondEntry(const std::string& zip) {
    const size_t at = zip.find("PK\x03\x04", 4);
    EXPECT_NE(at, std::string::npos);
    return at;
}

// A file whose zip directory does not account for all of its bytes is refused by both roads,
// with the reason: zip readers differ in which archive of such a file they read (the first
// one, or the last one with its offsets moved), and bytes no entry accounts for are no part of
// a workbook, wherever they stand.
TEST_F(SpreadsheetTest, AWorkbookWithBytesItsDirectoryDoesNotCountIsRefused) {
    WorkbookFiles app;
    ASSERT_TRUE(WriteRows(app, {{"TAG NAME", "A", "B"}, {"T_1", "1", "2"}}).SaveAs(Path("a.xlsx")));
    ASSERT_TRUE(WriteRows(app, {{"Message Number", "C", "D"}, {"7", "3", "4"}}).SaveAs(Path("b.xlsx")));
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(Path("a.xlsx"), a));
    ASSERT_TRUE(ReadWholeFile(Path("b.xlsx"), b));
    const std::string refused = "its zip directory does not account for all of its bytes (it "
                                "holds a second archive, or bytes before, between or after its "
                                "parts)";
    const struct {
        const char* name;
        std::string bytes;
        std::string reason; // "" for a workbook that opens
    } cases[] = {
        {"one archive", a, ""},
        {"two archives", a + b, refused},
        {"bytes after the archive", a + std::string(100, 'x'), refused},
        // libzip finds no directory at the offsets the end record gives.
        {"bytes before the archive", std::string(100, 'x') + a,
         "it is not a workbook, or its zip directory is damaged"},
        // The same, with the directory's offsets counting them.
        {"bytes before the first entry, counted", PutIntoZip(a, 0, std::string(100, 'x')),
         refused},
        {"bytes before the first entry that look like one, counted",
         PutIntoZip(a, 0, "PK\x03\x04" + std::string(100, 'x')), refused},
        {"a second archive counted from the file's start", PutIntoZip(b, 0, a), refused},
        {"16 KiB between two entries", PutIntoZip(a, SecondEntry(a), std::string(16384, 'x')),
         refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomic(Path("joined.xlsx"), c.bytes));
        EXPECT_EQ(app.WorkbooksOpen(Path("joined.xlsx")).IsOpen(), c.reason.empty());
        EXPECT_EQ(app.GetOpenError(), c.reason);
        long rows = 0;
        EXPECT_EQ(app.ReadRowsInOnePass(Path("joined.xlsx"), 2, 3, [](long, const std::string&) {},
                                        [&](long, const std::vector<SheetValue>&) { ++rows; }),
                  c.reason.empty());
    }
}

// Part names are found whatever their case, as the format compares them: a package whose
// entries are named in upper case reads as the same workbook.
TEST_F(SpreadsheetTest, PartNamesAreFoundWhateverTheirCase) {
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    std::vector<std::string> texts[2];
    const char* corpus[2] = {"two-rows.xlsx", "xlsx-part-names-in-upper-case"};
    for (int i = 0; i < 2; ++i) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(kToolDir + "../fuzz/corpus/spreadsheet/" + corpus[i], bytes));
        ASSERT_TRUE(WriteFileAtomic(Path("book.xlsx"), bytes.substr(1)));
        Workbook book = app.WorkbooksOpen(Path("book.xlsx"));
        ASSERT_TRUE(book.IsOpen()) << corpus[i] << ": " << app.GetOpenError();
        const SheetArray cells = book.GetWorksheet(1).GetUsedRange().GetValue();
        for (long r = 1; r <= cells.GetUpperBound(1); ++r)
            for (long c = 1; c <= cells.GetUpperBound(2); ++c)
                texts[i].push_back(cells.At(r, c).text);
        book.Close(0);
    }
    EXPECT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[1], texts[0]);
}

// A part is read no further than it declares, and never beyond 1 GB: a part that declares
// more is refused before it is read, one that inflates to more than it declares or to other
// bytes than its checksum says is damaged.
TEST_F(SpreadsheetTest, APartIsReadWithinItsDeclaredSize) {
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    Workbook book = WriteRows(app, {{"A", "B", "C"}, {"D", "E", "F"}});
    ASSERT_TRUE(book.SaveAs(Path("sound.xlsx")));
    const std::string sheet = "xl/worksheets/sheet1.xml";
    const struct {
        const char* field;
        const char* value;
        std::string reason;
    } cases[] = {
        {"size", "4026531840", "the part " + sheet + " is larger than 1024 MB"},
        {"size", "1073741825", "the part " + sheet + " is larger than 1024 MB"},
        {"size", "100", "the part " + sheet + " is damaged"},
        {"size", "100000", "the part " + sheet + " is damaged"},
        {"crc", "305419896", "the part " + sheet + " is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        QProcess tool;
        tool.start("/usr/bin/python3",
                   {QString::fromStdString(kToolDir + "sheet_tool.py"), "patch",
                    QString::fromStdString(Path("sound.xlsx")),
                    QString::fromStdString(Path("patched.xlsx")), QString::fromStdString(sheet),
                    c.field, c.value});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        EXPECT_FALSE(app.WorkbooksOpen(Path("patched.xlsx")).IsOpen());
        EXPECT_EQ(app.GetOpenError(), c.reason);
    }
}

// An archive in the ZIP64 form (as writers make for very large workbooks) reads as the same
// workbook.
TEST_F(SpreadsheetTest, AZip64ArchiveReadsTheSame) {
    WorkbookFiles app;
    Workbook book = WriteRows(app, {{"TAG NAME", "Caf\xE9", "x"}, {"A", "", "B"}});
    ASSERT_TRUE(book.SaveAs(Path("plain.xlsx")));
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kToolDir + "sheet_tool.py"), "zip64",
                                    QString::fromStdString(Path("plain.xlsx")),
                                    QString::fromStdString(Path("wide.xlsx"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The second reader takes it as a sound archive.
    EXPECT_EQ(SheetTool("dump", Path("wide.xlsx")), SheetTool("dump", Path("plain.xlsx")));
    Workbook wide = app.WorkbooksOpen(Path("wide.xlsx"));
    ASSERT_TRUE(wide.IsOpen()) << app.GetOpenError();
    const SheetArray cells = wide.GetWorksheet(1).GetUsedRange().GetValue();
    EXPECT_EQ(cells.At(1, 2).text, "Caf\xE9");
    EXPECT_EQ(cells.At(2, 3).text, "B");
    EXPECT_EQ(cells.At(2, 2).type, SHEET_EMPTY);
}

// Cell texts as a workbook holds them: control characters as escapes ("_x000D_" for CR, in
// shared and inline strings alike), "_x005F_" before a text that looks like an escape, line
// ends as XML gives them (CR LF and a lone CR are one LF, in both kinds of string), rich-text
// runs joined without their phonetic runs.
TEST_F(SpreadsheetTest, CellTextsAreReadByOneRule) {
    const std::string run = "<r><t>ab</t></r><r><t>c</t></r><rPh><t>X</t></rPh>";
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"x_x000D_y", "x\ry"},
        {"_x005F_x0041_", "_x0041_"},
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\nb", "a\nb"},
        {"_x00e9__X0041_", "\xE9_X0041_"},
        {"a|_xD83D_", "a|_xD83D_"},
        // A character with no 8-bit form: the cell names it instead of a text.
        {"_xD83D__xDE00_|_xD83D_", "U+1F600"},
        {" lead\ttab ", " lead\ttab "},
    };
    // Row r: column A the text inline, column B the same text shared.
    std::string rows, strings;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string r = std::to_string(i + 1);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                texts[i].first + "</t></is></c><c r=\"B" + r + "\" t=\"s\"><v>" +
                std::to_string(i) + "</v></c></row>";
        strings += "<si><t xml:space=\"preserve\">" + texts[i].first + "</t></si>";
    }
    const std::string runs = std::to_string(texts.size() + 1);
    rows += "<row r=\"" + runs + "\"><c r=\"A" + runs + "\" t=\"inlineStr\"><is>" + run +
            "</is></c><c r=\"B" + runs + "\" t=\"s\"><v>" + std::to_string(texts.size()) +
            "</v></c></row>";
    strings += "<si>" + run + "</si>";
    QProcess tool;
    tool.start("/usr/bin/python3",
               {QString::fromStdString(kToolDir + "sheet_tool.py"), "package",
                QString::fromStdString(Path("texts.xlsx")), QString::fromStdString(rows),
                QString::fromStdString(strings)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    Workbook book = app.WorkbooksOpen(Path("texts.xlsx"));
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    const SheetArray cells = book.GetWorksheet(1).GetUsedRange().GetValue();
    ASSERT_EQ(cells.GetUpperBound(1), long(texts.size()) + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].first);
        EXPECT_EQ(cells.At(long(i) + 1, 1).type,
                  texts[i].second.rfind("U+", 0) == 0 ? SHEET_NO_CODEPAGE : SHEET_STRING);
        EXPECT_EQ(cells.At(long(i) + 1, 1).text, texts[i].second);
        EXPECT_EQ(cells.At(long(i) + 1, 2).text, texts[i].second);
    }
    EXPECT_EQ(cells.At(long(texts.size()) + 1, 1).text, "abc");
    EXPECT_EQ(cells.At(long(texts.size()) + 1, 2).text, "abc");
}

// Every byte a text can hold (and texts that look like escapes) reads back as it was written.
TEST_F(SpreadsheetTest, WrittenTextsReadBackByteForByte) {
    std::string every;
    for (int b = 1; b < 256; ++b)
        every.push_back(char(b));
    const std::vector<std::string> texts = {every, "_x0041_", "_x005F_", "a_x000D_b_x", "x\ry",
                                            "_x005F_x0041_"};
    WorkbookFiles app;
    for (size_t first : {size_t(0), size_t(3)}) {
        Workbook book = WriteRows(app, {{texts[first], texts[first + 1], texts[first + 2]}});
        ASSERT_TRUE(book.SaveAs(Path("bytes.xlsx")));
        Workbook again = app.WorkbooksOpen(Path("bytes.xlsx"));
        ASSERT_TRUE(again.IsOpen()) << app.GetOpenError();
        const SheetArray cells = again.GetWorksheet(1).GetRange("A1", "A1").Resize(1, 3).GetValue();
        for (long c = 1; c <= 3; ++c)
            EXPECT_EQ(cells.At(1, c).text, texts[first + size_t(c - 1)]) << first + size_t(c - 1);
    }
}

TEST_F(SpreadsheetTest, EmptySheetUsesTheCellA1) {
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    Workbook book = app.WorkbooksAdd();
    ASSERT_TRUE(book.SaveAs(Path("empty.xlsx")));
    Workbook again = app.WorkbooksOpen(Path("empty.xlsx"));
    ASSERT_TRUE(again.IsOpen()) << app.GetOpenError();
    const SheetRange used = again.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetCount(), 1);
    EXPECT_EQ(used.GetRow(), 1);
    EXPECT_EQ(used.GetColumn(), 1);
}

// The rows of a sheet in order are handed from the cells its opening pass held: the same
// values, the same rows (gaps, cells beyond the columns asked, rows beyond the sheet) and the
// same progress told (a cancel stops after the same rows) as a parse of the file gives; and the
// file is not read again.
TEST_F(SpreadsheetTest, RowsHandedAfterOpeningAreTheRowsOfTheFile) {
    std::string rows =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>NAME</t></is></c><c r="B1" t="s"><v>0</v></c>)"
        R"(<c r="C1"><v>12.5</v></c><c r="D1" t="b"><v>1</v></c><c r="E1" t="e"><v>#N/A</v></c>)"
        R"(<c r="F1"><f>1+1</f><v>2</v></c><c r="G1"><f>A1</f></c><c r="H1" t="str"><v>x_x000D_y</v></c>)"
        R"(<c r="I1" t="d"><v>2024-03-15T08:30:00</v></c></row>)"
        R"(<row r="3"><c><v>7</v></c><c t="inlineStr"><is><t>a text too long</t></is></c>)"
        R"(<c t="s"><v>99</v></c><c t="inlineStr"><is><t>&#x3A9;</t></is></c></row>)"
        R"(<row r="4"><c r="A4" t="s"><v>1</v></c><c r="Z4"><v>26</v></c></row>)"
        R"(<row r="5"><c r="A5"><v>abc</v></c><c r="C5" t="s"><v>0</v></c></row>)";
    // Rows enough for the sheet to come in several pieces.
    for (int r = 6; r <= 6005; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
                std::to_string(r) + "</v></c><c r=\"B" + std::to_string(r) +
                "\" t=\"inlineStr\"><is><t>row " + std::to_string(r) +
                " with a text of some length</t></is></c></row>";
    const std::string strings = "<si><t>TANK</t></si><si><t>a shared text too long</t></si>";
    {
        QFile file(QString::fromStdString(Path("rows.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rows.data(), qint64(rows.size()));
    }
    QProcess tool;
    tool.start("/usr/bin/python3",
               {QString::fromStdString(kToolDir + "sheet_tool.py"), "package",
                QString::fromStdString(Path("rows.xlsx")),
                QString::fromStdString("@" + Path("rows.txt")), QString::fromStdString(strings)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // What a read hands and the progress it tells, in text; the progress refuses its
    // `cancelAt`-th call (0: none).
    struct Record {
        std::string rows;
        std::vector<unsigned long long> told;
        size_t cancelAt = 0;
        bool cancelled = false;
        bool Tell(unsigned long long bytes) {
            if (told.empty() || told.back() != bytes) // the parse may tell its end twice
                told.push_back(bytes);
            return cancelAt == 0 || told.size() < cancelAt;
        }
        void Take(long r, const std::vector<SheetValue>& cells) {
            rows += std::to_string(r) + ":";
            for (const SheetValue& cell : cells)
                rows += " " + std::to_string(cell.type) + "/" + SheetNumberText(cell.number) + "/" +
                        cell.text;
            rows += "\n";
        }
    };
    const long kLongest = 12;
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    app.SetLongestText(kLongest);
    app.SetHeldColumns(26);
    Record* recording = nullptr;
    app.SetReadProgress([&recording](unsigned long long bytes) {
        return !recording || recording->Tell(bytes);
    });
    Workbook book = app.WorkbooksOpen(Path("rows.xlsx"));
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    const Worksheet sheet = book.GetWorksheet(1);
    const std::unique_ptr<SheetSource> file =
        ReadXlsxSheetSource(Path("rows.xlsx"), SheetReadOptions{kLongest, nullptr});
    ASSERT_TRUE(file);

    const struct {
        long first, last, columns;
        size_t cancelAt;
    } cases[] = {{1, 6005, 26, 0}, {2, 5, 3, 0}, {1, 1, 30, 0}, {4, 4, 1, 0},
                 {3000, 3100, 2, 0}, {6000, 6010, 2, 0}, {1, 6005, 2, 1}, {1, 6005, 2, 2},
                 {2, 4, 27, 0}}; // more columns than are held: read from the file
    std::vector<std::string> held;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last) + " x" +
                     std::to_string(c.columns) + " cancel at " + std::to_string(c.cancelAt));
        Record fromFile, fromHeld;
        fromFile.cancelAt = fromHeld.cancelAt = c.cancelAt;
        file->progress = [&fromFile](unsigned long long bytes) { return fromFile.Tell(bytes); };
        try {
            ReadSheetRows(*file, c.first, c.last, c.columns,
                         [&fromFile](long r, const std::vector<SheetValue>& cells) { fromFile.Take(r, cells); });
        } catch (const SheetCancelled&) {
            fromFile.cancelled = true;
        }
        recording = &fromHeld;
        try {
            sheet.ReadRows(c.first, c.last, c.columns,
                           [&fromHeld](long r, const std::vector<SheetValue>& cells) { fromHeld.Take(r, cells); });
        } catch (const SheetCancelled&) {
            fromHeld.cancelled = true;
        }
        recording = nullptr;
        EXPECT_EQ(fromHeld.rows, fromFile.rows);
        EXPECT_EQ(fromHeld.told, fromFile.told);
        EXPECT_EQ(fromHeld.cancelled, c.cancelAt > 0);
        EXPECT_EQ(fromFile.cancelled, c.cancelAt > 0);
        if (c.cancelAt > 0) { // told up to the refusal, no further
            EXPECT_EQ(fromFile.told.size(), c.cancelAt);
        } else if (c.last == 6005) { // the whole sheet: several pieces, each told
            EXPECT_GT(fromFile.told.size(), 2u);
        }
        held.push_back(fromHeld.rows);
    }
    // The values themselves, as the file gives them.
    EXPECT_EQ(held[1], "2: 0/0/ 0/0/ 0/0/\n"
                       "3: 1/7/ 6/15/ 9/99/\n"
                       "4: 6/22/ 0/0/ 0/0/\n"
                       "5: 0/0/ 0/0/ 2/0/TANK\n");
    EXPECT_EQ(held[2].substr(0, held[2].find(" 0/0/")),
              "1: 2/0/NAME 2/0/TANK 1/12.5/ 3/1/ 10/0/#N/A 1/2/ 8/0/ 2/0/x\ry "
              "4/45366.354166666664/2024-03-15 08:30:00");
    // Once open, the rows need no second read of the file.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("rows.xlsx"))));
    Record again;
    sheet.ReadRows(1, 6005, 26, [&again](long r, const std::vector<SheetValue>& cells) { again.Take(r, cells); });
    EXPECT_EQ(again.rows, held[0]);
}

TEST_F(SpreadsheetTest, HandingToTheUserAsksWhereAndWrites) {
    WorkbookFiles app;
    WriteRows(app, {{"A", "B", "C"}});
    std::vector<EXCHANGE_FILE_REQUEST> asked;
    QString answer;
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST& r) {
        asked.push_back(r);
        return answer;
    });
    // Cancel writes nothing.
    const auto askWhere = [] { return AskWorkbookSavePath(nullptr, "Tags.xlsx"); };
    EXPECT_EQ(app.HandToUser(askWhere), SHEET_HANDOVER_CANCELLED);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].defaultSuffix, "xlsx");
    // A folder that does not exist cannot take the file; an old file elsewhere stays whole.
    answer = QString::fromStdString(Path("no/such/folder/Tags.xlsx"));
    EXPECT_EQ(app.HandToUser(askWhere), SHEET_HANDOVER_WRITE_FAILED);
    ASSERT_TRUE(WriteFileAtomic(Path("old.xlsx"), std::string("old")));
    ::chmod(Path("old.xlsx").c_str(), 0444);
    answer = QString::fromStdString(Path("old.xlsx"));
    // Refused for a file without write bits (even for root), and left whole.
    EXPECT_EQ(app.HandToUser(askWhere), SHEET_HANDOVER_WRITE_FAILED);
    EXPECT_EQ(ReadBytes(Path("old.xlsx")), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(app.SavePath(), Path("old.xlsx")); // for the caller's report
    EXPECT_NE(app.SaveError(), 0);
    answer = QString::fromStdString(Path("Tags.xlsx"));
    EXPECT_EQ(app.HandToUser(askWhere), SHEET_HANDOVER_SAVED);
    EXPECT_EQ(SheetTool("dump", Path("Tags.xlsx")), "A1\tstr\tA\nB1\tstr\tB\nC1\tstr\tC\n");
}

TEST_F(SpreadsheetTest, ExceptionBoxes) {
    ScriptedPrompter prompter;
    const SheetError status(SheetError::STATUS, SHEET_E_BADINDEX, "");
    const SheetError dispatch(SheetError::DISPATCH, 0x3EC, "Bad range");
    const std::runtime_error other("x");
    ShowSheetException(&status);
    ShowSheetException(&dispatch);
    ShowSheetException(&other);
    ASSERT_EQ(prompter.Count(), 3u);
    EXPECT_EQ(prompter.Prompts()[0].text, "COleException. SCODE: 8002000b.");
    EXPECT_EQ(prompter.Prompts()[0].caption, "COleException");
    EXPECT_EQ(prompter.Prompts()[1].text,
              "COleDispatchException. SCODE: 000003ec, Description: \"Bad range\".");
    EXPECT_EQ(prompter.Prompts()[1].caption, "COleDispatchException");
    EXPECT_EQ(prompter.Prompts()[2].text, "General Exception caught.");
    EXPECT_EQ(prompter.Prompts()[2].caption, "Catch-All");
}

TEST_F(SpreadsheetTest, BoundsAndCellNames) {
    struct Case {
        long row, column;
        const char* name;
    } cases[] = {{1, 1, "A1"}, {3, 26, "Z3"}, {3, 28, "AB3"}, {9, 702, "ZZ9"}, {1, 703, "AAA1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SheetCellName(c.row, c.column), c.name);
        long row = 0, column = 0;
        ASSERT_TRUE(ParseSheetCellName(c.name, &row, &column)) << c.name;
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    long row = 0, column = 0;
    for (const char* bad : {"", "A", "1", "A0", "A1B", "XFE1", "A1048577"})
        EXPECT_FALSE(ParseSheetCellName(bad, &row, &column)) << bad;
    SheetArray cells(2, 3, 1);
    EXPECT_NO_THROW(cells.At(2, 3));
    EXPECT_THROW(cells.At(0, 1), SheetError);
    EXPECT_THROW(cells.At(3, 1), SheetError);
    // A range far beyond what fits in memory is refused, not allocated.
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    SheetRange huge = app.WorkbooksAdd().GetWorksheet(1).GetRange("A1", "A1").Resize(1048576, 16384);
    EXPECT_THROW(huge.GetValue(), SheetError);
}

} // namespace

namespace {

// Workbooks no spreadsheet writer makes, each within a few hundred kilobytes, that would make
// the reader keep or scan without bound: elements nested deeper than a workbook's, a tag or a
// comment longer than any cell text, shared strings of more text than the readers' budget
// allows. Each is refused with its reason, by both roads, before it costs more than its size;
// shared strings are bounded by the bytes they hold, not by their count.
TEST(SpreadsheetBounds, PartsBeyondWhatAWorkbookHoldsAreRefused) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/odd.xlsx";
    const std::string sheet = "the part xl/worksheets/sheet1.xml ";
    const std::string token =
        sheet + "holds a tag or comment longer than 135164 bytes, more than any workbook holds";
    const struct {
        QStringList args;
        std::string reason;
    } cases[] = {
        {{"deep"}, sheet + "nests its elements deeper than 64 levels, more than any workbook does"},
        {{"attribute"}, token},
        {{"comment"}, token},
        {{"strings", "3100", "32767"},
         "the shared strings of the workbook take more than 96 MB, more than any workbook of "
         "messages or tags does"},
    };
    WorkbookFiles app;
    ASSERT_TRUE(app.CreateDispatch());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(" ").toStdString());
        QProcess tool;
        tool.start("/usr/bin/python3", QStringList{QString::fromStdString(kToolDir + "odd_sheets.py"),
                                                   c.args[0], QString::fromStdString(path)} +
                                           c.args.mid(1));
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        EXPECT_FALSE(app.WorkbooksOpen(path).IsOpen());
        EXPECT_EQ(app.GetOpenError(), c.reason);
        EXPECT_FALSE(app.ReadRowsInOnePass(path, 2, 100, [](long, const std::string&) {},
                                           [](long, const std::vector<SheetValue>&) {}));
    }
    // More strings than a workbook of 65,000 messages holds, empty, are read.
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kToolDir + "odd_sheets.py"), "strings",
                                    QString::fromStdString(path), "6500101"});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_TRUE(app.WorkbooksOpen(path).IsOpen()) << app.GetOpenError();
}

// The cells of a sheet out of order are held whole as it opens, each with its text: one long
// shared string given to many cells is charged once for each cell that holds it, and so is the
// text of a cell that holds its own (an inline string, a formula's stored string result), so
// that the sheet is refused once what it holds passes the read's budget. A sheet in order is
// read row by row and holds no cell's text for long.
TEST(SpreadsheetBounds, TextsOfASheetHeldWholeAreChargedCellByCell) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/spread.xlsx";
    const std::string beyond = "the cells of the first worksheet take more than 1 MB, more than "
                               "any workbook of messages or tags does";
    const struct {
        const char* order;
        const char* kind;
        std::string reason; // "" for a sheet that opens
    } cases[] = {
        {"out", "shared", beyond}, {"in", "shared", ""},       {"out", "inline", beyond},
        {"in", "inline", ""},      {"out", "formula", beyond}, {"in", "formula", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " of order, " + c.kind);
        // 400 cells of one text of 4,000 characters: 1.6 MB held whole (a shared string is
        // 4 kB in the file).
        QProcess tool;
        tool.start("/usr/bin/python3",
                   {QString::fromStdString(kToolDir + "odd_sheets.py"), "spread",
                    QString::fromStdString(path), "400", "4000", c.order, c.kind});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        WorkbookFiles app;
        ASSERT_TRUE(app.CreateDispatch());
        app.SetReadBudgetForTest(uint64_t(1) << 20);
        EXPECT_EQ(app.WorkbooksOpen(path).IsOpen(), c.reason.empty()) << app.GetOpenError();
        EXPECT_EQ(app.GetOpenError(), c.reason);
    }
}

// A sheet beyond the cell bound is refused as soon as that is known: when its dimension element
// declares it, or at the first cell that reaches it (the broken XML after that cell is never
// parsed), by both roads; the one pass's refusal is not read again by the open that follows.
TEST(SpreadsheetBounds, ASheetBeyondTheCellBoundIsRefusedWhereThatIsKnown) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/cells.xlsx";
    const std::string refused = "the first worksheet holds more than 8000000 cells";
    const std::string a1 = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    const struct {
        const char* what;
        const char* dimension;
        std::string rows;
        std::string reason; // "" for a sheet that opens
    } cases[] = {
        {"declared", "A1:XFD1048576", a1, refused},
        {"declared at the bound", "A1:H1000000", a1, ""},
        {"reached", "", a1 + R"(<row r="489"><c r="XFD489"><v>2</v></c></row><row r="490"><c r=)",
         refused},
        {"within, then broken XML", "", a1 + R"(<row r="2"><c r=)",
         "the part xl/worksheets/sheet1.xml is no well-formed XML (line 1: not well-formed (invalid "
         "token))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess tool;
        tool.start("/usr/bin/python3", {QString::fromStdString(kToolDir + "odd_sheets.py"), "cells",
                                        QString::fromStdString(path), c.dimension,
                                        QString::fromStdString(c.rows)});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        WorkbookFiles app;
        ASSERT_TRUE(app.CreateDispatch());
        EXPECT_EQ(app.WorkbooksOpen(path).IsOpen(), c.reason.empty());
        EXPECT_EQ(app.GetOpenError(), c.reason);
        if (c.reason.empty())
            continue;
        EXPECT_FALSE(app.ReadRowsInOnePass(path, 2, 100, [](long, const std::string&) {},
                                           [](long, const std::vector<SheetValue>&) {}));
        EXPECT_FALSE(app.WorkbooksOpen(path).IsOpen());
        EXPECT_EQ(app.GetOpenError(), c.reason);
    }
}

// Date cells as ISO text, in both date systems of the format, with and without a time.
TEST(SpreadsheetBounds, DatesAsText) {
    const struct {
        double serial;
        bool date1904;
        const char* text;
    } cases[] = {
        {45366, false, "2024-03-15"},       {45366.75, false, "2024-03-15 18:00:00"},
        {1, false, "1900-01-01"},           {59, false, "1900-02-28"},
        {60, false, "1900-02-29"},          {61, false, "1900-03-01"},
        {0.5, false, "12:00:00"},           {0, true, "1904-01-01"},
        {43904, true, "2024-03-15"},        {2958465, false, "9999-12-31"},
        {2958466, false, ""},               {-1, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetDateText(c.serial, c.date1904), c.text) << c.serial;
}

} // namespace
