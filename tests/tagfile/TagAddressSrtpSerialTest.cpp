#include "TagFileFixture.h"
#include "TagAddressCheck.h"

// Tag addresses of a project checked and rebuilt through the program's PLC host with the real
// SRTP, S7-200, Remote I/O and Memobus plug-ins.

namespace {

// A Cypress attributes file that lists PLC 2 only.
Bytes CypressAtr()
{
    Bytes b = {20, 10, 0};
    b.resize(32, 0);
    b.insert(b.end(), {13, 0, 30, 0, 1, 2, 10, 0, 0, 2, 0x47, 0x45, 0});
    return b;
}

class TagAddressSrtpSerialTest : public RealPlcTest {};

TEST_F(TagAddressSrtpSerialTest, SrtpChecksThePlcListOfTheProjectsAttributesFile)
{
    ASSERT_TRUE(Select(20, 10));
    WriteBytes(Path(PFK_ATR), CypressAtr());
    std::string address = "2-%r5";
    Bytes bytes;
    uint32_t io = 9;
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, &bytes, &io, 1, 2, 1, true),
              ADDRESS_VALID);
    EXPECT_EQ(bytes, (Bytes{2, 9, 0, 5, 255}));
    EXPECT_EQ(RebuildAddressTextShown(1, bytes, false), "2-%R05");
    EXPECT_EQ(m_prompter.Count(), 0u);

    address = "1-%R5";
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, &bytes, &io, 1, 2, 1, true),
              ADDRESS_INVALID);
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Error T02_1:  Invalid Unit Number."});
}

TEST_F(TagAddressSrtpSerialTest, SerialPluginsCheckAndRebuildWithoutAFile)
{
    const struct {
        uint8_t mfg;
        uint8_t model;
        const char* address;
        uint32_t dataType;
        Bytes bytes;
        const char* rebuilt;
    } cases[] = {
        {5, 3, "2-V100.3", DISCRETE, {2, 15, 0, 100, 3}, "2-V100.3"},
        {1, 3, "btr121-10", SIGNED_INT_16, {2, 1, 2, 1, 10, 255}, "BTR0121-10"},
        {43, 2, "5-MW100", UNSIGNED_INT_16, {5, 3, 0, 0x65, 255}, "5-MW100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(Select(c.mfg, c.model));
        std::string address = c.address;
        Bytes bytes;
        uint32_t io = 9;
        EXPECT_EQ(ValidateAddressShown(address, c.dataType, &bytes, &io, 1, 2, 1, true),
                  ADDRESS_VALID);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(RebuildAddressTextShown(1, bytes, c.dataType == DISCRETE), c.rebuilt);
    }
    EXPECT_EQ(m_prompter.Count(), 0u);
}

} // namespace
