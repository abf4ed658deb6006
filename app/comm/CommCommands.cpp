// The short commands of the marquee command set: fixed payloads, small replies.
#include "CommInterface.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Message.h"
#include "CommStrings.h"
#include "CommandSet.h"
#include "FormatString.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "TextProgressCtrl.h"

#include <cstring>

namespace {

// Reply buffers offered for the small replies.
constexpr uint32_t kSmallReply = 65535;

uint8_t Hi(unsigned v) {
    return uint8_t(v >> 8 & 0xFF);
}
uint8_t Lo(unsigned v) {
    return uint8_t(v & 0xFF);
}

} // namespace

bool CommInterface::Exchange(uint8_t code, bool bulk, const uint8_t* tx, uint32_t txLen,
                              std::vector<uint8_t>* reply, uint32_t rxMax, uint32_t minReply) {
    if (!reply)
        return SendMsgCode(code, bulk, tx, txLen, nullptr, 0, nullptr);
    reply->clear();
    if (m_rx.size() < rxMax)
        m_rx.resize(rxMax);
    uint32_t received = 0;
    if (!SendMsgCode(code, bulk, tx, txLen, m_rx.data(), rxMax, &received))
        return false;
    // A reply too short for what the command returns is a failed command, never read past
    // its end.
    if (received < minReply) {
        ErrorMessageBox(IDS_LINK_BAD_MESSAGE_LENGTH, MB_ICONINFORMATION);
        return false;
    }
    reply->assign(m_rx.begin(), m_rx.begin() + received);
    return true;
}

void CommInterface::SetBar(int pos, bool percentText) {
    if (!m_pProgress)
        return;
    m_pProgress->SetPos(pos);
    if (percentText)
        m_pProgress->SetWindowText(QString::fromStdString(FormatString("%d%%", pos)));
}

bool CommInterface::WarmStart() {
    return Exchange(MSG_WARM_START, false, nullptr, 0, nullptr, 0);
}

bool CommInterface::ExecuteBoot() {
    return Exchange(MSG_EXECUTE_BOOT, false, nullptr, 0, nullptr, 0);
}

bool CommInterface::FinishFirmwareUpgrade() {
    return Exchange(MSG_FINISH_FIRMWARE, false, nullptr, 0, nullptr, 0);
}

bool CommInterface::RamToFlash() {
    return Exchange(MSG_RAM_TO_FLASH, false, nullptr, 0, nullptr, 0);
}

bool CommInterface::FlashToRam() {
    return Exchange(MSG_FLASH_TO_RAM, false, nullptr, 0, nullptr, 0);
}

bool CommInterface::StartUpload() {
    const uint8_t zero = 0;
    return Exchange(MSG_START_UPLOAD, false, &zero, 1, nullptr, 0);
}

bool CommInterface::ClearMemory() {
    const uint8_t ones[6] = {1, 1, 1, 1, 1, 1};
    return Exchange(MSG_CLEAR_MEMORY, false, ones, sizeof ones, nullptr, 0);
}

bool CommInterface::ReadMarqueeInfo() {
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_MARQUEE_INFO, false, nullptr, 0, &reply, kSmallReply,
                  sizeof(MARQUEE_INFO)))
        return false;
    std::memcpy(&g_MarqueeInfo, reply.data(), sizeof(MARQUEE_INFO));
    if (g_MarqueeInfo.byDeviceType == 1)
        g_MarqueeInfo.byDeviceType = DEVICE_TYPE_STORMLINE;
    return true;
}

bool CommInterface::ReadTimeDate(MARQUEE_TIME_DATE* out) {
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_TIME_DATE, false, nullptr, 0, &reply, kSmallReply,
                  sizeof(MARQUEE_TIME_DATE)))
        return false;
    if (out)
        std::memcpy(out, reply.data(), sizeof(MARQUEE_TIME_DATE));
    return true;
}

bool CommInterface::WriteTimeDate(const MARQUEE_TIME_DATE* timeDate) {
    if (!timeDate)
        return false;
    std::vector<uint8_t> reply;
    return Exchange(MSG_WRITE_TIME_DATE, false, reinterpret_cast<const uint8_t*>(timeDate),
                    sizeof(MARQUEE_TIME_DATE), &reply, kSmallReply);
}

