// Rows of the tag import that went around the column table's rule: each lands as the sheet
// shows it or the log names its row and why.
#include "CsvText.h"
#include "SheetFixtures.h"
#include "TagExchange.h"
#include "TagExchangeFixture.h"
#include "TagImportJob.h"
#include "Workbook.h"

#include <QTemporaryDir>

#include <array>
#include <bit>

namespace {

const std::string kHere = EXCHANGE_TEST_DIR;

class TagImportRules : public TagExchangeTest {
protected:
    TAG_IMPORT_RESULT Csv(const std::string& text, bool firstRowIsHeader = true) {
        TAG_CSV_IMPORT options;
        options.kind = "Tag";
        options.firstRowIsHeader = firstRowIsHeader;
        return TagImportJob(ProjectTags()).ImportCsv(text, options, {});
    }
    static float InitialFloat(const Tag* tag) {
        uint32_t bits = 0;
        for (int k = 3; k >= 0; --k)
            bits = (bits << 8) | tag->initialValue[size_t(k)];
        return std::bit_cast<float>(bits);
    }
    // The rows written as NAME.xlsx under `headers`, and the same workbook as NAME.xls.
    std::array<std::string, 2> Workbooks(const std::string& name,
                                         const std::vector<std::string>& headers,
                                         const std::vector<std::vector<SheetCell>>& rows) {
        const std::string xlsx = m_dir.filePath(QString::fromStdString(name + ".xlsx")).toStdString();
        const std::string xls = m_dir.filePath(QString::fromStdString(name + ".xls")).toStdString();
        WriteSheetXlsx(xlsx, headers, rows);
        CopyXlsxToXls(kHere + "odd_sheets.py", xlsx, xls);
        return {xlsx, xls};
    }
    static std::vector<std::string> TagHeaders() {
        return {g_TagExchangeHeaders, g_TagExchangeHeaders + kTagExchangeColumns};
    }
    QTemporaryDir m_dir;
};

// A float spelled with thirty characters and more keeps its value and its retentive flag.
TEST_F(TagImportRules, ALongSpellingOfAFloatIsTheFloat) {
    const TAG_IMPORT_RESULT result =
        Csv(TagCsvHeaderLine() +
            "PI_LONG,FLOATING_PT_32,,,3.14159265358979323846264338327950288,YES,INTERNAL,\r\n"
            "TENTH_LONG,FLOATING_PT_32,,,0.1000000000000000000000000000001,YES,INTERNAL,\r\n");
    EXPECT_EQ(result.log, "");
    for (const auto& [name, value] :
         {std::pair{"PI_LONG", 3.14159265358979f}, std::pair{"TENTH_LONG", 0.1f}}) {
        const Tag* tag = Find(name);
        ASSERT_NE(tag, nullptr) << name;
        EXPECT_EQ(tag->hasInitialValue, 1) << name;
        EXPECT_EQ(tag->retentive, 1) << name;
        EXPECT_EQ(InitialFloat(tag), value) << name;
    }
}

// A first row said to be the header that is a tag row is read as one, and the log says so;
// a header of other names is still the header.
TEST_F(TagImportRules, AFirstRowThatIsATagRowIsNotLost) {
    TAG_IMPORT_RESULT result = Csv("FIRST,UNSIGNED_INT_16,,,1,NO,INTERNAL,\r\n"
                                   "SECOND,UNSIGNED_INT_16,,,2,NO,INTERNAL,\r\n");
    EXPECT_EQ(result.log, "Notice: row 1 is read as a tag row, not as the header: the cell B1 "
                          "holds the data type UNSIGNED_INT_16.\r\n\r\n");
    EXPECT_EQ(result.rows, 2u);
    EXPECT_NE(Find("FIRST"), nullptr);
    EXPECT_NE(Find("SECOND"), nullptr);
    ProjectTags().clear();
    result = Csv("Name,Type,Address,Chars,Initial,Retentive,Kind,Write\r\n"
                 "THIRD,UNSIGNED_INT_16,,,3,NO,INTERNAL,\r\n");
    EXPECT_EQ(result.log, "");
    EXPECT_EQ(result.rows, 1u);
    EXPECT_EQ(Find("NAME"), nullptr);
    EXPECT_NE(Find("THIRD"), nullptr);
}

// The kinds PLC1 and PLC2 are both taken; a PLC 2 row whose address PLC 2 refuses, or that
// finds no PLC 2 selected, lands on PLC 1 with a line that says so.
TEST_F(TagImportRules, ARowForPlc2ThatLandsOnPlc1IsTold) {
    const std::string csv = TagCsvHeaderLine() + "T_G,UNSIGNED_INT_16,A40001, ,,,PLC1,\r\n"
                                                 "ON_PLC2,UNSIGNED_INT_16,A1,,1,NO,2,\r\n"
                                                 "ON_PLC2_OK,UNSIGNED_INT_16,B1,,1,NO,PLC2,\r\n";
    TAG_IMPORT_RESULT result = Csv(csv);
    EXPECT_EQ(result.log, "Notice: row 3: the address A1 is not one PLC 2 takes; the tag is made "
                          "on PLC 1.\r\n\r\n");
    EXPECT_EQ(Find("T_G")->kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(Find("ON_PLC2")->kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(Find("ON_PLC2_OK")->kind, uint32_t(TAG_KIND_PLC2));
    ProjectTags().clear();
    m_plcs.selected = 1;
    result = Csv(TagCsvHeaderLine() + "ON_PLC2,UNSIGNED_INT_16,A1,,1,NO,PLC2,\r\n");
    EXPECT_EQ(result.log, "Notice: row 2: the address A1 is not one PLC 2 takes (no PLC 2 is "
                          "selected); the tag is made on PLC 1.\r\n\r\n");
    EXPECT_EQ(Find("ON_PLC2")->kind, uint32_t(TAG_KIND_PLC1));
}

// A row without a name is refused naming its row and cell.
TEST_F(TagImportRules, ARowWithoutANameNamesItsCell) {
    const TAG_IMPORT_RESULT result =
        Csv(TagCsvHeaderLine() + ",UNSIGNED_INT_16,,,1,NO,INTERNAL,\r\n");
    EXPECT_EQ(result.log,
              "1  Row 2 is not imported: the cell A2 is empty: Tag Name is Empty.\r\n\r\n\r\n");
    EXPECT_TRUE(ProjectTags().empty());
}

// One byte that is not UTF-8 in a file of UTF-8: the file is read as UTF-8 (the accents of
// the other rows as written), and the row with the byte is refused naming it. A file of
// Windows-1252 whose bytes spell a UTF-8 character as well is read as Windows-1252, and the log
// says so and which line decided, even when it has nothing else to say.
TEST_F(TagImportRules, AStrayByteRefusesItsRowAndKeepsTheFilesEncoding) {
    TAG_IMPORT_RESULT result =
        Csv(TagCsvHeaderLine() + "CAF1,ASCII_STRING,,10,caf\xC3\xA9,NO,INTERNAL,\r\n"
                                 "CAF2,ASCII_STRING,,10,caf\xE9,NO,INTERNAL,\r\n"
                                 "CAF3,ASCII_STRING,,10,d\xC3\xA9j\xC3\xA0,NO,INTERNAL,\r\n");
    const auto high = [](int row, const char* character, const char* shown) {
        return "Notice: row " + std::to_string(row) + ": the character \"" + character +
               "\" shows on the marquee as a blinking \"" + shown +
               "\", and the text blinks from there on.\r\n\r\n";
    };
    EXPECT_EQ(result.log, "The file was read as UTF-8.\r\n\r\n1  Line 3 is not imported: the file "
                          "is read as UTF-8, and the line holds the byte 0xE9, which is not "
                          "UTF-8.\r\n\r\n\r\n" +
                              high(2, "\xE9", "i") + high(4, "\xE9", "i"));
    EXPECT_EQ(Find("CAF1")->initialText, "caf\xE9");
    EXPECT_EQ(Find("CAF2"), nullptr);
    EXPECT_EQ(Find("CAF3")->initialText, "d\xE9j\xE0");
    ProjectTags().clear();
    result = Csv(TagCsvHeaderLine() + "A1,ASCII_STRING,,10,\xC3\xA9,NO,INTERNAL,\r\n"
                                      "A2,ASCII_STRING,,10,\xE9t\xE9,NO,INTERNAL,\r\n");
    EXPECT_EQ(result.log, "The file was read as Windows-1252, though it holds UTF-8 characters "
                          "too: line 3 holds the byte 0xE9, which is not UTF-8. Characters beyond "
                          "ASCII may show otherwise than in the program that wrote the file."
                          "\r\n\r\n" +
                              high(2, "\xC3", "C") + high(3, "\xE9", "i"));
    EXPECT_EQ(Find("A1")->initialText, "\xC3\xA9");
    EXPECT_EQ(Find("A2")->initialText, "\xE9t\xE9");
}

// Only the rows that can land tell how a file was written: "café" in UTF-8 beside a stray byte
// in a row refused anyway (a data type that is none) reads the file as UTF-8; the UTF-8
// characters of a refused row do not make the file UTF-8 and refuse a row of Windows-1252.
TEST_F(TagImportRules, OnlyRowsThatLandTellTheEncoding) {
    TAG_IMPORT_RESULT result =
        Csv(TagCsvHeaderLine() + "ET_1,ASCII_STRING,,10,caf\xC3\xA9,NO,INTERNAL,\r\n"
                                 "ET_2,BOGUS,,10,\xE9,NO,INTERNAL,\r\n"
                                 "ET_3,ASCII_STRING,,10,ok,NO,INTERNAL,\r\n");
    ASSERT_NE(Find("ET_1"), nullptr) << result.log;
    EXPECT_EQ(Find("ET_1")->initialText, "caf\xE9");
    EXPECT_EQ(Find("ET_2"), nullptr);
    EXPECT_NE(Find("ET_3"), nullptr);
    EXPECT_EQ(result.log.rfind("The file was read as UTF-8.", 0), 0u) << result.log;
    ProjectTags().clear();
    result = Csv(TagCsvHeaderLine() + "ET_1,ASCII_STRING,,10,caf\xE9,NO,INTERNAL,\r\n"
                                      "ET_2,BOGUS,,10,\xC3\xA9\xC3\xA8,NO,INTERNAL,\r\n");
    ASSERT_NE(Find("ET_1"), nullptr) << result.log;
    EXPECT_EQ(Find("ET_1")->initialText, "caf\xE9");
    EXPECT_EQ(Find("ET_2"), nullptr);
    EXPECT_EQ(result.log.rfind("The file was read as Windows-1252.", 0), 0u) << result.log;
}

// The export of texts that also spell UTF-8 ("Ã©" in Windows-1252) comes back as written: the
// file is UTF-8 behind its byte-order mark; a file of ASCII alone is as it was.
TEST_F(TagImportRules, TheExportOfTextsThatSpellUtf8ComesBack) {
    EXPECT_EQ(CsvFileBytes("A,B\r\n"), "A,B\r\n");
    EXPECT_EQ(CsvFileBytes("\xC3\xA9\r\n"), "\xEF\xBB\xBF\xC3\x83\xC2\xA9\r\n");
    EXPECT_EQ(
        Csv(CsvFileBytes(TagCsvHeaderLine() + "S,ASCII_STRING,,10,\xC3\xA9,NO,INTERNAL,\r\n")).log,
        "The file was read as UTF-8.\r\n\r\nNotice: row 2: the character \"\xC3\" shows on the "
        "marquee as a blinking \"C\", and the text blinks from there on.\r\n\r\n");
    EXPECT_EQ(Find("S")->initialText, "\xC3\xA9");
}

// .xls formulas whose results the file does not carry (as a writer that never calculates
// stores them) refuse their rows naming the cells, as on the .xlsx road.
TEST_F(TagImportRules, XlsFormulasWithoutResultsAreRefusedByCell) {
    const std::string xls = m_dir.filePath("formulas.xls").toStdString();
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kHere + "odd_sheets.py"), "xlsformulas",
                                    QString::fromStdString(xls)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const std::string log = ImportWorkbook(xls);
    for (const char* cell : {"E2", "F3", "D4", "E5"})
        EXPECT_NE(log.find(std::string("the cell ") + cell +
                           " holds a formula whose result the file does not carry"),
                  std::string::npos)
            << cell << "\n"
            << log;
    EXPECT_TRUE(ProjectTags().empty());
}

} // namespace

namespace {

// A text column takes the text a number cell's format shows, on .xlsx and .xls alike (a string
// tag's initial value, one format a row); a format the import cannot show refuses its row,
// naming the cell and the format. A number column takes the number itself.
TEST_F(TagImportRules, ATextColumnTakesWhatTheFormatShows) {
    const struct {
        std::string format;
        double number;
        std::string shown; // "" : the row is refused naming the cell and the format
    } cases[] = {
        {"0", 2.5, "3"},
        {"0%", 0.5, "50%"},
        {"$#,##0.00", 5, "$5.00"},
        {"#,##0", 1000, "1,000"},
        {"00000", 5, "00005"},
        {"mm/dd/yyyy", 45366, "03/15/2024"},
        {"dd.mm.yyyy", 45366, "15.03.2024"},
        {"hh:mm", 0.3541666666666667, "08:30"},
        {"", 0.1 + 0.2, "0.3"},
        {"0.00", 3.14159, "3.14"},
        {"0.00", 2.676, "2.68"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0\" kg\"", 7, "7 kg"},
        {"#,##0_);(#,##0)", -1234, "(1,234)"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"0.0%", 0.1234, "12.3%"},
        {"d-mmm-yy", 45366, "15-Mar-24"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"# ?/?", 1.25, "1 1/4"},
        // The blanks a format shows at a text's ends are kept: a string holds them.
        {"# ?/?", 0.5, " 1/2"},
        {"0_)", 5, "5 "},
        {"_(0.00 \"\xE2\x82\xAC\"_)", 12.5, " 12.50 \x80 "},
        {"\" \"0", 7, " 7"},
        {"# ?/?", 3, "3    "}, // a whole number: a blank for each character of its fraction
        {"# ?/8", 3, ""},      // of a fixed denominator the sheets leave different blanks
        {"[>100]0;0", 5, "5"},
        {"[>100]\"big\";0", -5, ""}, // the sheets differ on its minus
    };
    std::vector<std::vector<SheetCell>> rows;
    for (size_t k = 0; k < std::size(cases); ++k) {
        SheetCell value{"", cases[k].number, true, SheetCell::PLAIN, cases[k].format};
        rows.push_back({{"S" + std::to_string(k), 0, false, SheetCell::PLAIN},
                        {"ASCII_STRING", 0, false, SheetCell::PLAIN},
                        {},
                        {"20", 0, false, SheetCell::PLAIN},
                        value});
    }
    // The number itself in a number column, whatever its format.
    rows.push_back({{"N_SHOWN", 0, false, SheetCell::PLAIN},
                    {"UNSIGNED_INT_16", 0, false, SheetCell::PLAIN},
                    {},
                    {},
                    {"", 1234, true, SheetCell::PLAIN, "$#,##0.00"}});
    for (const std::string& path : Workbooks("formats", TagHeaders(), rows)) {
        SCOPED_TRACE(path);
        ProjectTags().clear();
        const std::string log = ImportWorkbook(path);
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(cases[k].format);
            const Tag* tag = Find("S" + std::to_string(k));
            const std::string cell = "E" + std::to_string(k + 2);
            if (cases[k].shown.empty()) {
                EXPECT_EQ(tag, nullptr);
                EXPECT_NE(log.find("the cell " + cell + " holds "), std::string::npos) << log;
                EXPECT_NE(log.find("in the number format \"" + cases[k].format + "\""),
                          std::string::npos)
                    << log;
                continue;
            }
            ASSERT_NE(tag, nullptr) << log;
            EXPECT_EQ(tag->initialText, cases[k].shown);
        }
        const Tag* number = Find("N_SHOWN");
        ASSERT_NE(number, nullptr) << log;
        EXPECT_EQ(number->initialValue[0] | (number->initialValue[1] << 8), 1234);
    }
}

// A format's blanks count among a string's characters. A name, an address and a write tag hold
// no blanks at their ends: a cell whose format shows some there is trimmed, as a typed text is
// on every road and as the message import trims a tag name, and its row lands.
TEST_F(TagImportRules, AFormatsBlanksAreKeptInAStringAndTrimmedElsewhere) {
    const auto text = [](const char* t) { return SheetCell{t, 0, false, SheetCell::PLAIN}; };
    const auto number = [](double n, const char* format) {
        return SheetCell{"", n, true, SheetCell::PLAIN, format};
    };
    const std::vector<std::vector<SheetCell>> rows = {
        // 7 characters with the blanks, 5 without: too long for 6.
        {text("TIGHT"), text("ASCII_STRING"), {}, text("6"), number(12.5, "_(0.00_)")},
        {text("ROOMY"), text("ASCII_STRING"), {}, text("8"), number(12.5, "_(0.00_)")},
        {number(5, "\"N\"0_)"), text("ASCII_STRING"), {}, text("8"), text("x")},
        {number(6, "\"N\"0"), text("ASCII_STRING"), {}, text("8"), text("x")},
        {text("ADDR"), text("UNSIGNED_INT_16"), {}, {}, number(7, "0_)"), {}, text("INTERNAL")},
        {text("WRITE"),
         text("UNSIGNED_INT_16"),
         text("[[LEVEL]]+1"),
         {},
         {},
         {},
         text("EXPRESSION"),
         number(1, "\"[[ADDR]]\"_)")},
        {text("LEVEL"), text("UNSIGNED_INT_16"), number(40001, "\"A\"0_)"), {}, {}, {},
         text("PLC1")},
        {text("TYPED"), text("ASCII_STRING"), {}, text("8"), text("  12.50  ")},
    };
    for (const std::string& path : Workbooks("blanks", TagHeaders(), rows)) {
        SCOPED_TRACE(path);
        ProjectTags().clear();
        const std::string log = ImportWorkbook(path);
        EXPECT_EQ(Find("TIGHT"), nullptr);
        EXPECT_NE(log.find("Row 2 is not imported: the cell E2 holds a text of 7 characters"),
                  std::string::npos)
            << log;
        ASSERT_NE(Find("ROOMY"), nullptr) << log;
        EXPECT_EQ(Find("ROOMY")->initialText, " 12.50 ");
        EXPECT_NE(Find("N5"), nullptr) << log;
        EXPECT_NE(Find("N6"), nullptr) << log;
        ASSERT_NE(Find("ADDR"), nullptr) << log;
        EXPECT_EQ(Find("ADDR")->initialValue[0], 7);
        ASSERT_NE(Find("LEVEL"), nullptr) << log;
        EXPECT_EQ(Find("LEVEL")->address, "A40001");
        ASSERT_NE(Find("WRITE"), nullptr) << log;
        EXPECT_EQ(Find("WRITE")->destinationName, "ADDR");
        ASSERT_NE(Find("TYPED"), nullptr) << log;
        EXPECT_EQ(Find("TYPED")->initialText, "12.50");
        EXPECT_EQ(log.find("blanks"), std::string::npos) << log;
    }
    ProjectTags().clear();
    Csv(TagCsvHeaderLine() + "TYPED,ASCII_STRING,,6,  12.50  ,NO,INTERNAL,\r\n");
    ASSERT_NE(Find("TYPED"), nullptr);
    EXPECT_EQ(Find("TYPED")->initialText, "12.50");
}

// A first row said to be the header that is a tag row is read as one on the workbook roads too,
// as on the comma-delimited road, with the same notice; a header row is passed over.
TEST_F(TagImportRules, AWorkbookWhoseFirstRowIsATagRowLosesNoRow) {
    const std::vector<std::string> first = {"FIRST", "UNSIGNED_INT_16", "", "", "1", "NO",
                                            "INTERNAL", ""};
    const std::vector<std::vector<SheetCell>> second = {
        {{"SECOND"}, {"UNSIGNED_INT_16"}, {}, {}, {"2"}, {"NO"}, {"INTERNAL"}, {}}};
    for (const std::string& path : Workbooks("noheader", first, second)) {
        SCOPED_TRACE(path);
        ProjectTags().clear();
        EXPECT_EQ(ImportWorkbook(path), "Notice: row 1 is read as a tag row, not as the header: "
                                        "the cell B1 holds the data type UNSIGNED_INT_16.\r\n\r\n");
        EXPECT_NE(Find("FIRST"), nullptr);
        EXPECT_NE(Find("SECOND"), nullptr);
    }
    const std::string headed = m_dir.filePath("headed.xlsx").toStdString();
    WriteSheetXlsx(
        headed,
        std::vector<std::string>(g_TagExchangeHeaders, g_TagExchangeHeaders + kTagExchangeColumns),
        second);
    ProjectTags().clear();
    EXPECT_EQ(ImportWorkbook(headed), "");
    EXPECT_EQ(ProjectTags().size(), 1u);
    EXPECT_NE(Find("SECOND"), nullptr);
}

// A row of a PLC, PLC 2 or expression kind whose address or expression is empty makes an
// internal tag, and the log says so naming the empty cell, on both roads; an internal row, or a
// row that names no kind, is internal as it says.
TEST_F(TagImportRules, AnEmptyAddressThatMakesATagInternalIsTold) {
    const std::vector<std::vector<std::string>> rows = {
        {"X_EMPTY", "UNSIGNED_INT_16", "", "", "", "", "EXPRESSION", ""},
        {"P_EMPTY", "UNSIGNED_INT_16", "", "", "", "", "PLC", ""},
        {"P2_EMPTY", "UNSIGNED_INT_16", "", "", "", "", "PLC2", ""},
        {"X_OK", "UNSIGNED_INT_16", "[[P_OK]]+1", "", "", "", "EXPRESSION", ""},
        {"P_OK", "UNSIGNED_INT_16", "A1", "", "", "", "PLC", ""},
        {"I_EMPTY", "UNSIGNED_INT_16", "", "", "", "", "INTERNAL", ""},
        {"N_EMPTY", "UNSIGNED_INT_16", "", "", "", "", "", ""},
    };
    const std::string expected =
        "Notice: row 2: the cell C2 is empty, but the kind EXPRESSION takes an expression there: "
        "the tag was made an internal tag.\r\n\r\n"
        "Notice: row 3: the cell C3 is empty, but the kind PLC takes an address there: the tag "
        "was made an internal tag.\r\n\r\n"
        "Notice: row 4: the cell C4 is empty, but the kind PLC2 takes an address there: the tag "
        "was made an internal tag.\r\n\r\n";
    std::string csv = TagCsvHeaderLine();
    std::vector<std::vector<SheetCell>> cells;
    for (const auto& row : rows) {
        cells.emplace_back();
        for (size_t c = 0; c < row.size(); ++c) {
            csv += (c ? "," : "") + row[c];
            cells.back().push_back({row[c]});
        }
        csv += "\r\n";
    }
    EXPECT_EQ(Csv(csv).log, expected);
    for (const char* name : {"X_EMPTY", "P_EMPTY", "P2_EMPTY", "I_EMPTY", "N_EMPTY"})
        EXPECT_EQ(Find(name)->kind, uint32_t(TAG_KIND_INTERNAL)) << name;
    EXPECT_EQ(Find("P_OK")->kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(Find("X_OK")->kind, uint32_t(TAG_KIND_EXPRESSION));
    const std::string xlsx = m_dir.filePath("internal.xlsx").toStdString();
    WriteSheetXlsx(
        xlsx,
        std::vector<std::string>(g_TagExchangeHeaders, g_TagExchangeHeaders + kTagExchangeColumns),
        cells);
    ProjectTags().clear();
    EXPECT_EQ(ImportWorkbook(xlsx), expected);
}

// A character the marquee shows otherwise is told on both roads, by the one rule.
TEST_F(TagImportRules, ACharacterTheMarqueeShowsOtherwiseIsToldOnBothRoads) {
    const std::string notice = "Notice: row 2: the character \"\xE9\" shows on the marquee as a "
                               "blinking \"i\", and the text blinks from there on.\r\n\r\n";
    EXPECT_EQ(Csv(TagCsvHeaderLine() + "CAFE,ASCII_STRING,,10,caf\xE9,NO,INTERNAL,\r\n").log,
              "The file was read as Windows-1252.\r\n\r\n" + notice);
    const std::string xlsx = m_dir.filePath("high.xlsx").toStdString();
    WriteSheetXlsx(
        xlsx,
        std::vector<std::string>(g_TagExchangeHeaders, g_TagExchangeHeaders + kTagExchangeColumns),
        {{{"CAFE"}, {"ASCII_STRING"}, {}, {"10"}, {"caf\xC3\xA9"}, {"NO"}, {"INTERNAL"}, {}}});
    ProjectTags().clear();
    EXPECT_EQ(ImportWorkbook(xlsx), notice);
}

} // namespace
