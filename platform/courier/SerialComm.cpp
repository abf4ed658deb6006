#include "SerialComm.h"

#include "Codepage.h"
#include "LinkWorker.h"
#include "SRecord.h"
#include "TextProgressCtrl.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

#include <algorithm>

using courier::LinkTarget;
using courier::LinkWorker;

std::vector<std::string> SerialComm::m_arrCOMPortNames;
int SerialComm::m_enumAppType = 0;
bool SerialComm::m_bResetLantronixServer = false;

namespace {

// The modem connection belongs to the program, not to one link object: it stays up until
// it is hung up, and every link object in modem mode uses it.
struct ModemState {
    MODEM_OPTIONS options;
    std::shared_ptr<LinkWorker> worker;
    bool connected = false;
};

ModemState& Modem()
{
    static ModemState state;
    return state;
}

constexpr int kModemCommandMs = 5000;
constexpr int kModemDialMs = 60000;
constexpr int kLoadBlock = 4096;
constexpr int kEventSliceMs = 10;  // window events run at least this often during a wait

void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

} // namespace

int LinkCodeOfMarqueeStatus(uint8_t status)
{
    switch (status) {
    case LINK_RUNNING:
    case LINK_IDLE:
    case LINK_OPTION_CARD_NOT_INIT:
    case LINK_INVALID_ARGUMENT:
    case LINK_THREAD_FAILED:
    case LINK_CLOSE_FAILED:
    case LINK_OPTION_CARD_NOT_LOADED:
    case LINK_TRANSMIT_ERROR:
    case LINK_PORT_OPEN_FAILED:
    case LINK_PORT_ACCESS_DENIED:
    case LINK_BAD_HEX_FILE:
    case LINK_ABORTED:
        return LINK_MARQUEE_REFUSED;
    default:
        return status;
    }
}

SerialComm::SerialComm()
{
    if (m_arrCOMPortNames.empty()) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            m_arrCOMPortNames.push_back(PathFromQString(info.systemLocation()));
    }
}

SerialComm::~SerialComm()
{
    if (m_worker && m_mode != Mode::Modem) {
        m_worker->Abort();
        m_worker->Wait();
    }
}

void SerialComm::SetCommModeToCOM()
{
    m_mode = Mode::Com;
}

void SerialComm::SetCommPortName(const std::string& name)
{
    if (name != m_strPort && m_mode != Mode::Modem)
        m_worker.reset();
    m_strPort = name;
}

void SerialComm::SetGroupAndUnit(uint16_t groupAndUnit)
{
    m_wOwnGroupAndUnit = groupAndUnit;
    m_pGroupAndUnit = &m_wOwnGroupAndUnit;
    m_bAddressed = true;
}

void SerialComm::AddressTo(const uint16_t& groupAndUnit)
{
    m_pGroupAndUnit = &groupAndUnit;
    m_bAddressed = true;
}

void SerialComm::SetCommModeToEthernetCE()
{
    m_mode = Mode::Tcp;
    m_bLantronix = false;
}

void SerialComm::SetCommModeToLantronix()
{
    m_bLantronix = true;
}

void SerialComm::SetIPAndPort(const std::string& ip, unsigned port)
{
    if (ip != m_strIp || port != m_nTcpPort)
        m_worker.reset();
    m_strIp = ip;
    m_nTcpPort = port;
}

void SerialComm::SetCommModeToModem()
{
    m_mode = Mode::Modem;
}

bool SerialComm::IsModemInitialized()
{
    return Modem().connected;
}

void SerialComm::SetCommModeToEthernet(void*)
{
    m_mode = Mode::OptionCard;
}

void SerialComm::SetPlcNum(int plcNum)
{
    m_byPlcNum = uint8_t(plcNum);
}

void SerialComm::SetScreenID(uint16_t screenId)
{
    m_wScreenId = screenId;
}

void SerialComm::SetFrameFlags(uint8_t flags)
{
    m_byFrameFlags = flags;
}

courier::LinkWorker* SerialComm::Worker()
{
    switch (m_mode) {
    case Mode::Modem:
        m_worker = Modem().worker;
        break;
    case Mode::Com:
        if (!m_worker)
            m_worker = std::make_shared<LinkWorker>(LinkTarget{LinkTarget::Serial, {}, 0, m_strPort});
        break;
    case Mode::Tcp:
        if (!m_worker)
            m_worker = std::make_shared<LinkWorker>(LinkTarget{LinkTarget::Tcp, m_strIp, m_nTcpPort, {}});
        break;
    default:
        m_worker.reset();
        break;
    }
    return m_worker.get();
}

