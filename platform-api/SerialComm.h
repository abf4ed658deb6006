#pragma once

#include "ModemOptions.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextProgressCtrl;
class QWidget;

// Result and status codes of the link. 0 is success; the marquee's own status codes
// (1 to 23, 100) come back unchanged in its replies, except a status that would read as one
// of the link's own codes (LinkCodeOfMarqueeStatus).
enum LINK_CODE : int {
    LINK_OK = 0,
    LINK_CHECKSUM_ERROR = 1,
    LINK_TIME_OUT = 2,
    LINK_BAD_MESSAGE_CODE = 3,
    LINK_BAD_LENGTH = 8,
    LINK_MARQUEE_REFUSED = 24, // the marquee refused with a status the link cannot pass on
    LINK_RUNNING = 27,         // status while an exchange runs
    LINK_IDLE = 29,            // error code between exchanges
    LINK_OPTION_CARD_NOT_INIT = 30,
    LINK_INVALID_ARGUMENT = 31,
    LINK_THREAD_FAILED = 32,
    LINK_CLOSE_FAILED = 33,
    LINK_OPTION_CARD_NOT_LOADED = 34,
    LINK_TRANSMIT_ERROR = 35,
    LINK_PORT_OPEN_FAILED = 36,
    LINK_PORT_ACCESS_DENIED = 37,
    LINK_START_ADDRESS = 100,
    LINK_BAD_HEX_FILE = 101,
    LINK_ABORTED = 212,
};

// The result code of a reply whose status byte is `status` (not 0): the status itself, or
// LINK_MARQUEE_REFUSED when the number is one the link uses for its own states and failures
// (running, idle, aborted, port and thread errors), so that a reply can never look like an
// exchange still running or an abort the user never made.
int LinkCodeOfMarqueeStatus(uint8_t status);

// Command codes the link itself uses to load a driver or firmware file into the marquee.
enum : uint8_t {
    LINK_CMD_LOAD_BEGIN = 0xE0,
    LINK_CMD_LOAD_BLOCK = 0xE1,
    LINK_CMD_LOAD_END = 0xE2,
};

namespace courier {
class LinkWorker;
}

// One link to a marquee: serial port, TCP connection (Ethernet, LocalHost, WiFi, device
// server) or modem. Commands run one at a time on the link's worker thread; the caller
// starts one with StartExchange and polls GetExchangeStatus.
class SerialComm {
public:
    SerialComm();
    virtual ~SerialComm();
    SerialComm(const SerialComm&) = delete;
    SerialComm& operator=(const SerialComm&) = delete;

    // The computer's serial ports, filled by every construction when empty.
    static std::vector<std::string> m_arrCOMPortNames;
    static int m_enumAppType;
    static bool m_bResetLantronixServer;

    // Link modes.
    void SetCommModeToCOM();
    void SetCommPortName(const std::string& name);
    // Addresses every frame to this group and unit (group in the top 4 bits, 0 = every unit).
    void SetGroupAndUnit(uint16_t groupAndUnit);
    // The same with a value the caller keeps (the program's link settings): the link reads it
    // at each exchange and keeps no copy, so a change there applies to the next frame.
    void AddressTo(const uint16_t& groupAndUnit);
    // Serial: opens the port; modem: opens the port and dials. 0 or a link code.
    int InitializeCommMode();
    void SetCommModeToEthernetCE();
    void SetCommModeToLantronix();
    void SetIPAndPort(const std::string& ip, unsigned port);
    void SetCommModeToModem();
    // Whether the modem connection of the program is up.
    bool IsModemInitialized();
    // The Ethernet option card link; it is not part of this system and every exchange over
    // it fails with LINK_OPTION_CARD_NOT_LOADED.
    void SetCommModeToEthernet(void* optionCardModule);

    // Values carried by the next commands.
    void SetPlcNum(int plcNum);
    void SetScreenID(uint16_t screenId);
    void SetFrameFlags(uint8_t flags);
    // The frame-flags bit that asks for a list from its start.
    uint8_t GetImageTitleBit() const { return 0x04; }

