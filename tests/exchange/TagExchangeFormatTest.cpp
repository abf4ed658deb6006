// The tag exchange table: golden comma-delimited lines, the line splitter, cell texts of a
// range, the kind and initial-value readers.
#include "Workbook.h"
#include "ExpressionText.h"
#include "TagExchange.h"
#include "TagExchangeFixture.h"
#include "ValueTypes.h"
#include "Vocabulary.h"
#include "Text8.h"

#include <QCryptographicHash>

namespace {

using Fields = std::vector<std::string>;

TEST_F(TagExchangeTest, GoldenCsvLines) {
    Tag* level = Add(TAG_KIND_PLC1, 1, "TANK_LEVEL", SIGNED_INT_16, "N7:0");
    Tag* banner = Add(TAG_KIND_INTERNAL, 2, "BANNER", ASCII_STRING);
    banner->charCount = 20;
    banner->initialText = "HELLO";
    banner->hasInitialValue = 1;
    banner->retentive = 1;
    Tag* speed = Add(TAG_KIND_PLC2, 3, "SPEED", FLOATING_PT_32, "B1,2");
    ValueTypeUtilities(FLOATING_PT_32).TextToImage("1.5", speed->initialValue.data());
    speed->hasInitialValue = 1;
    Tag* quoted = Add(TAG_KIND_INTERNAL, 4, "SAY \"HI\"", DISCRETE);
    Tag* inches = Add(TAG_KIND_INTERNAL, 7, "INCHES", ASCII_STRING);
    inches->charCount = 4;
    inches->initialText = "12\"";
    inches->hasInitialValue = 1;
    Tag* sum = Add(TAG_KIND_EXPRESSION, 5, "SUM", UNSIGNED_INT_16);
    std::string error;
    ASSERT_EQ(ParseExpressionText(sum->tokens, "([[TANK_LEVEL]] + 2) * 3", error), 0) << error;
    sum->tokens[1].value = 1;
    sum->noDestination = 0;
    sum->destinationIndex = 2;
    Tag* orphan = Add(TAG_KIND_EXPRESSION, 6, "ORPHAN", UNSIGNED_INT_16);
    ASSERT_EQ(ParseExpressionText(orphan->tokens, "[[TANK_LEVEL]] + 1", error), 0) << error;
    orphan->noDestination = 0;
    orphan->destinationIndex = 99; // deleted

    EXPECT_EQ(TagCsvHeaderLine(), "TAG NAME,TAG DATATYPE,ADDRESS/EXP,# OF CHARACTERS,"
                                  "INITIAL VALUE,RETENTIVE FLAG,PLC /INT/EXP,WRITE TAG\r\n");
    const struct {
        Tag* tag;
        const char* line;
    } cases[] = {
        {level, "\"TANK_LEVEL\",SIGNED_INT_16,N7:0, ,,,PLC,\r\n"},
        {banner, "\"BANNER\",ASCII_STRING,,20,HELLO,YES,INTERNAL,\r\n"},
        // An address with a comma is quoted, so it reads back whole.
        {speed, "\"SPEED\",FLOATING_PT_32,\"B1,2\", ,1.500000,NO,PLC2,\r\n"},
        {quoted, "\"SAY \"\"HI\"\"\",DISCRETE,, ,,,INTERNAL,\r\n"},
        // A quote alone is reason enough to quote a field.
        {inches, "\"INCHES\",ASCII_STRING,,4,\"12\"\"\",NO,INTERNAL,\r\n"},
        {sum, "\"SUM\",UNSIGNED_INT_16,([[TANK_LEVEL]]+2)*3, ,,,EXPRESSION,[[BANNER]]\r\n"},
        {orphan, "\"ORPHAN\",UNSIGNED_INT_16,[[TANK_LEVEL]]+1, ,,,EXPRESSION,\r\n"},
    };
    for (const auto& c : cases) {
        std::string line;
        AppendTagCsvLine(*c.tag, TagDatabaseByIndex(ProjectTags()), &line);
        EXPECT_EQ(line, c.line) << c.tag->name;
        // Every line reads back to its cells (the empty last cell is not returned).
        Fields fields;
        ParseCsvFields(line.substr(0, line.size() - 2), fields);
        auto cells = TagExchangeCells(*c.tag, true, TagDatabaseByIndex(ProjectTags()));
        Fields expected(cells.begin(), cells.end());
        while (!expected.empty() && expected.back().empty())
            expected.pop_back();
        EXPECT_EQ(fields, expected) << c.tag->name;
    }
    // The workbook form leaves the character count of a non-string tag empty.
    EXPECT_EQ(TagExchangeCells(*level, false, TagDatabaseByIndex(ProjectTags()))[3], "");
}

// A full-size database (30,000 tags of the kinds above, in turn) exported as the export job
// writes it gives the bytes the writer gave before its lines were appended in place.
TEST_F(TagExchangeTest, AFullSizeCsvExportKeepsItsBytes) {
    std::string error;
    for (uint32_t i = 1; i <= 30000; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 6) {
        case 0:
            Add(TAG_KIND_PLC1, i, "LEVEL_" + n, SIGNED_INT_16, "N7:" + n);
            break;
        case 1: {
            Tag* banner = Add(TAG_KIND_INTERNAL, i, "BANNER_" + n, ASCII_STRING);
            banner->charCount = 20;
            banner->initialText = "HELLO, \"" + n + "\"";
            banner->hasInitialValue = 1;
            banner->retentive = i % 4 == 1;
            break;
        }
        case 2: {
            Tag* speed = Add(TAG_KIND_PLC2, i, "SPEED_" + n, FLOATING_PT_32, "B1," + n);
            ValueTypeUtilities(FLOATING_PT_32).TextToImage(n + ".25", speed->initialValue.data());
            speed->hasInitialValue = 1;
            break;
        }
        case 3:
            Add(TAG_KIND_INTERNAL, i, "SAY \"" + n + "\"", DISCRETE);
            break;
        default: {
            Tag* sum = Add(TAG_KIND_EXPRESSION, i, "SUM_" + n, UNSIGNED_INT_16);
            ASSERT_EQ(ParseExpressionText(sum->tokens, "([[LEVEL_6]] + 2) * " + n, error), 0)
                << error;
            sum->tokens[1].value = 6;
            sum->noDestination = 0;
            sum->destinationIndex = i % 12 == 4 ? i - 3 : 40000; // a tag, or one deleted
            break;
        }
        }
    }
    const TagIndexMap byIndex = TagDatabaseByIndex(ProjectTags());
    std::string file = TagCsvHeaderLine();
    for (const auto& tag : ProjectTags())
        AppendTagCsvLine(*tag, byIndex, &file);
    EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(file), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString(),
              "28a9aae06a5906d90e72f7ad4991901dee9591e197079075cdbf463080e95b97");
}

