#pragma once

// The message list fixture with the tags, marquee groups and scripted file dialogs that the
// message export and import tests share.

#include "MessageListFixture.h"
#include "TagDatabase.h"

#include "AppGlobals.h"
#include "MessagePasteDialog.h"
#include "ExchangeFileDialog.h"
#include "MessageExchange.h"
#include "TagLogDialog.h"
#include "ValueTypes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <string_view>

// The line, ended by CR LF, that the export writes for a row of these cells.
inline std::string ExportedCsvLine(const std::vector<std::string>& cells) {
    MessageExchange writer(theApp.Project());
    writer.Cells() = cells;
    std::string line;
    writer.WriteCsvRow(&line);
    return line;
}

// The cells that the import reads from one line (without its line end), at most `maxCells`;
// *more tells whether the line held further cells.
inline std::vector<std::string> ImportedCsvCells(std::string_view line, size_t maxCells,
                                                 bool* more = nullptr) {
    std::vector<std::string_view> views;
    std::vector<std::string> quoted;
    SplitCsvLineViews(line, maxCells, &views, &quoted, more);
    return {views.begin(), views.end()};
}

class MessageExchangeTest : public MessageListTest {
protected:
    static constexpr uint32_t kLevel = 2; // UNSIGNED_INT_16
    static constexpr uint32_t kTemp = 3;  // SIGNED_INT_16
    static constexpr uint32_t kLabel = 4; // ASCII_STRING
    static constexpr uint32_t kPump = 5;  // DISCRETE

    void SetUp() override {
        MessageListTest::SetUp();
        AddTag(kLevel, "LEVEL", UNSIGNED_INT_16);
        AddTag(kTemp, "TEMP", SIGNED_INT_16);
        AddTag(kLabel, "LABEL", ASCII_STRING);
        AddTag(kPump, "PUMP", DISCRETE);
        m_savedDevice = g_byDeviceType;
        g_byDeviceType = 14;
        MarqueeComGroup lobby;
        lobby.id = 5;
        lobby.name = "Lobby";
        theApp.Project().MarqueeGroups() = {lobby};
        SetExchangeFileHook([this](const EXCHANGE_FILE_REQUEST& request) {
            m_requests.push_back(request);
            if (m_paths.empty())
                return QString();
            const QString p = QString::fromStdString(m_paths.front());
            m_paths.pop_front();
            return p;
        });
    }
    void TearDown() override {
        SetExchangeFileHook(nullptr);
        theApp.Project().MarqueeGroups().clear();
        g_byDeviceType = m_savedDevice;
        MessageListTest::TearDown();
    }

