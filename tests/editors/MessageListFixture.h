#pragma once

// The message lists of the application with a list control over them, the global tag
// database, a scripted prompter and a recorded ON-LINE sender: what the message sheet, paste
// and find tests share.

#include "AppGlobals.h"
#include "MessageList.h"
#include "MessageListView.h"
#include "MessageListModel.h"
#include "LumicadeApp.h"
#include "MessageEdits.h"
#include "MessageEditors.h"
#include "MessageTextEdit.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "Tag.h"
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class MessageListTest : public ::testing::Test {
protected:
    static constexpr uint32_t kRun = 1;

    void SetUp() override {
        ResetTagServiceGlobals();
        // The editors keep the link settings they are handed for as long as they are
        // installed.
        static LinkSettings link;
        InstallMessageEditors(link);
        // Fresh lists, sorted by number.
        for (int kind : {0, 1}) {
            for (MessageList* list :
                 {&theApp.Project().MessagesOfKind(kind), &theApp.CopiedList(kind)}) {
                *list = MessageList();
                if (!list->IsAscending()) {
                    // An assignment keeps the direction; a sort by number turns it round.
                    list->Add(Msg(1));
                    list->Add(Msg(2));
                    list->Sort(theApp.Project().Tags(), SORT_NUMBER);
                    list->RemoveAll();
                }
            }
        }
        // Messages must have a trigger tag: every message of the tests uses RUN.
        AddTag(kRun, "RUN", DISCRETE);
        Message current;
        current.triggerTag = kRun;
        theApp.SetCurrentMessage(current);
        theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
        theApp.SetPreviewShown(false);
        theApp.Project().Changes().SetMessagesModified(false);
        SetOnlineMessageSender([this](QWidget*, bool powerUp, const std::vector<uint16_t>& n) {
            m_sent.push_back({powerUp, n});
            return m_sendSucceeds;
        });
    }
    void TearDown() override {
        m_lists.clear();
        QApplication::processEvents();
        SetOnlineMessageSender(nullptr);
        for (int kind : {0, 1}) {
            theApp.Project().MessagesOfKind(kind).RemoveAll();
            theApp.CopiedList(kind).RemoveAll();
        }
        theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
        theApp.Project().Changes().SetMessagesModified(false);
        ResetTagServiceGlobals();
    }

    // A message of `number` whose active line shows `text`.
    static Message Msg(uint16_t number, const std::string& text = "", uint32_t type = 0) {
        Message m;
        m.number = number;
        m.type = type;
        m.triggerTag = type == MSG_TYPE_POWER_UP ? 0 : kRun;
        if (!text.empty())
            m.activeLine.text = text + "\xFF";
        return m;
    }
    static std::vector<int> Numbers(int kind) {
        std::vector<int> n;
        MessageList& list = theApp.Project().MessagesOfKind(kind);
        for (int i = 0; i < list.GetCount(); ++i)
            n.push_back(list.GetAt(i).number);
        return n;
    }
    static void AddTag(uint32_t index, const std::string& name, uint8_t dataType) {
        auto tag = std::make_unique<Tag>();
        tag->index = index;
        tag->name = name;
        tag->dataType = dataType;
        tag->kind = TAG_KIND_INTERNAL;
        ProjectTags().push_back(std::move(tag));
    }
    static uint32_t Uses(uint32_t index) {
        TagDatabase tags{ProjectTags()};
        const Tag* tag = tags.FindTagByIndex(index, false);
        return tag ? tag->useCount : 0xFFFFFFFFu;
    }
    // The list control of a kind over the application's list.
    MessageListView* List(int kind) {
        auto list = std::make_unique<MessageListView>();
        list->Init(theApp.Project(), kind);
        list->FillRows();
        list->resize(600, 300);
        m_lists.push_back(std::move(list));
        return m_lists.back().get();
    }

    struct Sent {
        bool powerUp;
        std::vector<uint16_t> numbers;
    };
    ScriptedPrompter m_prompter;
    std::vector<Sent> m_sent;
    bool m_sendSucceeds = true;
    std::vector<std::unique_ptr<MessageListView>> m_lists;
};