TEST_F(TagExchangeTest, SplitsCsvLines) {
    const struct {
        const char* line;
        Fields fields;
    } cases[] = {
        {"", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},
        {"a,,", {"a", ""}},
        {",", {""}},
        {" a , b", {" a ", " b"}},
        {"\"x, \"\"y\"\"\",z", {"x, \"y\"", "z"}},
        {"pre\"q\",z", {"pre\"q\"", "z"}},    // a quote after other text stands as it is
        {"  \"q, r\",z", {"q, r", "z"}},        // blanks before a quoted field are dropped
        {"\"open, never closed", {"open, never closed"}},
        {"\"a\"", {"a"}},
        {"\"\",b", {"", "b"}},
    };
    for (const auto& c : cases) {
        Fields fields{"kept"};
        EXPECT_EQ(SplitCsvLine(c.line, fields), c.fields.size() + 1) << c.line;
        Fields expected{"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expected) << c.line;
    }
}

// A quoted field doubles every quote wherever it stands and reads back as the same text.
TEST_F(TagExchangeTest, QuotedFieldsReadBackWhole) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"plain", "\"plain\""},
        {"\"", "\"\"\"\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"\"lead", "\"\"\"lead\""},
        {"trail\"", "\"trail\"\"\""},
        {"a\"b\"\"c, d", "\"a\"\"b\"\"\"\"c, d\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteCsvField(c.text), c.quoted) << c.text;
        Fields fields;
        SplitCsvLine(std::string(c.quoted) + ",next", fields);
        EXPECT_EQ(fields, (Fields{c.text, "next"})) << c.text;
    }
    EXPECT_EQ(QuoteCsvField(""), "");
}