    // Messages that use every kind of cell: triggers of each kind, items on both lines, a
    // comma in a line text and in the texts of a discrete item.
    void FillMessages() {
        Message a;
        a.number = 3;
        a.triggerTag = kRun;
        a.discreteValue = 0;
        a.log = 1;
        a.slaveGroup = 2;
        a.slaveUnit = 40;
        a.activeLine.text = Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'A', ',', 'B', 0xFF, 'C'});
        a.inactiveLine.text = Bytes({'o', 'f', 'f', 0x1B, 3, 8, 2});
        a.inactiveLine.includesFrameInfo = 0;
        Message b;
        b.number = 10;
        b.type = MSG_TYPE_PRIORITY;
        b.triggerTag = kTemp;
        b.condition = COND_IN_RANGE;
        SetValue(b.lowValue, SIGNED_INT_16, "-5");
        SetValue(b.highValue, SIGNED_INT_16, "7");
        b.marqueeGroupId = 5;
        b.print = 1;
        b.matchFrameLine = 0;
        b.activeLine.text = Bytes({'N', 0x1B, 8,     6, kLevel, 0,   0,   4, 1,   1, 0x1B,
                                   10,  5,    kPump, 0, 'R',    ',', 'n', 0, 'S', 0});
        b.activeLine.enableScrolling = 1;
        b.activeLine.scrollLeft = 0;
        b.activeLine.scrollTopLine = 2;
        b.activeLine.scrollBottomLine = 3;
        b.activeLine.scrollRate = 12;
        b.activeLine.scrollRepeats = 1;
        b.allowInactive = 0;
        Message c;
        c.number = 11;
        c.type = MSG_TYPE_TIMED;
        c.triggerTag = kLevel;
        c.condition = COND_GREATER_THAN;
        SetValue(c.lowValue, UNSIGNED_INT_16, "600");
        c.activeLine.text = Bytes({'X', 0x1B, 3, 0x0C, 1, 'Y', 0x93, 'Z'});
        c.activeLine.centerMessage = 1;
        c.activeLine.blinks = 1;
        c.inactiveLine.text = Bytes({0x1B, 4, 7, kLabel, 0});
        c.inactiveLine.clearDisplay = 1;
        c.inactiveLine.enableScrolling = 1;
        c.inactiveLine.scrollLine = 3;
        for (const Message& m : {a, b, c})
            theApp.Project().Messages().Add(m);

        Message p;
        p.type = MSG_TYPE_POWER_UP;
        p.slaveGroup = 1;
        p.slaveUnit = 4095;
        p.marqueeGroupId = 5;
        p.activeLine.text = Bytes({'P', 0x1B, 3, 9, 0});
        for (uint16_t n : {1, 2, 500}) {
            p.number = n;
            theApp.Project().PowerUpMessages().Add(p);
        }
    }
    static std::vector<std::string> Records(int kind, bool newModel) {
        MessageRecordContext context = CurrentMessageRecordContext(ProjectTags());
        context.newModel = newModel;
        std::vector<std::string> records;
        MessageList& list = theApp.Project().MessagesOfKind(kind);
        for (int i = 0; i < list.GetCount(); ++i)
            records.push_back(list.GetAt(i).BuildRecord(false, context));
        return records;
    }
    // The Paste command of the list control, accepting the paste dialog at its start number.
    bool Paste(int kind) {
        MessageListView* list = List(kind);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<MessagePasteDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        return list->PasteMessages();
    }
    static std::string Bytes(std::initializer_list<int> list) {
        std::string s;
        for (int b : list)
            s.push_back(static_cast<char>(b));
        return s;
    }
    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // The export of list `kind` to `path` (a workbook or a comma-delimited file).
    void Export(bool excel, int kind, const std::string& path) {
        m_paths.push_back(path);
        MessageExchange util(theApp.Project());
        util.ExportMessages(excel, nullptr, kind);
    }
    // The import of `path` into list `kind`, its messages placed in the list in place of what
    // it held; the text of the log viewer when it showed.
    std::string ImportAndPaste(bool excel, int kind, const std::string& path) {
        m_paths.push_back(path);
        std::string log;
        TakeNextLog(&log);
        MessageExchange util(theApp.Project());
        util.ImportMessages(excel, nullptr, kind, [&] {
            theApp.Project().MessagesOfKind(kind).RemoveAll();
            return Paste(kind);
        });
        return log;
    }
    // The cells the export writes for message `number` triggered by RUN, on the newer models
    // (every column of the table, the empty ones too).
    static std::vector<std::string> RunRow(int number) {
        Message m;
        m.number = uint16_t(number);
        m.triggerTag = kRun;
        MessageExchange util(theApp.Project());
        util.SetNewModel(true);
        util.BuildRow(m);
        std::vector<std::string> cells = util.Cells();
        cells.resize(MessageSheetHeader(true).size());
        return cells;
    }
    // When the log viewer shows next, its text goes to *log and it is closed.
    static void TakeNextLog(std::string* log) {
        QTimer::singleShot(0, [log] {
            if (auto* d = qobject_cast<TagLogDialog*>(QApplication::activeModalWidget())) {
                *log = d->m_strLog;
                d->accept();
            }
        });
    }
    static void SetValue(uint8_t image[4], int dataType, const std::string& text) {
        ValueTypeUtilities(static_cast<uint32_t>(dataType)).TextToImage(text, image);
    }
    static std::string ReadText(const std::string& path) {
        std::string s;
        ReadWholeFile(path, s);
        return s;
    }

    QTemporaryDir m_dir;
    std::deque<std::string> m_paths; // the answers of the next file dialogs
    std::vector<EXCHANGE_FILE_REQUEST> m_requests;
    uint8_t m_savedDevice = 0;
};
