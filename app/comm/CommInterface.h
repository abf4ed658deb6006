#pragma once

#include "SerialComm.h"

#include <cstdint>

class CTextProgressCtrl;
class QWidget;

// The program's side of one conversation with a marquee: opens the link of the current
// COMM_MODE once, sends every command through SendMsgCode, shows progress while it waits
// and turns link error codes into messages. One object per operation; destroying it
// closes the port or the connection.
class CCommInterface {
public:
    CCommInterface();
    explicit CCommInterface(CTextProgressCtrl* progress);
    virtual ~CCommInterface();
    CCommInterface(const CCommInterface&) = delete;
    CCommInterface& operator=(const CCommInterface&) = delete;

    void Init();
    // Opens the link once per object; false after showing why it cannot be opened.
    bool OpenLink();
    // One command exchange. rx and rxLen may be null when no reply is wanted. With the
    // broadcast address (group/unit 0) an exchange never fails.
    bool SendMsgCode(uint8_t code, bool bulk, const uint8_t* tx, uint32_t txLen, uint8_t* rx,
                     uint32_t rxMax, uint32_t* rxLen);
    // The wait of one exchange, dispatching window events; called by SendMsgCode.
    bool WaitForLink();
    // Shows the message of a link error code (nothing for 0).
    void ShowLinkError(uint32_t code);
    void CloseLink();
    // Ends the exchange under way; the Abort buttons call it from inside the wait.
    void Abort();
    // Over the Ethernet option card the marquee's boot revision must be 'D' or later.
    bool IsBootRevisionOkForLink() const;

    int m_nReserved = 1;
    CSerialComm m_link;
    CTextProgressCtrl* m_pProgress = nullptr;
    uint8_t m_bLinkOpen = 0;
    uint32_t m_nExpectedBytes = 0;
    QWidget* m_pStatusWnd = nullptr;
    uint8_t m_bQuiet = 0;
};
