// The column table of the tag import, walked column by column: every form of cell (the bounds
// and one past them, fractions, texts around numbers, numbers as spreadsheets write them,
// booleans, errors, dates, NULs, texts one longer than allowed) in every column, on the
// comma-delimited road and in .xlsx and .xls workbooks, either lands exactly as written or
// refuses its row with a line that names the cell. A column added to the table is walked too.
#include "TagExchangeFixture.h"
#include "CsvText.h"
#include "ImportColumnForms.h"
#include "TagExchange.h"
#include "TagImportJob.h"
#include "Vocabulary.h"
#include "Workbook.h"

#include <QTemporaryDir>

#include <functional>

#include <map>
#include <string>
#include <vector>

namespace {

const std::string kHere = EXCHANGE_TEST_DIR;

// One row of the walk: a form in one column of a tag row.
struct WalkRow {
    std::string what;            // column, data type and form, for the failure messages
    size_t column = 0;           // the field (from 0)
    ROW_VALUES values;
    ColumnForm form;
    std::vector<std::string> fields; // the row's texts, the form's cell among them
};

class ImportColumnsTest : public TagExchangeTest {
protected:
    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // The rows that put every form into every column the import reads for a tag row. The name,
    // the data type and the write tag say which tag the row makes and of what: they are walked
    // with the forms that keep them so (IdentityForms), the write tag on an expression row.
    using FormsOf = std::function<std::vector<ColumnForm>(const IMPORT_COLUMN&, const ROW_VALUES&)>;
    static std::vector<WalkRow> Rows(const FormsOf& formsOf = FormsOfColumn) {
        std::vector<WalkRow> rows;
        const std::vector<IMPORT_COLUMN>& table = TagImportColumns();
        const auto add = [&](size_t column, uint32_t type, const std::vector<std::string>& base,
                             const std::vector<ColumnForm>& forms) {
            ROW_VALUES values;
            values.dataType = int(type);
            values.longestString = 10;
            for (const ColumnForm& form : forms) {
                WalkRow row;
                row.column = column;
                row.values = values;
                row.form = form;
                row.what = table[column].header + " / " + g_TagDataTypeNames[2 * type] + " / " +
                           form.name;
                row.fields = base;
                row.fields[0] = "C" + std::to_string(rows.size());
                row.fields.resize(kTagExchangeColumns);
                row.fields[column] = form.csv;
                rows.push_back(row);
            }
        };
        const auto internal = [](uint32_t type, const std::string& initial) {
            return std::vector<std::string>{"", g_TagDataTypeNames[2 * type], "",
                                            type == ASCII_STRING ? "10" : "", initial, "YES",
                                            "INTERNAL", ""};
        };
        const auto forms = [&](size_t column, uint32_t type) {
            ROW_VALUES values;
            values.dataType = int(type);
            values.longestString = 10;
            return formsOf(table[column], values);
        };
        for (size_t column = 0; column < table.size(); ++column) {
            if (column == TAGX_COLUMN_NAME) {
                add(column, UNSIGNED_INT_16, internal(UNSIGNED_INT_16, "1"),
                    IdentityForms(table[column], "NAMED",
                                  std::string(kMaxTagNameLength, 'L'), true));
            } else if (column == TAGX_COLUMN_DATA_TYPE) {
                add(column, UNSIGNED_INT_16, internal(UNSIGNED_INT_16, "1"),
                    IdentityForms(table[column], "UNSIGNED_INT_16"));
            } else if (column == TAGX_COLUMN_WRITE_TAG) {
                const std::vector<std::string> expression{
                    "", "UNSIGNED_INT_16", "1 + 2", "", "", "", "EXPRESSION", ""};
                add(column, UNSIGNED_INT_16, expression, IdentityForms(table[column], ""));
            } else if (table[column].takes == COLUMN_TAKES::VALUE) {
                for (uint32_t type = DISCRETE; type <= FLOATING_PT_32; ++type)
                    add(column, type, internal(type, ""), forms(column, type));
                add(column, ASCII_STRING, internal(ASCII_STRING, ""), forms(column, ASCII_STRING));
            } else if (table[column].takes == COLUMN_TAKES::CHARACTER_COUNT) {
                add(column, ASCII_STRING, internal(ASCII_STRING, ""), forms(column, ASCII_STRING));
            } else {
                add(column, UNSIGNED_INT_16, internal(UNSIGNED_INT_16, "1"),
                    forms(column, UNSIGNED_INT_16));
            }
        }
        return rows;
    }

