// The transfers of the command set: file images, messages, the tag database, marquee groups,
// firmware and driver files.
#include "CommInterface.h"

#include "Codepage.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "MessageList.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "CommandSet.h"
#include "FileUtil.h"
#include "FormatString.h"
#include "MarqueeDatabase.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "ModelStrings.h"
#include "OpenProject.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "TagPlcServices.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <filesystem>

namespace {

constexpr uint32_t kFileImageReply = 65535;
constexpr uint32_t kPlcImageReply = 300000;
constexpr uint32_t kBigReply = 512000;
constexpr uint32_t kListReply = 131072;
constexpr uint32_t kInitialValuesReply = 65530;
constexpr uint32_t kGroupReply = 240;

// The marquee's status for a request about something it does not hold.
constexpr uint32_t kMarqueeImageNotFound = 16;

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteFileAtomic(path, bytes);
}

unsigned AddressSize(int plcIndex) {
    ITagPlcInfo* info = GetTagPlcInfo();
    const int size = info && info->IsPlcSelected(plcIndex) ? info->GetAddressSize(plcIndex) : 0;
    return size > 0 ? unsigned(size) : 0;
}

std::string StatusText(unsigned what, int i, int n) {
    return LoadFormattedString(IDS_COMM_STATUS_COUNT, LoadFormattedString(what), i, n);
}

} // namespace

// ---- File images ----

bool CommInterface::WriteProjectAttributes() {
    std::string bytes;
    std::vector<uint8_t> image;
    if (g_strProjectPath.empty() || !ReadWholeFile(g_strProjectPath, bytes) ||
        !BuildProjectAttributesImage(bytes, image)) {
        ErrorMessageBox(IDS_COMM_ATTRIBUTES_WRITE_FAILED, MB_ICONINFORMATION);
        return false;
    }
    m_nExpectedBytes = uint32_t(image.size());
    if (Exchange(MSG_WRITE_PROJECT_ATTRIBUTES, true, image.data(), uint32_t(image.size()), nullptr,
                 0))
        return true;
    ErrorMessageBox(IDS_COMM_ATTRIBUTES_WRITE_FAILED, MB_ICONINFORMATION);
    return false;
}

bool CommInterface::WritePlcAttributes(int plcNum) {
    PlcDetailsList* plcs = GetAppPlcSet();
    if (!plcs)
        return false;
    std::string path, bytes;
    plcs->GetAttrFilePath(path, plcNum, "");
    std::vector<uint8_t> image;
    if (path.empty() || !ReadWholeFile(path, bytes) || !BuildPlcAttributesImage(bytes, image))
        return false;
    m_link.SetPlcNum(plcNum);
    m_nExpectedBytes = uint32_t(image.size());
    return Exchange(MSG_WRITE_PLC_ATTRIBUTES, true, image.data(), uint32_t(image.size()), nullptr,
                    0);
}

