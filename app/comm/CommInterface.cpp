#include "CommInterface.h"

#include "AppGlobals.h"
#include "CommModeAddress.h"
#include "CommStrings.h"
#include "FormatString.h"
#include "LinkSettings.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "ProductVariants.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cctype>
#include <chrono>

namespace {

// Pace of the bar when the size of the transfer is not known.
constexpr auto kStepPace = std::chrono::milliseconds(400);

struct LinkErrorText {
    uint32_t code;
    unsigned stringId;
};

const LinkErrorText kLinkErrors[] = {
    {1, IDS_LINK_CHECKSUM_ERROR},       {3, IDS_LINK_BAD_MESSAGE_CODE},
    {6, IDS_LINK_OUT_OF_MEMORY},        {7, IDS_LINK_BAD_MESSAGE_NUMBER},
    {8, IDS_LINK_BAD_MESSAGE_LENGTH},   {9, IDS_LINK_BAD_TYPE},
    {10, IDS_LINK_EEPROM_ERROR},        {11, IDS_LINK_BAD_MESSAGE_LOAD},
    {14, IDS_LINK_READ_ONLY},           {15, IDS_LINK_BAD_FORMAT},
    {16, IDS_LINK_IMAGE_NOT_FOUND},     {17, IDS_LINK_PORT_CONFLICT},
    {18, IDS_LINK_NO_FIRMWARE},         {19, IDS_LINK_PROTECTION_ERROR},
    {20, IDS_LINK_BAD_PASSWORD},        {21, IDS_LINK_INIT_ERROR},
    {23, IDS_LINK_MSG_ECHOED},          {30, IDS_LINK_LINQET_NOT_INIT},
    {31, IDS_LINK_INVALID_ARGUMENT},    {32, IDS_LINK_THREAD_FAILED},
    {33, IDS_LINK_CLOSE_FAILED},        {34, IDS_LINK_LINQET_NOT_LOADED},
    {35, IDS_LINK_TRANSMIT_ERROR},      {36, IDS_LINK_PORT_OPEN_FAILED},
    {37, IDS_LINK_PORT_ACCESS_DENIED},  {100, IDS_LINK_START_ADDRESS},
    {101, IDS_LINK_BAD_HEX_FILE},       {212, IDS_LINK_ABORTED},
};

void ShowStatus(QWidget* window, unsigned stringId)
{
    if (window)
        SetWindowText(window, LoadFormattedString(stringId));
}

// Window events run at least this often while an exchange is waited for.
constexpr auto kEventSlice = std::chrono::milliseconds(10);

// Lets the window events that are waiting run (once a slice: a long run of short exchanges
// does not pay for a round of events each), then sleeps until the exchange ends or `until` or
// one slice has passed, whichever comes first.
void DispatchEvents(const SerialComm& link, std::chrono::steady_clock::time_point until)
{
    using std::chrono::milliseconds;
    static thread_local std::chrono::steady_clock::time_point lastRound{};
    if (std::chrono::steady_clock::now() - lastRound >= kEventSlice) {
        QCoreApplication::processEvents();
        lastRound = std::chrono::steady_clock::now();
    }
    const auto left = std::chrono::ceil<milliseconds>(until - std::chrono::steady_clock::now());
    link.WaitForCommunication(int(std::clamp(left, milliseconds(0), kEventSlice).count()));
}

} // namespace

CommInterface::CommInterface(LinkSettings& settings, TextProgressCtrl* progress)
    : m_settings(settings)
{
    Init();
    m_pProgress = progress;
}

CommInterface::~CommInterface()
{
    CloseLink();
}

void CommInterface::Init()
{
    m_bQuiet = 0;
    m_nExpectedBytes = 0;
    m_pProgress = nullptr;
    m_bLinkOpen = 0;
    m_nReserved = 1;
    m_pStatusWnd = nullptr;
}

bool CommInterface::OpenLink()
{
    if (m_bLinkOpen)
        return true;

    if (m_settings.ethernetCardLink) {
        if (!g_hOptionCardLibrary) {
            ErrorMessageBox(IDS_LINK_LINQET_NOT_INIT, MB_ICONINFORMATION);
            return false;
        }
        m_link.SetCommModeToEthernet(g_hOptionCardLibrary);
        m_bLinkOpen = 1;
        return true;
    }

    if (m_settings.mode == COMM_MODE_MODEM) {
        m_link.SetCommModeToModem();
        bool ok = true;
        if (!m_link.IsModemInitialized()) {
            ShowStatus(m_pStatusWnd, IDS_MODEM_INITIALIZING);
            m_link.SetCommPortName(m_settings.comPort);
            // The link layer dials with the modem settings as they stand now.
            SerialComm::SetModemOptions(m_settings.modem);
            const int rc = DialModem();
            ok = rc == 0;
            ShowStatus(m_pStatusWnd, ok ? IDS_MODEM_CONNECTED : IDS_MODEM_NOT_CONNECTED);
        }
        // A failed dial is not tried again by later commands of this object.
        m_bLinkOpen = 1;
        return ok;
    }

    uint32_t ip = 0;
    unsigned port = kDefaultMarqueePort;
    if (GetCommModeAddress(m_settings, ip, port)) {
        m_link.SetCommModeToEthernetCE();
        if (m_settings.mode == COMM_MODE_LANTRONIX)
            m_link.SetCommModeToLantronix();
        m_link.SetIPAndPort(FormatString("%d.%d.%d.%d", int(ip & 0xFF), int(ip >> 8 & 0xFF),
                                         int(ip >> 16 & 0xFF), int(ip >> 24)),
                            port);
        m_bLinkOpen = 1;
        return true;
    }

    m_link.SetCommModeToCOM();
    m_link.SetCommPortName(m_settings.comPort);
    m_link.AddressTo(m_settings.groupAndUnit);
    const int rc = m_link.InitializeCommMode();
    if (rc != 0) {
        ShowLinkError(uint32_t(rc));
        return false;
    }
    m_bLinkOpen = 1;
    return true;
}