    // Starts one exchange: 0 when started, else a link code. tx/rx stay owned by the caller
    // and must live until the exchange has ended; the reply's data is written into rx as it
    // arrives, and *rxLen is set once the whole reply has come (a failed exchange leaves it
    // 0, and rx may then hold part of a reply).
    int StartExchange(uint8_t code, bool bulk, const uint8_t* tx, uint32_t txLen,
                                 uint8_t* rx, uint32_t rxMax, uint32_t* rxLen);
    // LINK_RUNNING while the exchange runs, then 0 or a link code. An exchange still running
    // past its time limit (its time-outs, transfer times and repeats, plus a margin) is
    // ended here with LINK_TIME_OUT, so that every loop that polls the status ends.
    int GetExchangeStatus() const;
    // Sleeps until the exchange under way has ended, at most `milliseconds`; true when none
    // runs any more. A waiting window thread calls it between rounds of its events.
    bool WaitForCommunication(int milliseconds) const;
    // Payload bytes of the request sent so far in the exchange under way.
    uint32_t GetAmountOfDataSent() const;
    // Waits until the exchange has ended and takes its result.
    void TerminateThread();
    int GetCommErrorCode() const { return m_nErrorCode; }
    void SetCommErrorCode(int code) { m_nErrorCode = code; }
    // Ends the exchange under way (status LINK_ABORTED); a file being sent
    // (UploadDriverExecToPanel) stops there, even where the exchange under way had just ended.
    void AbortCommunication();

    // Checksum of a file image: type 1 is the byte sum modulo 65536; other types are refused.
    static bool CalculateChecksum(int type, const uint8_t* data, uint32_t length,
                                  uint16_t* sum);

    // Sends a driver or firmware file (Motorola S-records) to the marquee, moving the bar.
    // A PLC driver is path + extension and goes to the PLC set with SetPlcNum.
    int UploadDriverExecToPanel(const std::string& path, TextProgressCtrl* bar,
                                bool isPlcDriver, const std::string& extension, int reserved);

    // Modem.
    bool ShowModemSetUpDlg(QWidget* parent);
    // The program's modem options, which every link object in modem mode uses (no link object
    // is needed to read or set them).
    static void GetModemOptions(MODEM_OPTIONS& options);
    static void SetModemOptions(const MODEM_OPTIONS& options);
    // Hangs up the modem connection.
    void HangUpModem();

    void CloseComPort();
    void EthernetClose();

    // Test seam: the link timing, the reply time-out of every command (0 = each command's
    // own) and the number of repeats after a lost or damaged reply.
    void SetReplyTimeout(int milliseconds) { m_nReplyTimeoutMs = milliseconds; }
    void SetRetries(int retries) { m_nRetries = retries; }
    // The system's text for the last failure to open or connect; "" when none.
    std::string GetLastSystemErrorText() const;

private:
    enum class Mode { None, Com, Tcp, Modem, OptionCard };
    courier::LinkWorker* Worker();
    int RunSync(uint8_t code, const uint8_t* tx, uint32_t txLen, std::vector<uint8_t>* reply);

    Mode m_mode = Mode::None;
    bool m_bLantronix = false;
    std::string m_strPort;
    std::string m_strIp;
    unsigned m_nTcpPort = 10001;
    uint16_t m_wOwnGroupAndUnit = 0;  // the address SetGroupAndUnit gave
    const uint16_t* m_pGroupAndUnit = &m_wOwnGroupAndUnit;
    bool m_bAddressed = false;
    uint8_t m_byPlcNum = 0;
    uint16_t m_wScreenId = 0;
    uint8_t m_byFrameFlags = 0;
    int m_nErrorCode = LINK_IDLE;
    int m_nReplyTimeoutMs = 0;
    int m_nRetries = 2;
    std::shared_ptr<courier::LinkWorker> m_worker;
    // The time limit of the exchange under way, and whether it has run past it.
    std::chrono::steady_clock::time_point m_deadline{};
    mutable bool m_bOverdue = false;
    // An abort asked for while a file is sent: the exchanges still to come are not started.
    bool m_bLoadAborted = false;
};