bool CommInterface::ReadPlcAttributes(const std::string& base, int plcNum) {
    const unsigned failure =
        plcNum == 2 ? IDS_COMM_PLC2_ATTRIBUTES_READ_FAILED : IDS_COMM_PLC1_ATTRIBUTES_READ_FAILED;
    m_link.SetPlcNum(plcNum);
    std::vector<uint8_t> reply;
    std::string file;
    const uint8_t maker = plcNum == 2 ? g_MarqueeInfo.byPlc2Maker : g_MarqueeInfo.byPlc1Maker;
    const uint8_t model = plcNum == 2 ? g_MarqueeInfo.byPlc2Model : g_MarqueeInfo.byPlc1Model;
    if (!Exchange(MSG_READ_PLC_ATTRIBUTES, true, nullptr, 0, &reply, kPlcImageReply) ||
        !PlcAttributesFileFromImage(reply, maker, model, file) ||
        !WriteFileAtomic(base + (plcNum == 2 ? ".$ts" : ".$tr"), file)) {
        ErrorMessageBox(failure, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CommInterface::ReadSystemAttributes(const std::string& path, bool exact) {
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_SYSTEM_ATTRIBUTES, true, nullptr, 0, &reply, kFileImageReply)) {
        if (!exact)
            ErrorMessageBox(IDS_COMM_SYSTEM_ATTRIBUTES_READ_FAILED, MB_ICONINFORMATION);
        return false;
    }
    // A read-back record must make a project: one that cannot (cut, empty, wrong checksum)
    // fails the read. The exact read only looks at the marquee's ports and takes any reply.
    if ((!exact && !IsSealedProjectAttributesImage(reply)) ||
        !WriteBytes(exact ? path : path + ".$mq", reply)) {
        ErrorMessageBox(IDS_COMM_SYSTEM_ATTRIBUTES_READ_FAILED, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CommInterface::ReadTagDatabase(const std::string& base) {
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_TAG_DATABASE, true, nullptr, 0, &reply, kBigReply) ||
        !IsWholeMarqueeTagImage(reply) || !WriteBytes(base + ".$ap", reply)) {
        ErrorMessageBox(IDS_COMM_TAGS_READ_FAILED, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// ---- Messages ----

namespace {

// A line whose encoding the record's count byte cannot hold would reach the marquee as another
// message than the project shows: such a message is not sent, and the user is told which.
bool LinesFitRecord(const Message& message, bool powerUp) {
    size_t bytes = 0;
    const int line = message.LineBeyondRecord(true, &bytes);
    if (line < 0)
        return true;
    ErrorMessageBox(IDS_COMM_MESSAGE_LINE_TOO_LONG, MB_ICONINFORMATION,
                    LoadResString(powerUp ? IDS_WORD_POWERUP_MESSAGE : IDS_WORD_MESSAGE),
                    int(message.number),
                    LoadResString(line == 0 ? IDS_LINE_ACTIVE_TEXT : IDS_LINE_INACTIVE_TEXT),
                    static_cast<unsigned long>(bytes),
                    static_cast<unsigned long>(kMaxLineEncodingBytes));
    return false;
}

} // namespace

bool CommInterface::WriteMessage(bool powerUp, int number) {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    MessageList& list = project->MessagesOfKind(powerUp ? 1 : 0);
    // A number the list does not hold would send a default message under that number.
    if (list.GetCount() == 0 || !list.Find(uint16_t(number)))
        return false;
    const Message message = list.GetByNumber(uint16_t(number));
    if (!LinesFitRecord(message, powerUp))
        return false;
    const std::string record = message.BuildRecord(true, project->Tags());
    m_link.SetScreenID(
        uint16_t(powerUp ? (unsigned(number) + kPowerUpOffset) % 65536u : unsigned(number)));
    if (Exchange(MSG_WRITE_MESSAGE, true, reinterpret_cast<const uint8_t*>(record.data()),
                 uint32_t(record.size()), nullptr, 0))
        return true;
    m_bQuiet = 0;
    ErrorMessageBox(powerUp ? IDS_COMM_POWERUP_WRITE_FAILED : IDS_COMM_MESSAGES_WRITE_FAILED,
                    MB_ICONINFORMATION);
    return false;
}

bool CommInterface::WriteMessagesOf(bool powerUp) {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    MessageList& list = project->MessagesOfKind(powerUp ? 1 : 0);
    const int n = list.GetCount();
    if (n == 0)
        return true;
    m_bQuiet = 1;
    if (m_pProgress) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
        m_pProgress->SetShowText(true);
    }
    const MessageRecordContext context = CurrentMessageRecordContext(project->Tags());
    for (int i = 1; i <= n; ++i) {
        SetWindowText(
            m_pStatusWnd,
            StatusText(powerUp ? IDS_COMM_WRITING_POWERUP : IDS_COMM_WRITING_MESSAGE, i, n));
        const Message message = list.GetAt(i - 1);
        if (!LinesFitRecord(message, powerUp)) {
            m_bQuiet = 0;
            return false;
        }
        const std::string record = message.BuildRecord(true, context);
        m_link.SetScreenID(uint16_t(powerUp ? (unsigned(message.number) + kPowerUpOffset) % 65536u
                                            : message.number));
        if (!Exchange(MSG_WRITE_MESSAGE, true, reinterpret_cast<const uint8_t*>(record.data()),
                      uint32_t(record.size()), nullptr, 0)) {
            m_bQuiet = 0;
            ErrorMessageBox(powerUp ? IDS_COMM_POWERUP_WRITE_FAILED
                                    : IDS_COMM_MESSAGES_WRITE_FAILED,
                            MB_ICONINFORMATION);
            return false;
        }
        SetBar(i * 100 / n, true);
    }
    if (m_pProgress) {
        m_pProgress->SetWindowText("100%");
        m_pProgress->SetShowText(false);
    }
    m_bQuiet = 0;
    return true;
}

bool CommInterface::WriteAllMessages() {
    return WriteMessagesOf(false);
}

bool CommInterface::WriteAllPowerUpMessages() {
    return WriteMessagesOf(true);
}

bool CommInterface::ReadMessageList(uint16_t first, uint16_t last, std::vector<IMAGE_INFO>& list,
                                     bool* noList) {
    if (noList)
        *noList = false;
    const uint8_t request[4] = {uint8_t(first >> 8), uint8_t(first & 0xFF), uint8_t(last >> 8),
                                uint8_t(last & 0xFF)};
    uint8_t flags = FRAME_FIRST;
    if (first == 1 || first == kPowerUpOffset + 1)
        flags = uint8_t(m_link.GetImageTitleBit() | FRAME_FIRST);
    m_link.SetFrameFlags(flags);
    // The link's error is held back: a marquee without a message in the range refuses with
    // "image not found", an answer and no error.
    const uint8_t holding = m_bHoldErrors;
    const uint32_t heldBefore = m_nHeldError;
    m_bHoldErrors = 1;
    m_nHeldError = 0;
    std::vector<uint8_t> reply;
    const bool exchanged = Exchange(MSG_READ_MESSAGE_LIST, true, request, 4, &reply, kListReply);
    const uint32_t code = m_nHeldError;
    m_bHoldErrors = holding;
    m_nHeldError = heldBefore;
    if (!exchanged) {
        if (code == kMarqueeImageNotFound) {
            if (noList)
                *noList = true;
        } else {
            ShowLinkError(code);
        }
        return false;
    }
    // A list is one or more numbers of two bytes, each inside the range asked for: anything
    // else (nothing, a cut number, a number never asked for) is no list.
    if (reply.empty() || reply.size() % 2 != 0) {
        ErrorMessageBox(IDS_LINK_BAD_MESSAGE_LENGTH, MB_ICONINFORMATION);
        return false;
    }
    const size_t before = list.size();
    for (size_t i = 0; i + 1 < reply.size(); i += 2) {
        const uint32_t number = uint32_t(reply[i]) << 8 | reply[i + 1];
        if (number < first || number > last) {
            list.resize(before);
            ErrorMessageBox(IDS_LINK_BAD_MESSAGE_NUMBER, MB_ICONINFORMATION);
            return false;
        }
        list.emplace_back(number);
    }
    return true;
}

bool CommInterface::ReadMessageNumbers(int kind, std::vector<IMAGE_INFO>& list, bool* noList) {
    if (kind == 3)
        return ReadMessageList(kPowerUpOffset + 1, kPowerUpOffset + 500, list, noList);
    return ReadMessageList(1, kPowerUpOffset, list, noList);
}

bool CommInterface::ReadMessages(const std::string& base, int kind, QWidget* status) {
    if (kind < 0 || kind > 3)
        return false;
    const std::string path = base + (kind == 3 ? ".$md" : ".$lr");
    m_bQuiet = 1;
    if (m_pProgress) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
        m_pProgress->SetShowText(true);
    }
    std::string file;
    if (!WriteFileAtomic(path, file)) {
        m_bQuiet = 0;
        return false;
    }
    // Only a marquee that holds no list of that kind (it refuses the request) leaves the file
    // empty and lets the read go on; a list that cannot be had fails the read, so that a
    // project is never made of a marquee's messages that were not read.
    std::vector<IMAGE_INFO> numbers;
    bool noList = false;
    if (!ReadMessageNumbers(kind, numbers, &noList)) {
        m_bQuiet = 0;
        return noList;
    }
    const int n = int(numbers.size());
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) {
        SetWindowText(
            status,
            StatusText(kind == 3 ? IDS_COMM_READING_SCREEN : IDS_COMM_READING_MESSAGES, i, n));
        const uint32_t number = numbers[size_t(i - 1)].m_nNumber;
        const uint8_t request[2] = {uint8_t(number >> 8 & 0xFF), uint8_t(number & 0xFF)};
        std::vector<uint8_t> reply;
        ok = Exchange(MSG_READ_MESSAGE, true, request, 2, &reply, kBigReply);
        // Each reply is one whole message record, as the message file's reader takes it.
        Message record;
        if (ok && (reply.empty() ||
                   record.ReadRecord(std::string_view(reinterpret_cast<const char*>(reply.data()),
                                                      reply.size())) != reply.size())) {
            ok = false;
            ErrorMessageBox(IDS_LINK_BAD_MESSAGE_LENGTH, MB_ICONINFORMATION);
        }
        if (ok) {
            file.append(reinterpret_cast<const char*>(reply.data()), reply.size());
            SetBar(i * 100 / n, true);
        }
    }
    m_bQuiet = 0;
    // A failed read keeps the file empty: no part of a list is taken as the whole.
    return ok && WriteFileAtomic(path, file);
}

// ---- Tag database ----

bool CommInterface::WriteTagDatabaseFrame(const TAG_DATABASE_FRAME& frame, uint32_t totalTags) {
    m_link.SetFrameFlags(frame.flags);
    if (!Exchange(MSG_WRITE_TAG_DATABASE, true, frame.bytes.data(), uint32_t(frame.bytes.size()),
                  nullptr, 0))
        return false;
    if (m_pProgress && totalTags > 0)
        SetBar(int(uint64_t(frame.placed) * 100 / totalTags), true);
    return true;
}

bool CommInterface::WriteTagDatabase() {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    TagPtrList& tags = project->Tags();
    if (tags.empty())
        return true;
    // Every frame is built before the first is sent: a tag that cannot be sent stops the
    // write before the marquee's tag database is touched.
    std::vector<TAG_DATABASE_FRAME> frames;
    std::string badTag;
    const unsigned plc2 = GetTagPlcInfo() && GetTagPlcInfo()->IsPlcSelected(2) ? AddressSize(2) : 0;
    switch (BuildTagDatabaseFrames(tags, AddressSize(1), plc2, frames, &badTag)) {
    case TAG_FRAMES_OK:
        break;
    case TAG_FRAMES_TOO_LONG:
        ErrorMessageBox(IDS_COMM_TAG_TOO_LONG, MB_ICONINFORMATION, badTag);
        return false;
    case TAG_FRAMES_EXPRESSION:
        ErrorMessageBox(IDS_COMM_TAGS_WRITE_FAILED, MB_ICONINFORMATION);
        return false;
    default:
        ErrorMessageBox(IDS_TAG_NO_DATATYPE, MB_ICONINFORMATION);
        return false;
    }
    m_bQuiet = 1;
    if (m_pProgress) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
        m_pProgress->SetShowText(true);
    }
    const uint32_t total = uint32_t(tags.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!WriteTagDatabaseFrame(frames[i], total)) {
            m_bQuiet = 0;
            if (i + 1 < frames.size())
                ErrorMessageBox(IDS_COMM_TAGS_WRITE_FAILED, MB_ICONINFORMATION);
            return false;
        }
    }
    SetBar(100, false);
    m_bQuiet = 0;
    SetWindowText(m_pStatusWnd, LoadFormattedString(IDS_COMM_WRITING_INITIAL_VALUES));
    return WriteTagInitialValues();
}