bool CommInterface::TestMemory(uint8_t selector, uint8_t* status, uint32_t* value, uint8_t* b5,
                                uint8_t* b6) {
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_MEMORY_TEST, false, &selector, 1, &reply, kSmallReply, 7))
        return false;
    if (status)
        *status = reply[0];
    if (value)
        *value = uint32_t(reply[1]) << 24 | uint32_t(reply[2]) << 16 | uint32_t(reply[3]) << 8 |
                 reply[4];
    if (b5)
        *b5 = reply[5];
    if (b6)
        *b6 = reply[6];
    return true;
}

bool CommInterface::ReadPlcStatus(uint32_t* status) {
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_PLC_STATUS, false, nullptr, 0, &reply, kSmallReply, 2))
        return false;
    if (status)
        *status = uint32_t(reply[0]) | uint32_t(reply[1]) << 8;
    return true;
}

bool CommInterface::SendControlByte(uint8_t b) {
    if (!IsDeviceType208())
        return true;
    return Exchange(MSG_SEND_CONTROL_BYTE, false, &b, 1, nullptr, 0);
}

bool CommInterface::SetGroupAndUnit(int group, int unit) {
    const unsigned word = unsigned(group) << 12 | (unsigned(unit) & 0xFFF);
    const uint8_t payload[2] = {Hi(word), Lo(word)};
    return Exchange(MSG_SET_GROUP_UNIT, false, payload, 2, nullptr, 0);
}

bool CommInterface::DeleteMessage(bool powerUp, int number) {
    const unsigned n = (unsigned(number) + (powerUp ? kPowerUpOffset : 0u)) & 0xFFFF;
    const uint8_t payload[2] = {Hi(n), Lo(n)};
    if (Exchange(MSG_DELETE_MESSAGE, false, payload, 2, nullptr, 0))
        return true;
    ErrorMessageBox(IDS_COMM_DELETE_MESSAGE_FAILED, MB_ICONINFORMATION);
    return false;
}

bool CommInterface::WriteTagValue(int length, const uint8_t* payload) {
    if (length < 0 || (length > 0 && !payload))
        return false;
    const std::vector<uint8_t> copy(payload, payload + length);
    std::vector<uint8_t> reply;
    return Exchange(MSG_WRITE_TAG_VALUE, false, copy.data(), uint32_t(copy.size()), &reply,
                    kSmallReply);
}

bool CommInterface::SendMonitorRequest(int length, const uint8_t* payload) {
    if (length < 0 || (length > 0 && !payload))
        return false;
    const std::vector<uint8_t> copy(payload, payload + length);
    std::vector<uint8_t> reply;
    return Exchange(MSG_MONITOR_REQUEST, false, copy.data(), uint32_t(copy.size()), &reply,
                    kSmallReply);
}

bool CommInterface::ReadMonitorValues(uint32_t length, uint8_t* buffer, uint32_t bufferSize,
                                       uint32_t* rxLen) {
    if (!buffer || length > bufferSize)
        return false;
    // The request is copied out first: the reply goes into the same buffer, which bounds it.
    const std::vector<uint8_t> request(buffer, buffer + length);
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_MONITOR_VALUES, false, request.data(), length, &reply, bufferSize))
        return false;
    std::memcpy(buffer, reply.data(), reply.size());
    if (rxLen)
        *rxLen = uint32_t(reply.size());
    return true;
}

bool CommInterface::WriteEthernetSettings(uint8_t subCode, const std::string& bytes) {
    std::vector<uint8_t> payload;
    payload.push_back(subCode);
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    return Exchange(MSG_WRITE_ETHERNET_SETTINGS, false, payload.data(), uint32_t(payload.size()),
                    nullptr, 0);
}

bool CommInterface::ReadEthernetSettings(std::string& out) {
    out.clear();
    std::vector<uint8_t> reply;
    if (!Exchange(MSG_READ_ETHERNET_SETTINGS, false, nullptr, 0, &reply, kSmallReply))
        return false;
    out.assign(reply.begin(), reply.end());
    return true;
}

bool CommInterface::ReadMemoryAndRevision(std::string& userMemory, std::string& freeMemory,
                                           std::string& revision) {
    if (!ReadMarqueeInfo())
        return false;
    userMemory = FormatString("%d", int(MarqueeInfo32(g_MarqueeInfo.userMemory)));
    freeMemory = FormatString("%d", int(MarqueeInfo32(g_MarqueeInfo.freeMemory)));
    revision = FormatString("%c.%d", char(g_MarqueeInfo.byExecRevLetter),
                            int(g_MarqueeInfo.byExecRevNumber));
    return true;
}