int SerialComm::InitializeCommMode()
{
    if (m_mode == Mode::Com) {
        if (m_strPort.empty())
            return LINK_PORT_OPEN_FAILED;
        return Worker()->Open();
    }
    if (m_mode != Mode::Modem)
        return LINK_INVALID_ARGUMENT;

    // Dial: the modem sits on a serial port; its commands are AT lines, and after CONNECT
    // the port carries the link's frames.
    ModemState& modem = Modem();
    if (modem.connected)
        return LINK_OK;
    const std::string port =
        modem.options.deviceId.empty() ? m_strPort : modem.options.deviceId;
    if (port.empty())
        return LINK_PORT_OPEN_FAILED;
    modem.worker = std::make_shared<LinkWorker>(LinkTarget{LinkTarget::Serial, {}, 0, port});
    m_worker = modem.worker;
    int rc = modem.worker->Open();
    if (rc != LINK_OK) {
        modem.worker.reset();
        return rc;
    }
    std::string number = modem.options.dialableNumber.empty() ? modem.options.phoneNumber
                                                              : modem.options.dialableNumber;
    if (modem.options.useCountryAndArea && modem.options.dialableNumber.empty())
        number = modem.options.areaCode + number;
    const std::string init = modem.options.initCommand.empty() ? "AT" : modem.options.initCommand;
    if (!modem.worker->ModemCommand(init, {"OK"}, kModemCommandMs) ||
        !modem.worker->ModemCommand("ATDT" + number, {"CONNECT"}, kModemDialMs)) {
        modem.worker.reset();
        m_worker.reset();
        return LINK_TIME_OUT;
    }
    modem.connected = true;
    return LINK_OK;
}

int SerialComm::StartExchange(uint8_t code, bool, const uint8_t* tx, uint32_t txLen,
                                          uint8_t* rx, uint32_t rxMax, uint32_t* rxLen)
{
    if ((txLen > 0 && !tx) || (rxMax > 0 && !rx) || txLen > linkframe::kMaxMessage)
        return LINK_INVALID_ARGUMENT;
    if (m_mode == Mode::OptionCard)
        return LINK_OPTION_CARD_NOT_LOADED;
    if (m_mode == Mode::None)
        return LINK_PORT_OPEN_FAILED;
    if (m_mode == Mode::Modem && !Modem().connected)
        return LINK_PORT_OPEN_FAILED;
    LinkWorker* worker = Worker();
    if (!worker)
        return LINK_PORT_OPEN_FAILED;
    if (rxLen)
        *rxLen = 0;

    courier::Exchange ex;
    ex.header.kind = linkframe::kKindRequest;
    ex.header.control = m_bAddressed ? linkframe::kControlAddressed : 0;
    ex.header.groupAndUnit = *m_pGroupAndUnit;
    ex.header.code = code;
    ex.header.plcNum = m_byPlcNum;
    ex.header.screenId = m_wScreenId;
    ex.header.frameFlags = m_byFrameFlags;
    ex.tx = tx;
    ex.txLen = txLen;
    ex.rx = rx;
    ex.rxMax = rxMax;
    ex.rxLen = rxLen;
    ex.timeoutMs = m_nReplyTimeoutMs > 0 ? m_nReplyTimeoutMs : courier::CommandTimeoutMs(code);
    ex.retries = m_nRetries;
    // Every unit takes a command sent to group/unit 0, and none answers it.
    ex.expectReply = !(m_bAddressed && *m_pGroupAndUnit == 0);
    m_nErrorCode = LINK_RUNNING;
    m_bOverdue = false;
    m_deadline = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(courier::ExchangeLimitMs(ex));
    return worker->Start(ex);
}

int SerialComm::GetExchangeStatus() const
{
    if (!m_worker)
        return LINK_OK;
    if (m_bOverdue)
        return LINK_TIME_OUT;
    const int status = m_worker->Poll();
    if (status == LINK_RUNNING && std::chrono::steady_clock::now() >= m_deadline) {
        // The exchange has outlived every time-out it was given: end it as a time-out.
        m_bOverdue = true;
        m_worker->Abort();
        return LINK_TIME_OUT;
    }
    return status;
}

bool SerialComm::WaitForCommunication(int milliseconds) const
{
    return !m_worker || m_worker->WaitFor(milliseconds);
}

uint32_t SerialComm::GetAmountOfDataSent() const
{
    return m_worker ? m_worker->Sent() : 0;
}

void SerialComm::TerminateThread()
{
    if (!m_worker)
        return;
    m_worker->Wait();
    if (m_nErrorCode == LINK_RUNNING)
        m_nErrorCode = m_bOverdue ? LINK_TIME_OUT : m_worker->Status();
}

void SerialComm::AbortCommunication()
{
    m_bLoadAborted = true;
    if (m_worker)
        m_worker->Abort();
}