bool CommInterface::WriteTagInitialValues() {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    const std::vector<uint8_t> image = BuildTagInitialValueImage(project->Tags());
    if (image.size() <= 2)
        return true;
    m_nExpectedBytes = uint32_t(image.size());
    return Exchange(MSG_WRITE_TAG_INITIAL_VALUES, true, image.data(), uint32_t(image.size()),
                    nullptr, 0);
}

bool CommInterface::ReadTagInitialValues() {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_TAG_INITIAL_VALUES, true, nullptr, 0, &reply, kInitialValuesReply))
        return false;
    return ApplyTagInitialValueImage(reply, project->Tags());
}

// ---- Marquee groups ----

bool CommInterface::WriteMarqueeGroups() {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    std::vector<std::vector<uint8_t>> frames;
    std::string badGroup;
    if (!BuildMarqueeGroupFrames(project->MarqueeGroups(), frames, &badGroup)) {
        ErrorMessageBox(IDS_COMM_GROUP_TOO_LONG, MB_ICONINFORMATION, badGroup);
        return false;
    }
    for (const auto& frame : frames)
        if (!Exchange(MSG_WRITE_MARQUEE_GROUPS, false, frame.data(), uint32_t(frame.size()),
                      nullptr, 0))
            return false;
    return true;
}

