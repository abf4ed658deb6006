#pragma once

#include "SerialComm.h"

#include <cstdint>
#include <string>
#include <vector>

class LinkSettings;
class TextProgressCtrl;
class QWidget;
class IMAGE_INFO;
struct MARQUEE_TIME_DATE;

// The program's side of one conversation with a marquee: opens the link of the current
// COMM_MODE once, sends every command through SendMsgCode, shows progress while it waits
// and turns link error codes into messages. One object per operation; destroying it
// closes the port or the connection. It works with the link settings its maker hands it,
// read when the link opens; a serial link addresses its frames to the settings' group and
// unit as they stand at each exchange.
class CommInterface {
public:
    // `progress`: the bar the transfers move (none: no bar).
    explicit CommInterface(LinkSettings& settings, TextProgressCtrl* progress = nullptr);
    virtual ~CommInterface();
    CommInterface(const CommInterface&) = delete;
    CommInterface& operator=(const CommInterface&) = delete;

    void Init();
    // Opens the link once per object; false after showing why it cannot be opened.
    bool OpenLink();
    // One command exchange. rx and rxLen may be null when no reply is wanted. With the
    // broadcast address (group/unit 0) an exchange never fails.
    bool SendMsgCode(uint8_t code, bool bulk, const uint8_t* tx, uint32_t txLen, uint8_t* rx,
                     uint32_t rxMax, uint32_t* rxLen);
    // The wait of one exchange, dispatching window events; called by SendMsgCode.
    bool WaitForLink();
    // Shows the message of a link error code (nothing for 0). While m_bHoldErrors is set (a
    // worker thread uses the object, and only the window thread may show a box) the first
    // code is kept instead, for ShowHeldError.
    void ShowLinkError(uint32_t code);
    void ShowHeldError();
    void CloseLink();
    // Ends the exchange under way; the Abort buttons call it from inside the wait. The request
    // stays until ClearAbort: every later exchange of this object fails as aborted, so an
    // Abort that arrives just as one exchange ends still stops the operation.
    void Abort();
    void ClearAbort() { m_bAbortRequested = 0; }
    bool AbortRequested() const { return m_bAbortRequested != 0; }
    // Over the Ethernet option card the marquee's boot revision must be 'D' or later.
    bool IsBootRevisionOkForLink() const;

    // ---- The marquee command set (one wrapper per command; CommCommands.cpp,
    // CommTransfers.cpp). Each returns true on success; failures are shown here.
    bool WarmStart();
    bool ExecuteBoot();
    bool FinishFirmwareUpgrade();
    bool RamToFlash();
    bool FlashToRam();
    bool StartUpload();
    bool ClearMemory();
    bool ReadMarqueeInfo();
    bool ReadTimeDate(MARQUEE_TIME_DATE* out);
    bool WriteTimeDate(const MARQUEE_TIME_DATE* timeDate);
    bool TestMemory(uint8_t selector, uint8_t* status, uint32_t* value, uint8_t* b5, uint8_t* b6);
    bool ReadPlcStatus(uint32_t* status);
    bool SendControlByte(uint8_t b);
    bool SetGroupAndUnit(int group, int unit);
    bool DeleteMessage(bool powerUp, int number);
    bool WriteTagValue(int length, const uint8_t* payload);
    bool SendMonitorRequest(int length, const uint8_t* payload);
    // Sends the buffer's first `length` bytes and receives the reply into the same buffer of
    // `bufferSize` bytes; a longer reply fails the exchange and is never written past it.
    bool ReadMonitorValues(uint32_t length, uint8_t* buffer, uint32_t bufferSize,
                           uint32_t* rxLen);
    bool WriteEthernetSettings(uint8_t subCode, const std::string& bytes);
    bool ReadEthernetSettings(std::string& out);
    bool WriteProjectAttributes();
    bool WritePlcAttributes(int plcNum);
    bool ReadPlcAttributes(const std::string& base, int plcNum);
    bool ReadSystemAttributes(const std::string& path, bool exact);
    bool ReadTagDatabase(const std::string& base);
    bool WriteMessage(bool powerUp, int number);
    bool WriteAllMessages();
    bool WriteAllPowerUpMessages();
    // The numbers the marquee stores between first and last. False when the request fails or
    // the reply is no list (both told); a marquee that holds none refuses with "image not
    // found", which is not told and sets *noList.
    bool ReadMessageList(uint16_t first, uint16_t last, std::vector<IMAGE_INFO>& list,
                         bool* noList = nullptr);
    bool ReadMessageNumbers(int kind, std::vector<IMAGE_INFO>& list, bool* noList = nullptr);
    bool ReadMessages(const std::string& base, int kind, QWidget* status);
    bool WriteTagDatabase();
    // Sends one frame of the tag database with its frame flags; moves the bar to the share
    // of `totalTags` placed.
    bool WriteTagDatabaseFrame(const struct TAG_DATABASE_FRAME& frame, uint32_t totalTags);
    bool WriteTagInitialValues();
    bool ReadTagInitialValues();
    bool WriteMarqueeGroups();
    bool ReadMarqueeGroups();
    bool SendFirmwareFile(const std::string& path);
    bool UploadPlcDriver(int plcNum);
    bool UploadFirmwareFile(const std::string& path);
    // The end of a file sent with the link's loader (`rc` its result): failures are shown, as
    // the abort where the user aborted.
    bool LoadSucceeded(int rc);
    bool ReadMemoryAndRevision(std::string& userMemory, std::string& freeMemory,
                               std::string& revision);
    // Reads a whole project back into files named after `base` (ReadProject.cpp). Each step
    // puts its text (m_nReadStep) into `status`; after a failed read m_nReadStep names the step
    // that failed.
    bool ReadProject(const std::string& base, QWidget* status);
    // What a failed read tells: the read's failure and the text of its step (0: none known).
    static std::string ReadFailureText(unsigned step);

    int m_nReserved = 1;
    LinkSettings& m_settings;
    SerialComm m_link;
    TextProgressCtrl* m_pProgress = nullptr;
    uint8_t m_bLinkOpen = 0;
    uint32_t m_nExpectedBytes = 0;
    QWidget* m_pStatusWnd = nullptr;
    uint8_t m_bQuiet = 0;
    uint8_t m_bAbortRequested = 0;
    // What the last PLC driver that could not be read leaves to tell: the file looked for and
    // the folder drivers go in ("" when none).
    std::string m_strFileNote;
    uint8_t m_bDialing = 0;
    uint8_t m_bHoldErrors = 0;
    uint32_t m_nHeldError = 0;
    unsigned m_nReadStep = 0;

private:
    // One exchange whose reply must hold at least `minReply` bytes; a shorter reply is
    // shown as a bad message length and fails.
    bool Exchange(uint8_t code, bool bulk, const uint8_t* tx, uint32_t txLen,
                  std::vector<uint8_t>* reply, uint32_t rxMax, uint32_t minReply = 0);
    bool WriteMessagesOf(bool powerUp);
    // Opens the modem's port and dials on a thread of its own; 0 or a link code.
    int DialModem();
    void SetBar(int pos, bool percentText);

    // The room the replies of Exchange arrive in, kept between commands so that a long run
    // of large replies (a read of every message) does not clear fresh memory each time.
    std::vector<uint8_t> m_rx;
};
