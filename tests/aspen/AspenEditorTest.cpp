#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AspenEditorTest : public PluginFixture<AspenEditorTest> {
public:
    static constexpr const char* kPluginName = "Aspen";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_init = s_plugin->Bind<FN_PLCAddressUI_Init>("PLCAddressUI_Init");
        m_exit = s_plugin->Bind<FN_PLCAddressUI_Exit>("PLCAddressUI_Exit");
        m_set = s_plugin->Bind<FN_PLCAddressUI_Set>("PLCAddressUI_Set");
        m_get = s_plugin->Bind<FN_PLCAddressUI_Get>("PLCAddressUI_Get");
        m_dataType = s_plugin->Bind<FN_PLCAddressUI_DataType>("PLCAddressUI_DataType");
        // The editor's PLC ids come from the list last read.
        const std::string atr = PrivateTempFolder() + "editor.atr";
        Bytes b = {31, 9, 0};
        b.resize(32, 0);
        b.insert(b.end(), {30, 0, 30, 0, 2});
        for (int id : {10, 1})
            b.insert(b.end(), {uint8_t(id), 10, 0, 0, 1, 0x01, 0xF6, 0xFF, 1, 0, 3, 3});
        b.push_back(0);
        ASSERT_TRUE(WriteFileAtomic(atr, b));
        s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped")(atr.c_str());
        m_editor = m_init(&m_host);
        ASSERT_NE(m_editor, nullptr);
    }
    void TearDown() override { m_exit(); }

    std::string Get() const {
        char text[PLC_ADDRESS_TEXT_SIZE];
        m_get(text, sizeof text);
        return text;
    }
    QStringList Items(const char* name) const {
        QStringList items;
        auto* box = Child<QComboBox>(m_editor, name);
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    QWidget m_host;
    QWidget* m_editor = nullptr;
    PFN_PLCAddressUI_Init m_init = nullptr;
    PFN_PLCAddressUI_Exit m_exit = nullptr;
    PFN_PLCAddressUI_Set m_set = nullptr;
    PFN_PLCAddressUI_Get m_get = nullptr;
    PFN_PLCAddressUI_DataType m_dataType = nullptr;
};

TEST_F(AspenEditorTest, OneEditorUntilExit) {
    EXPECT_EQ(m_init(&m_host), m_editor);
    EXPECT_TRUE(m_editor->isHidden()); // the host shows it once placed
    EXPECT_EQ(m_editor->parentWidget(), &m_host);
    m_exit();
    EXPECT_EQ(Get(), "");
    QWidget* again = m_init(&m_host);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_init(nullptr), again);
    m_exit();
    EXPECT_EQ(m_init(nullptr), nullptr);
    m_editor = m_init(&m_host);
}

TEST_F(AspenEditorTest, MemoryTypesFollowDataTypeAndAreas) {
    EXPECT_EQ(Items("13001"), (QStringList{"1", "10"}));
    m_set(nullptr, FLOATING_PT_32, 4);
    EXPECT_EQ(Items("1038"), (QStringList{"AR1F32", "AR2F32", "F32"}));
    m_set(nullptr, FLOATING_PT_32, 5);
    EXPECT_EQ(Items("1038"), (QStringList{"AIF32", "AR1F32", "AR2F32", "F32"}));
    m_set(nullptr, UNSIGNED_INT_8, 7);
    EXPECT_EQ(Items("1038"), (QStringList{"C"}));
    m_set(nullptr, DISCRETE, 4);
    EXPECT_TRUE(Items("1038").contains("SBRW"));
    EXPECT_FALSE(Items("1038").contains("SBR"));
}