bool CommInterface::ReadMarqueeGroups() {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    std::vector<MarqueeComGroup>& table = project->MarqueeGroups();
    table.clear();
    unsigned received = 0;
    for (unsigned sequence = 1; sequence <= 255; ++sequence) {
        const uint8_t request[2] = {uint8_t(sequence), uint8_t(sequence == 1 ? 1 : 0)};
        std::vector<uint8_t> reply;
        if (!Exchange(MSG_READ_MARQUEE_GROUPS, false, request, 2, &reply, kGroupReply,
                      uint32_t(kGroupFrameHeader)))
            return false;
        unsigned total = 0, count = 0;
        if (!ParseMarqueeGroupFrame(reply, table, &total, &count)) {
            ErrorMessageBox(IDS_LINK_BAD_MESSAGE_LENGTH, MB_ICONINFORMATION);
            return false;
        }
        received += count;
        if (received >= total)
            return true;
        // A frame without records while more are announced would be asked for forever.
        if (count == 0) {
            ErrorMessageBox(IDS_LINK_BAD_MESSAGE_LENGTH, MB_ICONINFORMATION);
            return false;
        }
    }
    ErrorMessageBox(IDS_LINK_BAD_MESSAGE_LENGTH, MB_ICONINFORMATION);
    return false;
}