bool CommInterface::SendMsgCode(uint8_t code, bool bulk, const uint8_t* tx, uint32_t txLen,
                                 uint8_t* rx, uint32_t rxMax, uint32_t* rxLen)
{
    if (!OpenLink())
        return false;
    if (m_bAbortRequested) {
        ShowLinkError(LINK_ABORTED);
        return false;
    }
    const int r = m_link.StartExchange(code, bulk, tx, txLen, rx, rxMax, rxLen);
    if (r != 0) {
        m_nExpectedBytes = 0;
        if (m_settings.groupAndUnit != 0) {
            ShowLinkError(uint32_t(r));
            return false;
        }
        // Broadcast: the start error is not shown. There is no exchange to wait for.
        m_link.SetCommErrorCode(LINK_IDLE);
        return true;
    }
    if (WaitForLink())
        return true;
    return m_settings.groupAndUnit == 0;
}

bool CommInterface::WaitForLink()
{
    const bool drawBar = m_pProgress && !m_bQuiet;
    if (drawBar) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
    }
    int status = m_link.GetExchangeStatus();
    while (status == LINK_RUNNING) {
        if (!m_bQuiet && m_nExpectedBytes == 0) {
            // Step the bar at a steady pace, but stop waiting as soon as the exchange ends.
            const auto until = std::chrono::steady_clock::now() + kStepPace;
            while (m_link.GetExchangeStatus() == LINK_RUNNING &&
                   std::chrono::steady_clock::now() < until)
                DispatchEvents(m_link, until);
            if (m_pProgress) {
                m_pProgress->SetShowText(false);
                m_pProgress->StepIt();
            }
        } else if (!m_bQuiet && m_pProgress) {
            m_pProgress->SetShowText(true);
            const uint32_t percent = m_link.GetAmountOfDataSent() * 100u / m_nExpectedBytes;
            m_pProgress->SetPos(int(percent));
            m_pProgress->SetWindowText(
                QString::fromStdString(FormatString("%d%%", int(percent))));
        }
        DispatchEvents(m_link, std::chrono::steady_clock::now() + kEventSlice);
        status = m_link.GetExchangeStatus();
    }
    if (drawBar)
        m_pProgress->SetPos(100);
    m_nExpectedBytes = 0;
    m_link.TerminateThread();
    const bool ok = m_link.GetCommErrorCode() == 0;
    m_link.SetCommErrorCode(LINK_IDLE);
    if (status != 0)
        ShowLinkError(uint32_t(status));
    return ok;
}

int CommInterface::DialModem()
{
    // The dial takes up to a minute: it runs on a thread of its own while the window's events
    // go on. Nothing else touches the link object until it has ended (Abort only notes the
    // request then).
    m_bDialing = 1;
    std::atomic<int> result{LINK_RUNNING};
    std::thread dial([this, &result] { result.store(m_link.InitializeCommMode()); });
    while (result.load() == LINK_RUNNING) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(kEventSlice);
    }
    dial.join();
    m_bDialing = 0;
    return result.load();
}

void CommInterface::ShowLinkError(uint32_t code)
{
    if (code == 0)
        return;
    if (m_bHoldErrors) {
        if (m_nHeldError == 0)
            m_nHeldError = code;
        return;
    }
    if (code == LINK_TIME_OUT) {
        ErrorMessageBox(IDS_LINK_TIME_OUT, MB_OK, std::string(RunningProductVariant().productName));
        return;
    }
    for (const LinkErrorText& e : kLinkErrors) {
        if (e.code == code) {
            ErrorMessageBox(e.stringId, MB_ICONINFORMATION);
            return;
        }
    }
    const std::string system = m_link.GetLastSystemErrorText();
    if (!system.empty())
        Prompt(system, MB_ICONINFORMATION, 0, "Error");
    else
        ErrorMessageBox(IDS_LINK_UNKNOWN_ERROR, MB_OK);
}

void CommInterface::ShowHeldError()
{
    const uint32_t code = m_nHeldError;
    m_nHeldError = 0;
    ShowLinkError(code);
}

void CommInterface::CloseLink()
{
    m_link.CloseComPort();
    m_link.EthernetClose();
    m_bLinkOpen = 0;
}

void CommInterface::Abort()
{
    m_bAbortRequested = 1;
    if (!m_bDialing)
        m_link.AbortCommunication();
}

bool CommInterface::IsBootRevisionOkForLink() const
{
    if (m_settings.mode != COMM_MODE_ETHERNET_CARD)
        return true;
    const unsigned char letter = g_MarqueeInfo.byBootRevLetter;
    return std::isalpha(letter) && std::toupper(letter) >= 'D';
}
