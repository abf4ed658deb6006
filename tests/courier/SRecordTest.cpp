// Driver and firmware files: S-record parsing with every check.
#include "SRecord.h"

#include <gtest/gtest.h>

using courier::ParseSRecords;
using courier::SRecordImage;

namespace {

// A record line with a correct count and checksum.
std::string Record(char type, uint32_t address, int addrBytes, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> b;
    b.push_back(uint8_t(addrBytes + data.size() + 1));
    for (int i = addrBytes - 1; i >= 0; --i)
        b.push_back(uint8_t(address >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t x : b)
        sum += x;
    b.push_back(uint8_t(~sum));
    std::string line = std::string("S") + type;
    char hex[3];
    for (uint8_t x : b) {
        snprintf(hex, sizeof hex, "%02X", x);
        line += hex;
    }
    return line + "\r\n";
}

} // namespace

TEST(SRecord, DataRecordsOfEveryAddressSize)
{
    struct Case {
        char type;
        int addrBytes;
        uint32_t address;
    } cases[] = {{'1', 2, 0x1000}, {'2', 3, 0x123456}, {'3', 4, 0x89ABCDEF}};
    for (const Case& c : cases) {
        const std::string text = Record('0', 0, 2, {'h', 'd', 'r'}) +
                                 Record(c.type, c.address, c.addrBytes, {1, 2, 3}) +
                                 Record(c.type, c.address + 3, c.addrBytes, {4, 5}) +
                                 Record(c.type, c.address + 0x100, c.addrBytes, {9}) +
                                 Record(char('0' + 10 - c.addrBytes + 1), 0x400, c.addrBytes, {});
        SRecordImage image;
        std::string error;
        ASSERT_TRUE(ParseSRecords(text, image, error)) << c.type << ": " << error;
        ASSERT_EQ(image.blocks.size(), 2u) << c.type;
        EXPECT_EQ(image.blocks[0].address, c.address);
        EXPECT_EQ(image.blocks[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(image.blocks[1].address, c.address + 0x100);
        EXPECT_EQ(image.dataBytes, 6u);
        EXPECT_EQ(image.entry, 0x400u);
    }
}

TEST(SRecord, LowerCaseHexAndBlankLinesAreTaken)
{
    std::string line = Record('1', 0xABCD, 2, {0xEF});
    for (char& ch : line)
        ch = char(tolower(ch));
    SRecordImage image;
    std::string error;
    ASSERT_TRUE(ParseSRecords("\n" + line + "\n\n", image, error)) << error;
    EXPECT_EQ(image.blocks.at(0).address, 0xABCDu);
}

TEST(SRecord, DamagedFilesAreRefused)
{
    const std::string good = Record('1', 0x10, 2, {1, 2, 3});
    std::string badChecksum = good;
    badChecksum[badChecksum.size() - 3] = badChecksum[badChecksum.size() - 3] == '0' ? '1' : '0';
    std::string badHex = good;
    badHex[6] = 'G';
    std::string countTooBig = good;
    countTooBig[3] = '9';  // count 0x09 but fewer bytes follow
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"bad checksum", badChecksum},
        {"bad hex digit", badHex},
        {"short line", "S1031\r\n"},
        {"count larger than the line", countTooBig},
        {"count shorter than the address", "S1010000FE\r\n"},
        {"unknown type", Record('4', 0x10, 2, {1})},
        {"not a record", "hello\r\n" + good},
        {"odd digits", good.substr(0, good.size() - 3) + "\r\n"},
        {"no data records", Record('0', 0, 2, {'x'}) + Record('9', 0, 2, {})},
        {"line too long", "S1" + std::string(300, '0') + "\r\n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SRecordImage image;
        std::string error;
        EXPECT_FALSE(ParseSRecords(c.text, image, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}
