#pragma once

#include "ToolboxExport.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// Serial settings shared by the serial plug-ins; the stored byte equals the value.
enum BAUD_ENUM { BAUD_1200 = 0, BAUD_2400, BAUD_4800, BAUD_9600, BAUD_19200, BAUD_38400 };
enum PARITY_ENUM { PARITY_NONE = 0, PARITY_ODD, PARITY_EVEN };
enum DATA_ENUM { DATA_SEVEN = 0, DATA_EIGHT };
enum STOP_ENUM { STOP_ONE = 0, STOP_TWO };
enum RS232_422_485 { RS232 = 0, RS422, RS485 };
enum CONTROL_RTS { CONTROL_RTS_NO = 0, CONTROL_RTS_YES };
enum REQUIRE_CTS { REQUIRE_CTS_NO = 0, REQUIRE_CTS_YES };

// Number formats of the text-to-number conversions (the argument is declared DATA_TYPE
// by the callers, but it is a base, not a tag data type).
enum : int {
    TOOLBOX_FMT_DECIMAL = 0,   // signed or unsigned decimal
    TOOLBOX_FMT_UNSIGNED = 1,  // unsigned decimal
    TOOLBOX_FMT_BCD = 2,       // decimal digits only
    TOOLBOX_FMT_HEX = 3,
    TOOLBOX_FMT_OCTAL = 4,
};

// Failure codes of the conversions.
enum : int {
    TOOLBOX_ERR_NOT_ENTERED = 1,
    TOOLBOX_ERR_NOT_SIGNED = 2,
    TOOLBOX_ERR_RANGE = 3,
    TOOLBOX_ERR_NOT_BCD = 4,
    TOOLBOX_ERR_NOT_HEX = 5,
    TOOLBOX_ERR_NOT_OCTAL = 6,
    TOOLBOX_ERR_NOT_UNSIGNED = 7,
    TOOLBOX_ERR_EMPTY = 8,
};

// Program kinds that use the library (the editor is kind 3).
enum : int { TOOLBOX_APP_EDITOR = 3 };

// Services of the Toolbox library that the program and the plug-ins call.
class TOOLBOX_API CToolbox {
public:
    CToolbox() = default;
    CToolbox(const CToolbox&) = default;
    CToolbox& operator=(const CToolbox&) = default;
    virtual ~CToolbox();

    void SetAppType(int type) { m_nAppType = type; }
    int GetAppType() const { return m_nAppType; }
    void SetMessageSwitch(uint8_t on) { m_byMessageSwitch = on; }
    uint8_t GetMessageSwitch() const { return m_byMessageSwitch; }

    // Converts text in a number format into a 16-bit value (signed -32768..32767 or
    // unsigned 0..65535) written to *out as a 32-bit integer. On failure *error holds 1-8.
    bool StringtoValue(const char* text, void* out, int format, int* error) const;
    // The same for 32-bit values.
    bool StringtoLongValue(const char* text, void* out, int format, int* error) const;

    // Modal message box through the prompter; returns the pressed button.
    int QxAfxMessageBox(const char* text, unsigned type, unsigned helpId) const;
    // Help topic for a dialog's Help button and F1.
    void DisplayContextSensitiveHelp(QWidget* window, unsigned long contextId) const;
    // Path of a new, empty temporary file in the user's private temporary folder.
    std::string GetTemporaryFileName(const std::string& prefix) const;
    // The message of an address error code (1 station, 2 address type, 3 address, 4 bit).
    void DisplayDLLErrorStrings(int code) const;
    // Whether tags can move from one PLC family to another (manufacturer and protocol codes).
    bool IsPLCConvertible(uint8_t fromMfg, uint8_t fromProtocol, uint8_t toMfg,
                          uint8_t toProtocol) const;

    static unsigned char ConvertBaudrateEnumtoUnsignedChar(BAUD_ENUM v) { return (unsigned char)v; }
    static unsigned char ConvertDataEnumtoUnsignedChar(DATA_ENUM v) { return (unsigned char)v; }
    static unsigned char ConvertParityEnumtoUnsignedChar(PARITY_ENUM v) { return (unsigned char)v; }
    static unsigned char ConvertStopEnumtoUnsignedChar(STOP_ENUM v) { return (unsigned char)v; }
    static unsigned char ConvertRS232EnumtoUnsignedChar(RS232_422_485 v) { return (unsigned char)v; }
    static unsigned char ConvertControlRTSEnumtoUnsignedChar(CONTROL_RTS v) { return (unsigned char)v; }
    static unsigned char ConvertRequireCTSEnumtoUnsignedChar(REQUIRE_CTS v) { return (unsigned char)v; }
    // The inverses clamp a stored byte that is out of range to the first value.
    static BAUD_ENUM ConvertUnsignedChartoBaudEnum(unsigned char b);
    static DATA_ENUM ConvertUnsignedChartoDataEnum(unsigned char b);
    static PARITY_ENUM ConvertUnsignedChartoParityEnum(unsigned char b);
    static STOP_ENUM ConvertUnsignedChartoStopEnum(unsigned char b);
    static RS232_422_485 ConvertUnsignedChartoRS232Enum(unsigned char b);
    static CONTROL_RTS ConvertUnsignedChartoControlRTSEnum(unsigned char b);
    static REQUIRE_CTS ConvertUnsignedChartoRequireCTSEnum(unsigned char b);

    // Baud-rate lists: the texts in enumeration order, those this application type keeps,
    // and the enumeration of a text ("9600" -> BAUD_9600; unknown text -> BAUD_9600).
    static const std::vector<std::string>& BaudRateTexts();
    std::vector<std::string> SupportedBaudRateTexts() const;
    static BAUD_ENUM BaudEnumFromText(const std::string& text);

private:
    int m_nAppType = 0;
    uint8_t m_byMessageSwitch = 1;
};