// ---- Firmware and driver files ----

bool CommInterface::SendFirmwareFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    if (m_pProgress) {
        m_pProgress->SetRange(0, int(bytes.size()));
        m_pProgress->SetPos(0);
        m_pProgress->SetShowText(true);
    }
    // This loop draws the bar in bytes sent; the waits leave it alone.
    m_bQuiet = 1;
    size_t sent = 0;
    for (const auto& frame : BuildFirmwareFrames(bytes)) {
        if (!Exchange(MSG_FIRMWARE_CHUNK, false, frame.data(), uint32_t(frame.size()), nullptr,
                      0)) {
            m_bQuiet = 0;
            return false;
        }
        sent += frame[2];
        if (m_pProgress)
            m_pProgress->SetPos(int(sent));
    }
    m_bQuiet = 0;
    return true;
}

bool CommInterface::UploadPlcDriver(int plcNum) {
    std::string path;
    g_PluginRegistry.GetMarqueeDriverFile(path, plcNum);
    if (path.empty())
        return false;
    if (m_bAbortRequested) {
        ShowLinkError(LINK_ABORTED);
        return false;
    }
    m_strFileNote.clear();
    m_link.SetPlcNum(plcNum);
    if (m_pProgress)
        m_pProgress->SetShowText(true);
    const std::filesystem::path file(path);
    if (m_pStatusWnd && file.has_parent_path())
        SetWindowText(m_pStatusWnd, GetWindowText(m_pStatusWnd) + " " + file.filename().string());
    // The extension is the file name's own, never a dot of a folder.
    const std::string name = file.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = name.substr(dot);
    const std::string stem = path.substr(0, path.size() - extension.size());
    const int rc = m_link.UploadDriverExecToPanel(stem, m_pProgress, true, extension, 0);
    if (m_pProgress)
        m_pProgress->SetShowText(false);
    if (rc == LINK_BAD_HEX_FILE) {
        // Missing or unreadable: the user is shown which file it was and every folder the
        // drivers of this marquee are looked for in.
        const std::vector<std::string> folders = PluginRegistry::MarqueeDriverFolders();
        if (folders.size() == 1) {
            m_strFileNote = LoadFormattedString(IDS_DRIVER_FILE_NOT_READ, PathToText(path),
                                                PathToText(folders.front()));
        } else {
            std::string named;
            for (const std::string& folder : folders)
                named += (named.empty() ? "" : ", ") + PathToText(folder);
            m_strFileNote =
                LoadFormattedString(IDS_DRIVER_FILE_NOT_READ_FOLDERS, PathToText(path), named);
        }
        if (m_pStatusWnd)
            SetWindowText(m_pStatusWnd, m_strFileNote);
    }
    return LoadSucceeded(rc);
}

bool CommInterface::UploadFirmwareFile(const std::string& path) {
    // An Abort pressed as the exchange before ended (the boot command) is not lost.
    if (m_bAbortRequested) {
        ShowLinkError(LINK_ABORTED);
        return false;
    }
    if (m_pProgress)
        m_pProgress->SetShowText(true);
    return LoadSucceeded(m_link.UploadDriverExecToPanel(path, m_pProgress, false, "", 0));
}

bool CommInterface::LoadSucceeded(int rc) {
    if (rc == 0)
        return true;
    // Once the user has aborted, what the sending ended with is the abort, whatever the
    // exchange under way gave.
    ShowLinkError(m_bAbortRequested ? uint32_t(LINK_ABORTED) : uint32_t(rc));
    return false;
}
