#pragma once

// Addresses of the stepper-motor controller: a command of its command set, optionally the
// node it goes to and the command's value: [n-]CMD[(value)], no blanks.
// Binary form (4 bytes): node character (255 none), command code, value byte (255 none), 255.

#include "PlcPluginApi.h"

#include <cstdint>
#include <string>

// The 29 node characters, compared exactly.
inline constexpr const char* g_NodeAddressChars = "123456789:;<=>?@ACEGIKMOQUY]_";

struct STEPPER_COMMAND {
    uint8_t code;     // the command byte stored in the address
    const char* text; // compared with exact case
    uint8_t takesValue;
    int32_t lowest;
    int32_t highest;
    int32_t ioKind;   // 0 read/write, 1 read-only
    int32_t dataType; // the one tag data type a tag of this command must have
};

inline constexpr size_t kStepperCommandCount = 49;
extern const STEPPER_COMMAND g_StepperCommands[kStepperCommandCount];

// Address error codes (their texts are the plug-in's string table).
enum : int {
    STEPPER_ERR_EMPTY = 1,
    STEPPER_ERR_NODE_TEXT = 2,
    STEPPER_ERR_NODE_RANGE = 3,
    STEPPER_ERR_COMMAND = 4,
    STEPPER_ERR_VALUE_NOT_ALLOWED = 5,
    STEPPER_ERR_VALUE_DELIMITER = 6,
    STEPPER_ERR_VALUE_NUMBER = 7,
    STEPPER_ERR_VALUE_MISSING = 8,
    STEPPER_ERR_VALUE_RANGE = 9,
    STEPPER_ERR_DATA_TYPE = 13,
    STEPPER_ERR_REBUILD = 14,
};

class Address {
public:
    // On false m_nErrorCode tells why and `out` is untouched.
    bool Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType);
    // Writes the text of 4 address bytes into out (PLC_ADDRESS_TEXT_SIZE bytes); false, with
    // the buffer unwritten, for a command code that no row has.
    bool Rebuild(const uint8_t* bytes, char* out);

    int m_nRow = -1;
    int m_nErrorCode = 0;
    std::string m_strAddress;
    std::string m_strNode;
    int m_nNode = 255;
    std::string m_strCommand;
    int m_nCode = 0;
    std::string m_strValue;
    int m_nValue = 0;

private:
    bool CheckValue(const STEPPER_COMMAND*& row);
};

// Byte-by-byte order of two addresses: 1, 0 or -1 (no node sorts after every node).
int CompareStepperAddresses(const uint8_t* a, const uint8_t* b);