// Both names of every data type read back as that type in any case, NOTHING as none, and a
// name of another length or spelling as none.
TEST_F(TagExchangeTest, EveryDataTypeNameReadsBackAsItsType) {
    for (int type = 0; type < kTagDataTypeCount; ++type)
        for (int form = 0; form < 2; ++form) {
            const std::string name = g_TagDataTypeNames[2 * type + form];
            std::string lower = name;
            for (char& c : lower)
                c = ToLower8(c);
            const int expected = type == NOTHING ? -1 : type;
            EXPECT_EQ(TagDataTypeFromName(name), expected) << name;
            EXPECT_EQ(TagDataTypeFromName(ToUpper8(name)), expected) << name;
            EXPECT_EQ(TagDataTypeFromName(lower), expected) << name;
            EXPECT_EQ(TagDataTypeFromName(name + " "), -1) << name;
            EXPECT_EQ(TagDataTypeFromName(name.substr(1)), -1) << name;
        }
    EXPECT_EQ(TagDataTypeFromName(""), -1);
}

TEST_F(TagExchangeTest, CellTextsOfARange) {
    SheetArray cells(3, 28, 1);
    cells.At(1, 1).type = SHEET_NUMBER;
    cells.At(1, 1).number = 1.5;
    cells.At(1, 2).type = SHEET_NUMBER;
    cells.At(1, 2).number = 12.4;
    cells.PutString(1, 3, "  padded  ");
    cells.At(1, 4).type = SHEET_DATE;
    cells.At(1, 4).number = 45000;
    cells.At(1, 5).type = SHEET_BOOL;
    cells.At(1, 5).number = 1;
    cells.At(1, 6).type = SHEET_NUMBER;
    cells.At(1, 6).number = -3;
    const struct {
        long row, column;
        bool nameIfEmpty;
        const char* text;
    } cases[] = {
        {1, 1, false, "1.5"}, {1, 2, false, "12.4"}, {1, 3, false, "padded"},
        {1, 4, false, ""},    {1, 5, false, "TRUE"},   {1, 6, false, "-3"},
        {3, 28, true, "AB3"}, {1, 4, true, "D1"},  {3, 26, false, ""},
        {9, 9, false, ""}, // outside the array: empty, no crash
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetArrayCellText(cells, c.row, c.column, c.nameIfEmpty), c.text)
            << c.row << "," << c.column;
}

TEST_F(TagExchangeTest, KindsAndInitialValues) {
    const struct {
        const char* text;
        uint32_t kind;
    } kinds[] = {{"1", 1}, {"plc", 1}, {"2", 2}, {"plc2", 2}, {" PLC2", 1}, {"internal", 3},
                 {"Expression", 4}, {"", 1}, {"PLC3", 1}};
    for (const auto& k : kinds)
        EXPECT_EQ(TagKindFromText(k.text), k.kind) << k.text;

    const struct {
        uint8_t type;
        const char* value;
        const char* retentive;
        bool has;
        bool isRetentive;
        const char* shown; // the value as exported
    } values[] = {
        {UNSIGNED_INT_16, " 12 ", "yes", true, true, "12"},
        {UNSIGNED_INT_16, "12", "Y", true, false, "12"},
        {UNSIGNED_INT_16, "12", "YESS", true, false, "12"},
        {UNSIGNED_INT_16, "12", "NO", true, false, "12"},
        {UNSIGNED_INT_16, "70000", "YES", false, false, ""}, // out of range: ignored
        {UNSIGNED_INT_16, "", "YES", false, false, ""},      // retentive without a value
        {SIGNED_INT_8, "-5", "", true, false, "-5"},
        {ASCII_STRING, "HELLO", "YES", true, true, "HELLO"},
        {ASCII_STRING, "LONGER THAN TEN", "YES", false, false, ""},
        {ASCII_STRING, "", "YES", true, true, ""}, // an empty string is a value
        {ASCII_STRING, "", "", false, false, ""},
    };
    for (const auto& v : values) {
        Tag tag;
        tag.dataType = v.type;
        tag.charCount = 10;
        tag.hasInitialValue = 1;
        tag.retentive = 1;
        SetTagInitialValueFromText(tag, v.value, v.retentive);
        EXPECT_EQ(tag.hasInitialValue != 0, v.has) << v.value << "/" << v.retentive;
        EXPECT_EQ(tag.retentive != 0, v.isRetentive) << v.value << "/" << v.retentive;
        if (v.has) {
            EXPECT_EQ(TagExchangeCells(tag, true, TagDatabaseByIndex(ProjectTags()))[4], v.shown) << v.value;
        }
    }
    EXPECT_EQ(TagDataTypeFromName("signed 16 bit"), SIGNED_INT_16);
    EXPECT_EQ(TagDataTypeFromName("SIGNED_INT_16"), SIGNED_INT_16);
    EXPECT_EQ(TagDataTypeFromName("NOTHING"), -1);
    EXPECT_EQ(TagDataTypeFromName("String"), ASCII_STRING);
}

} // namespace