bool SerialComm::CalculateChecksum(int type, const uint8_t* data, uint32_t length,
                                    uint16_t* sum)
{
    if (type != 1 || !sum || (length > 0 && !data))
        return false;
    *sum = linkframe::Checksum1(data, length);
    return true;
}

int SerialComm::RunSync(uint8_t code, const uint8_t* tx, uint32_t txLen,
                         std::vector<uint8_t>* reply)
{
    // A new exchange forgets the link's abort: one asked for between two exchanges of the
    // file (as the one before ended) ends the sending here.
    if (m_bLoadAborted)
        return LINK_ABORTED;
    uint8_t rx[64];
    uint32_t rxLen = 0;
    int rc = StartExchange(code, true, tx, txLen, rx, sizeof rx, &rxLen);
    if (rc != LINK_OK)
        return rc;
    while (GetExchangeStatus() == LINK_RUNNING) {
        QCoreApplication::processEvents();
        WaitForCommunication(kEventSliceMs);
    }
    TerminateThread();
    rc = GetCommErrorCode();
    SetCommErrorCode(LINK_IDLE);
    if (reply)
        reply->assign(rx, rx + rxLen);
    return rc;
}

int SerialComm::UploadDriverExecToPanel(const std::string& path, TextProgressCtrl* bar,
                                         bool isPlcDriver, const std::string& extension, int)
{
    m_bLoadAborted = false;
    courier::SRecordImage image;
    std::string error;
    if (!courier::ReadSRecordFile(path + extension, image, error))
        return LINK_BAD_HEX_FILE;

    std::vector<uint8_t> begin;
    begin.push_back(isPlcDriver ? 1 : 2);
    begin.push_back(m_byPlcNum);
    Put32(begin, image.dataBytes);
    Put32(begin, image.blocks.front().address);
    begin.insert(begin.end(), extension.begin(), extension.end());
    int rc = RunSync(LINK_CMD_LOAD_BEGIN, begin.data(), uint32_t(begin.size()), nullptr);
    if (rc != LINK_OK)
        return rc;

    if (bar) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    uint32_t done = 0;
    uint16_t sum = 0;
    std::vector<uint8_t> block;
    for (const auto& b : image.blocks) {
        for (size_t at = 0; at < b.bytes.size(); at += kLoadBlock) {
            const size_t n = std::min<size_t>(kLoadBlock, b.bytes.size() - at);
            block.clear();
            Put32(block, b.address + uint32_t(at));
            block.insert(block.end(), b.bytes.begin() + long(at), b.bytes.begin() + long(at + n));
            rc = RunSync(LINK_CMD_LOAD_BLOCK, block.data(), uint32_t(block.size()), nullptr);
            if (rc != LINK_OK)
                return rc;
            sum = uint16_t(sum + linkframe::Checksum1(b.bytes.data() + at, n));
            done += uint32_t(n);
            if (bar) {
                const int percent = int(uint64_t(done) * 100 / std::max<uint32_t>(1, image.dataBytes));
                bar->SetPos(percent);
                bar->SetWindowText(QString::number(percent) + QLatin1Char('%'));
            }
        }
    }
    std::vector<uint8_t> end;
    Put32(end, image.dataBytes);
    end.push_back(uint8_t(sum >> 8));
    end.push_back(uint8_t(sum));
    return RunSync(LINK_CMD_LOAD_END, end.data(), uint32_t(end.size()), nullptr);
}

void SerialComm::GetModemOptions(MODEM_OPTIONS& options)
{
    options = Modem().options;
}

void SerialComm::SetModemOptions(const MODEM_OPTIONS& options)
{
    Modem().options = options;
}

void SerialComm::HangUpModem()
{
    ModemState& modem = Modem();
    if (modem.worker && modem.connected) {
        // Back to command mode, then hang up; the answers do not matter any more.
        modem.worker->ModemCommand("+++", {"OK"}, 1500);
        modem.worker->ModemCommand("ATH", {"OK"}, kModemCommandMs);
    }
    modem.connected = false;
    if (m_worker == modem.worker)
        m_worker.reset();
    modem.worker.reset();
}

void SerialComm::CloseComPort()
{
    if (m_mode == Mode::Modem) {
        m_worker.reset();  // the modem connection stays up
        return;
    }
    if (m_worker && m_worker->Target().kind == LinkTarget::Serial) {
        m_worker->Abort();
        m_worker.reset();
    }
}

void SerialComm::EthernetClose()
{
    if (m_worker && m_worker->Target().kind == LinkTarget::Tcp && m_mode != Mode::Modem) {
        m_worker->Abort();
        m_worker.reset();
    }
}

std::string SerialComm::GetLastSystemErrorText() const
{
    return m_worker ? m_worker->LastSystemError() : std::string();
}
