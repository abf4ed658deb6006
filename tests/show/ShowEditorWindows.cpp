// Shows the editors' windows for a person to look at (LUMICADE_SHOW=1 with a display, e.g.
// through the screenshot tool); skipped otherwise.
#include "ShowFor.h"
#include "EditorsFixture.h"
#include "LumicadeApp.h"

#include "AddNewTagDlg.h"
#include "TagCrossReferenceDlg.h"
#include "TagDatabaseDialog.h"
#include "TagDefaultDialogs.h"
#include "TagEntryDialog.h"

#include <QTableView>
#include <QTimer>

#include <cstdlib>

namespace {

class ShowWindows : public RealPlcTest {};

TEST_F(ShowWindows, TagEntry) {
    if (!Showing())
        GTEST_SKIP();
    ASSERT_TRUE(Select(20, 8));
    TagDatabase tags{ProjectTags()};
    Tag tag;
    tag.name = "TANK LEVEL";
    tag.dataType = UNSIGNED_INT_16;
    tag.address = "40001";
    TAG_ENTRY_REQUEST request;
    request.addressType = 72;
    TagEntryDialog dialog;
    dialog.Prepare(tags, tag, request);
    ShowFor(&dialog);
}

TEST_F(ShowWindows, AddNewTag) {
    if (!Showing())
        GTEST_SKIP();
    ASSERT_TRUE(Select(20, 8));
    TagDatabase tags{ProjectTags()};
    AddNewTagDlg dialog;
    dialog.SetTarget(&tags);
    ShowFor(&dialog);
}

TEST_F(ShowWindows, DefaultDatatype) {
    if (!Showing())
        GTEST_SKIP();
    TagDefaultDatatypeDlg dialog;
    ShowFor(&dialog);
}

TEST_F(ShowWindows, DuplicateTags) {
    if (!Showing())
        GTEST_SKIP();
    DlgDuplicateTags dialog;
    ShowFor(&dialog);
}

} // namespace

#include "MessageTextEdit.h"
#include "EmbeddedItemDialog.h"
#include "MessageTextPage.h"
#include "MessageAttributesPage.h"

#include <QTabWidget>

namespace {

// A message whose active line mixes sizes and colours and holds two items.
struct ShownMessage {
    ShownMessage() {
        AddTagTo(tags.WorkingCopy(), 1, "TANK LEVEL", UNSIGNED_INT_16);
        AddTagTo(tags.WorkingCopy(), 2, "PUMP RUN", DISCRETE);
        message.Reset();
        message.triggerTag = 1;
        auto bytes = [](std::initializer_list<int> list) {
            std::string out;
            for (int b : list)
                out.push_back(static_cast<char>(b));
            return out;
        };
        const std::string text =
            "Tank " + bytes({0x1B, 3, 0x0B, 0x1B, '1'}) + "at " +
            bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 0x1B, 8, 6, 1, 0, 0, 5, 1, 1}) +
            bytes({0x1B, 5, 0x0B, 0x1B, 'C', '3'}) + " gal" +
            bytes({0xFF, 0x1B, 3, 0x0B, 0x1B, '3', 0x1B, 3, 0x0C, 1}) + "Pump " +
            bytes({0x1B, 3, 0x0C, 0, 0x1B, 4, 5, 2, 0, 0xFF});
        message.activeLine.text = text;
        context.message = &message;
        context.tags = &tags;
        context.marquees = &marquees;
    }
    TagDatabase tags{ProjectTags()};
    Message message;
    std::vector<MarqueeComGroup> marquees;
    MessagePageContext context;
};

TEST_F(ShowWindows, MessageTextPage) {
    if (!Showing())
        GTEST_SKIP();
    theApp.SetTextCommandsEnabled(true);
    theApp.SetColorSizeCommandsEnabled(true);
    ShownMessage shown;
    QTabWidget sheet;
    sheet.setWindowTitle("Add/Edit Message");
    auto* attributes = new MessageAttributesPage(0);
    auto* active = new MessageTextPage(0, false);
    sheet.addTab(attributes, "Message Attributes");
    sheet.addTab(active, "Active Text");
    sheet.setCurrentWidget(std::getenv("LUMICADE_SHOW_PAGE") ? static_cast<QWidget*>(attributes)
                                                             : active);
    attributes->InitDialog(shown.context);
    attributes->LoadFromMessage();
    active->InitDialog(shown.context);
    active->OnSetActive();
    sheet.resize(900, 640);
    ShowFor(&sheet);
}

TEST_F(ShowWindows, EmbedData) {
    if (!Showing())
        GTEST_SKIP();
    ShownMessage shown;
    EmbeddedItemDialog dialog(ProjectTags());
    CopyTagList(shown.tags.WorkingCopy(), dialog.Tags().WorkingCopy());
    dialog.SetRecord(std::string("\x1B\x08\x06\x01\x00\x00\x05\x01\x01", 9));
    dialog.InitDialog();
    ShowFor(&dialog);
}

} // namespace

// The Tag Database dialog with a few hundred tags of both PLCs, its details window and the
// cross reference.
class ShowTagDatabase : public RealPlcTest {
protected:
    void FillTags() {
        ASSERT_TRUE(Select(20, 8, 44, 1));
        uint32_t index = 1;
        for (int i = 0; i < 150; ++i) {
            AddPlc(TAG_KIND_PLC1, index++, "TANK_LEVEL_" + std::to_string(i), UNSIGNED_INT_16,
                   std::to_string(40001 + i));
            AddPlc(TAG_KIND_PLC2, index++, "MOTOR_SPEED_" + std::to_string(i), UNSIGNED_INT_32,
                   "3-" + std::to_string(100 + i % 150));
        }
        for (int i = 0; i < 60; ++i) {
            Tag* tag = Add(TAG_KIND_INTERNAL, index++, "SETPOINT_" + std::to_string(i));
            if (i % 3 == 0) {
                tag->hasInitialValue = 1;
                tag->initialValue = {static_cast<uint8_t>(i), 0, 0, 0};
                tag->retentive = i % 2;
            }
            tag->useCount = i % 4 == 0 ? 1 : 0;
        }
        for (int i = 0; i < 20; ++i) {
            Tag* tag = Add(TAG_KIND_EXPRESSION, index++, "TOTAL_" + std::to_string(i),
                                SIGNED_INT_32);
            tag->expressionText = "[[TANK_LEVEL_" + std::to_string(i) + "]] * 2 + 1";
        }
        Tag* text = Add(TAG_KIND_INTERNAL, index++, "OPERATOR_NAME", ASCII_STRING);
        text->charCount = 20;
    }
};

TEST_F(ShowTagDatabase, Dialog) {
    if (!Showing())
        GTEST_SKIP();
    FillTags();
    TagDatabaseDialog dialog(theApp.Project());
    dialog.Tags().LoadWorkingCopy();
    dialog.OnInitDialog();
    dialog.List()->selectRow(2);
    if (std::getenv("LUMICADE_SHOW_DETAILS"))
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnAddEdit(); });
    ShowFor(&dialog);
}

TEST_F(ShowTagDatabase, CrossReference) {
    if (!Showing())
        GTEST_SKIP();
    FillTags();
    // The first tag the dialog shows (MOTOR_SPEED_0) triggers a dozen messages.
    for (uint16_t n = 1; n <= 12; ++n) {
        Message m;
        m.number = n;
        m.triggerTag = 2;
        m.activeLine.SetText("MOTOR " + std::to_string(n) + " OVER SPEED");
        theApp.Project().Messages().Add(m);
    }
    TagCrossReferenceDlg dialog(theApp.Project());
    ShowFor(&dialog);
}