    // Holds, for each row read on a road, that its cell landed as written or that its row was
    // refused with a line naming the cell.
    void Check(const std::vector<WalkRow>& rows, const std::string& log, const char* road,
               bool (*onRoad)(const ColumnForm&)) {
        const TagIndexMap byIndex = TagDatabaseByIndex(ProjectTags());
        for (size_t i = 0; i < rows.size(); ++i) {
            const WalkRow& row = rows[i];
            if (!onRoad(row.form))
                continue;
            SCOPED_TRACE(std::string(road) + ": " + row.what);
            const long sheetRow = long(i) + 2;
            const std::string cell = SheetCellName(sheetRow, long(row.column) + 1);
            // The row's name is its own, but where the form stands in the name column.
            const Tag* tag = Find(row.column == TAGX_COLUMN_NAME && row.form.lands
                                      ? row.form.value
                                      : row.column == TAGX_COLUMN_NAME ? std::string()
                                                                       : row.fields[0]);
            const std::string line = column_forms::LogLineStartingWith(
                log, "Row " + std::to_string(sheetRow) + " is not imported: ");
            if (!row.form.lands) {
                EXPECT_EQ(tag, nullptr);
                EXPECT_NE(line.find("the cell " + cell + " "), std::string::npos) << line;
                continue;
            }
            ASSERT_NE(tag, nullptr) << line;
            const std::string landed = TagExchangeCells(*tag, false, byIndex)[row.column];
            EXPECT_TRUE(LandedAsWritten(TagImportColumns()[row.column], row.values, landed,
                                        row.form.value))
                << "landed as \"" << landed << "\", written \"" << row.form.value << "\"";
            const std::string notice =
                "Notice: row " + std::to_string(sheetRow) + ": the cell " + cell + " holds ";
            EXPECT_EQ(log.find(notice) != std::string::npos, row.form.notice) << log;
        }
    }

    std::string ImportCsv(const std::string& text) {
        ResetTagServiceGlobals();
        TAG_CSV_IMPORT options;
        options.kind = "Tag";
        return TagImportJob(ProjectTags()).ImportCsv(text, options, {}).log;
    }

    std::string ImportWorkbookAfresh(const std::string& path) {
        ResetTagServiceGlobals();
        return ImportWorkbook(path);
    }

    // Every row on every road: the comma-delimited file, and .xlsx and .xls workbooks.
    void Walk(const std::vector<WalkRow>& rows) {
        // The comma-delimited road: each form as its text.
        std::string csv = TagCsvHeaderLine();
        for (const WalkRow& row : rows) {
            for (size_t f = 0; f < row.fields.size(); ++f) {
                // A text with a comma in the quoted form, as a spreadsheet program writes it.
                const std::string& field = row.fields[f];
                csv += (f ? "," : "") +
                       (field.find(',') != std::string::npos ? QuoteCsvField(field) : field);
            }
            csv += "\r\n";
        }
        std::string log = ImportCsv(csv);
        Check(rows, log, "comma-delimited", [](const ColumnForm& f) { return f.onCsv; });

        // The workbook roads: numbers, booleans, dates and errors as cells of their kind.
        std::vector<std::vector<SheetCell>> cells;
        for (const WalkRow& row : rows) {
            std::vector<SheetCell> cellRow;
            for (const std::string& field : row.fields)
                cellRow.push_back(column_forms::Text(field));
            cellRow[row.column] = row.form.cell;
            cells.push_back(cellRow);
        }
        const std::string xlsx = Path("columns.xlsx");
        const std::string xls = Path("columns.xls");
        WriteSheetXlsx(xlsx,
                       std::vector<std::string>(g_TagExchangeHeaders,
                                                g_TagExchangeHeaders + kTagExchangeColumns),
                       cells);
        MakeSheetErrors(kHere + "odd_sheets.py", xlsx, cells);
        CopyXlsxToXls(kHere + "odd_sheets.py", xlsx, xls);
        log = ImportWorkbookAfresh(xlsx);
        Check(rows, log, ".xlsx", [](const ColumnForm&) { return true; });
        log = ImportWorkbookAfresh(xls);
        Check(rows, log, ".xls", [](const ColumnForm& f) { return f.onXls; });
    }

    QTemporaryDir m_dir;
};

TEST_F(ImportColumnsTest, EveryFormInEveryColumnLandsAsWrittenOrRefusesItsRowByCell) {
    const std::vector<WalkRow> rows = Rows();
    // Every column the table reads for a tag row is walked, each with its refusals.
    std::map<size_t, int> refusedIn;
    for (const WalkRow& row : rows)
        refusedIn[row.column] += row.form.lands ? 0 : 1;
    EXPECT_EQ(refusedIn.size(), size_t(kTagExchangeColumns));
    for (const auto& [column, refusals] : refusedIn)
        EXPECT_GE(refusals, 3) << column;
    Walk(rows);
}

// Cells drawn at random from what each column takes (numbers over the whole range and past it,
// in the spellings spreadsheets take and as number cells, fractions, long spellings, texts of
// every length up to one past the bound): on every road each lands as the sheet shows it (a
// number column: as the number the sheet computes with), or its row is refused naming it.
TEST_F(ImportColumnsTest, GeneratedCellsLandAsTheSheetShowsThemOrRefuseTheirRowByCell) {
    const uint64_t seed = generated::Seed(9303);
    size_t cases = 0;
    for (uint64_t run = 0; run < 3; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed + run) + " (LUMICADE_TEST_SEED)");
        generated::Values values(seed + run);
        const std::vector<WalkRow> rows =
            Rows([&values](const IMPORT_COLUMN& column, const ROW_VALUES& taken) {
                return column_forms::GeneratedForms(column, taken, values, 12);
            });
        Walk(rows);
        for (const WalkRow& row : rows)
            cases += 1 + (row.form.onCsv ? 1 : 0) + (row.form.onXls ? 1 : 0);
    }
    std::printf("tag cells: %zu generated cases\n", cases);
}