TEST_F(AspenEditorTest, ComposesTheAddressText) {
    m_set(nullptr, DISCRETE, 7);
    auto* type = Child<QComboBox>(m_editor, "1038");
    auto* bit = Child<QComboBox>(m_editor, "1041");
    auto* address = Child<QLineEdit>(m_editor, "1039");
    type->setCurrentText("S16");
    EXPECT_EQ(Get(), ""); // an empty field gives no address whatever the lists show
    EXPECT_FALSE(bit->isHidden());
    EXPECT_EQ(bit->count(), 16);
    Child<QComboBox>(m_editor, "13001")->setCurrentText("10");
    address->setText("100");
    bit->setCurrentIndex(7);
    EXPECT_EQ(Get(), "10-S16-100/7");
    type->setCurrentText("C");
    EXPECT_TRUE(bit->isHidden());
    EXPECT_EQ(Get(), "10-C-100");
    m_dataType(SIGNED_INT_16);
    EXPECT_TRUE(bit->isHidden());

    // The I/O module types take four parts, each kept within its range.
    m_set(nullptr, DISCRETE, 7);
    type->setCurrentText("DI");
    auto* first = Child<QLineEdit>(m_editor, "part0");
    auto* second = Child<QLineEdit>(m_editor, "part1");
    EXPECT_EQ(Get(), "1-DI-0.1.1.1");
    first->setText("120");
    emit first->editingFinished();
    second->setText("0");
    emit second->editingFinished();
    EXPECT_EQ(Get(), "1-DI-99.1.1.1");
    type->setCurrentText("MST");
    second->setText("0");
    emit second->editingFinished();
    EXPECT_EQ(Get(), "1-MST-99.0.1.1");
}

// The text read while the cursor is still in a part (before editing ends) is within the
// limits as well: a part above its range gives its highest value, an empty one its lowest.
TEST_F(AspenEditorTest, IoAddressWithinLimitsWhileTyping) {
    struct Case {
        const char* type;
        const char* parts[4];
        const char* expected;
    };
    const Case cases[] = {
        {"DI", {"99", "9", "1", "999"}, "1-DI-99.5.1.255"},
        {"DI", {"5", "0", "16", "0"}, "1-DI-5.1.15.1"},
        {"MST", {"99", "", "1", "255"}, "1-MST-99.0.1.255"},
        {"DI", {"", "", "", ""}, ""}, // nothing typed: no address
    };
    m_set(nullptr, DISCRETE, 7);
    auto* type = Child<QComboBox>(m_editor, "1038");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        type->setCurrentText(c.type);
        for (int i = 0; i < 4; ++i)
            Child<QLineEdit>(m_editor, QString("part%1").arg(i).toLatin1())->setText(c.parts[i]);
        EXPECT_EQ(Get(), c.expected);
    }
}

TEST_F(AspenEditorTest, ShowsAStoredRecord) {
    const Bytes array = {3, 21, 0, 0, 1, 0, 4, 0, 20, 255};
    m_set(array.data(), SIGNED_INT_16, 7);
    EXPECT_EQ(Child<QComboBox>(m_editor, "13001")->currentText(), "1"); // no PLC 3: the first
    EXPECT_EQ(Child<QComboBox>(m_editor, "1038")->currentText(), "AR2S16");
    EXPECT_EQ(Child<QLineEdit>(m_editor, "1039")->text(), "1(4)(20)");

    const Bytes bit = {1, 4, 0, 0, 5, 0, 0, 0, 0, 9};
    m_set(bit.data(), DISCRETE, 7);
    EXPECT_EQ(Child<QComboBox>(m_editor, "13001")->currentText(), "1");
    EXPECT_EQ(Child<QLineEdit>(m_editor, "1039")->text(), "5");
    EXPECT_EQ(Get(), "1-S16-5/9");

    // A read-only area the flags exclude shows the nearest offered type.
    const Bytes sbr = {1, 1, 0, 0, 2, 0, 0, 0, 0, 255};
    m_set(sbr.data(), DISCRETE, 4);
    EXPECT_EQ(Child<QComboBox>(m_editor, "1038")->currentText(), "SBRW");

    // A record that does not rebuild resets the controls.
    const Bytes broken = {0, 4, 0, 0, 5, 0, 0, 0, 0, 255};
    m_set(broken.data(), SIGNED_INT_16, 7);
    EXPECT_EQ(Child<QLineEdit>(m_editor, "1039")->text(), "");
}

} // namespace
