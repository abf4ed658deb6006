#include "AppGlobals.h"
#include "PlcAddressUIHost.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "ScriptedPrompter.h"
#include "TagRules.h"
#include "TagTypes.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(AddressHostFlags, ByMode)
{
    struct Row {
        int mode, addressKind, ioType;
        uint8_t flags;
    };
    const Row rows[] = {
        {1, 0, TAG_IO_READ_WRITE, 4},
        {1, 0, TAG_IO_READ_ONLY, 5},  // read/write areas can be read too
        {1, 0, TAG_IO_WRITE_ONLY, 2},
        {1, 0, 7, 0},
        {2, 0, TAG_IO_WRITE_ONLY, 7},
        {3, 72, TAG_IO_READ_WRITE, 0},
        {-1, 72, TAG_IO_READ_WRITE, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PlcAddressUIHost::AllowedAreaFlags(r.addressKind, r.ioType, r.mode), r.flags)
            << "mode " << r.mode << " io " << r.ioType;
    // Mode 0 follows the object's rules: each allowed IO type adds its area.
    for (uint32_t kind : {9u, 24u, 39u, 72u, 74u}) {
        uint8_t expected = 0;
        if (IsIOTypeAllowed(TAG_IO_READ_WRITE, kind))
            expected += 4;
        if (IsIOTypeAllowed(TAG_IO_READ_ONLY, kind))
            expected += 1;
        if (IsIOTypeAllowed(TAG_IO_WRITE_ONLY, kind))
            expected += 2;
        EXPECT_EQ(PlcAddressUIHost::AllowedAreaFlags(static_cast<int>(kind), 0, 0), expected)
            << "kind " << kind;
    }
}

// A dialog with its own address edit and the placeholder beside it in one cell.
class AddressHostTest : public ::testing::Test {
protected:
    AddressHostTest() : m_folder("addresshost")
    {
        m_ok = m_folder.AddReal("Ginkgo") && m_folder.AddReal("Aspen") &&
               m_folder.AddReal("Willow");
        g_PluginRegistry.ResetForTests();
        m_oldDevice = g_byDeviceType;
        g_byDeviceType = 209;
        m_oldApp = GetAppPlcSet();
        SetAppPlcSet(&m_plcs);
        auto* grid = new QGridLayout(&m_dialog);
        m_own = new QLineEdit(&m_dialog);
        m_place = new QWidget(&m_dialog);
        grid->addWidget(m_own, 0, 1);
        grid->addWidget(m_place, 0, 1);
        m_host.m_pParent = &m_dialog;
        m_host.m_pOwnEdit = m_own;
        m_host.m_pPlaceholder = m_place;
    }
    ~AddressHostTest() override
    {
        m_host.Detach();
        SetAppPlcSet(m_oldApp);
        m_plcs.RemoveAllPlcs();
        g_PluginRegistry.ResetForTests();
        g_byDeviceType = m_oldDevice;
    }

    PluginFolder m_folder;
    bool m_ok = false;
    uint8_t m_oldDevice = 0;
    PlcDetailsList m_plcs;
    PlcDetailsList* m_oldApp = nullptr;
    QWidget m_dialog;
    QLineEdit* m_own = nullptr;
    QWidget* m_place = nullptr;
    PlcAddressUIHost m_host;
};

TEST_F(AddressHostTest, AttachSetGetAndDetachWithTheRealEditors)
{
    ASSERT_TRUE(m_ok);
    for (const auto& [mfg, model] : {std::pair<uint8_t, uint8_t>{31, 8}, {31, 9}}) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(m_plcs.LoadPlcs(mfg, model, 0, 0));
        m_dialog.show();
        // A stored address of the serial grammar: station 5, S16 register 100.
        const std::vector<uint8_t> record = {5, 4, 0, 0, 100, 0, 0, 0, 0, 255};
        m_host.SetAddress(1, record, SIGNED_INT_16, 72, TAG_IO_READ_ONLY, 1);
        ASSERT_TRUE(m_host.HasEditor());
        QPointer<QWidget> editor = m_host.Editor();
        EXPECT_EQ(m_host.Flags(), 5);
        EXPECT_FALSE(m_own->isVisible());
        EXPECT_FALSE(m_place->isVisible());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(m_dialog.layout()->indexOf(editor), 2) << "in the placeholder's cell";
        for (auto* fn : {reinterpret_cast<void*>(m_host.m_pfnExit),
                         reinterpret_cast<void*>(m_host.m_pfnSet),
                         reinterpret_cast<void*>(m_host.m_pfnGet),
                         reinterpret_cast<void*>(m_host.m_pfnEnable),
                         reinterpret_cast<void*>(m_host.m_pfnDataType),
                         reinterpret_cast<void*>(m_host.m_pfnSetFocus)})
            EXPECT_NE(fn, nullptr);
        EXPECT_NE(m_host.GetAddress().find("S16-100"), std::string::npos) << m_host.GetAddress();
        m_host.Enable(false);
        EXPECT_FALSE(editor->findChildren<QWidget*>().isEmpty());
        for (QWidget* child : editor->findChildren<QWidget*>())
            EXPECT_FALSE(child->isEnabled());
        m_host.Enable(true);
        m_host.SetDataType(DISCRETE);
        m_host.SetFocus();

        // An internal tag: the editor goes through the plug-in's exit function.
        m_host.SwitchPlc(3);
        EXPECT_TRUE(editor.isNull());
        EXPECT_FALSE(m_host.HasEditor());
        EXPECT_EQ(m_host.m_pfnExit, nullptr);
        EXPECT_EQ(m_host.m_pfnGet, nullptr);
        EXPECT_TRUE(m_own->isVisible());
        EXPECT_EQ(m_host.GetAddress(), "");

        // Attached again, then the host goes: the editor goes before the plug-in may.
        m_host.SwitchPlc(1);
        editor = m_host.Editor();
        ASSERT_FALSE(editor.isNull());
        m_host.Detach();
        EXPECT_TRUE(editor.isNull());
        m_plcs.RemoveAllPlcs();
    }
}

TEST_F(AddressHostTest, APlugInWithoutEditorKeepsTheOwnEdit)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(m_plcs.LoadPlcs(44, 1, 0, 0));
    m_dialog.show();
    m_host.SetAddress(1, {}, SIGNED_INT_32, 72, TAG_IO_READ_WRITE, 2);
    EXPECT_FALSE(m_host.HasEditor());
    EXPECT_EQ(m_host.m_pfnSet, nullptr);
    EXPECT_TRUE(m_own->isVisible());
    EXPECT_EQ(m_host.Flags(), 7);
    // Without a parent or a placeholder nothing is attached.
    ASSERT_TRUE(m_plcs.LoadPlcs(31, 8, 0, 0));
    PlcAddressUIHost bare;
    EXPECT_FALSE(bare.Attach(1));
    EXPECT_FALSE(m_host.Attach(2)) << "no PLC 2";
}

} // namespace