// Every row not kept and every cell not taken has its line: an expression longer than the
// marquee takes, a string's initial value longer than its characters (a new tag and one whose
// address the row updates). A row that updates a PLC tag counts among the tags kept.
TEST_F(ImportColumnsTest, RowsNotKeptAreTold) {
    Add(TAG_KIND_PLC1, 1, "PUMP", UNSIGNED_INT_16, "A1");
    Add(TAG_KIND_INTERNAL, 2, "LABEL", ASCII_STRING)->charCount = 4;
    std::string sum = "[[PUMP]]";
    for (int k = 1; k < 41; ++k)
        sum += " + [[PUMP]]";
    const std::string csv = TagCsvHeaderLine() +
                            "\"PUMP\",UNSIGNED_INT_16,A7, ,,,PLC,\r\n"
                            "\"LONGSUM\",UNSIGNED_INT_16," + sum + ", ,,,EXPRESSION,\r\n"
                            "\"S_LONG\",ASCII_STRING,,4,ABCDE,YES,INTERNAL,\r\n"
                            "\"LABEL\",ASCII_STRING,,40,ABCDE,YES,INTERNAL,\r\n"
                            "\"S_FITS\",ASCII_STRING,,4,ABCD,YES,INTERNAL,\r\n"
                            "\"TWICE\",UNSIGNED_INT_16,[[PUMP]] * 2, ,5,YES,EXPRESSION,\r\n"
                            "\"COUNT\",UNSIGNED_INT_16,,12,,,INTERNAL,\r\n"
                            "\"KEPT\",UNSIGNED_INT_16,, ,,YES,INTERNAL,\r\n";
    TAG_CSV_IMPORT options;
    options.kind = "Tag";
    options.sameNameAndType = true;
    const TAG_IMPORT_RESULT result = TagImportJob(ProjectTags()).ImportCsv(csv, options, {});
    const std::string longer = " holds a text of 5 characters, but the column takes texts of up "
                               "to 4 characters.\r\n\r\n\r\n";
    EXPECT_EQ(result.log,
              "1  Row 4 is not imported: the cell E4" + longer +
                  "2  Row 5 is not imported: the cell E5" + longer +
                  "3  Tag with TagName LONGSUM and expression " + sum +
                  "  -- Error E08: Unable to evaluate expression.\r\nReason: Expression is too "
                  "long\r\n"
                  // Cells a tag of the row's kind does not take are left out, with a notice.
                  "Notice: row 7: the cell E7 holds 5, which a tag of this kind does not take; "
                  "it is left out.\r\n\r\n"
                  "Notice: row 7: the cell F7 holds YES, which a tag of this kind does not take; "
                  "it is left out.\r\n\r\n"
                  "Notice: row 8: the cell D8 holds 12, which a tag of this kind does not take; "
                  "it is left out.\r\n\r\n"
                  "Notice: row 9: the cell F9 holds YES, which is left out: the row gives no "
                  "initial value to keep.\r\n\r\n");
    EXPECT_EQ(result.rows, 8u);
    EXPECT_EQ(result.kept, 5u); // PUMP updated, S_FITS, TWICE, COUNT and KEPT added
    EXPECT_EQ(Find("PUMP")->address, "A7");
    EXPECT_EQ(Find("LABEL")->initialText, "");
    EXPECT_EQ(Find("S_LONG"), nullptr);
    EXPECT_EQ(Find("LONGSUM"), nullptr);
    ASSERT_NE(Find("S_FITS"), nullptr);
    EXPECT_EQ(Find("S_FITS")->initialText, "ABCD");
}

// The comma-delimited road names rows as a spreadsheet numbers them: a row whose quoted cell
// holds a line break is one row, however many lines of the file it takes.
TEST_F(ImportColumnsTest, RowsAfterACellWithALineBreakKeepTheirNumbers) {
    const std::string csv = TagCsvHeaderLine() +
                            "\"A_1\",ASCII_STRING,,10,\"AB\r\nCD\",NO,INTERNAL,\r\n"
                            "\"A_2\",UNSIGNED_INT_16,, ,70000,NO,INTERNAL,\r\n";
    const std::string log = ImportCsv(csv);
    EXPECT_EQ(log, "1  Row 3 is not imported: the cell E3 holds 70000, but the column takes whole "
                   "numbers from 0 to 65535.\r\n\r\n\r\n");
    ASSERT_NE(Find("A_1"), nullptr);
    EXPECT_EQ(Find("A_1")->initialText, "AB\r\nCD");
}

} // namespace
