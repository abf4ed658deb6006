#include "StepperAddress.h"

#include "PlcFrame.h"
#include "Toolbox.h"

#include <cstdio>
#include <cstring>

// clang-format off
const STEPPER_COMMAND g_StepperCommands[kStepperCommandCount] = {
    {0, "A", 0, 0, 0, 0, SIGNED_INT_32},
    {1, "P", 0, 0, 0, 0, SIGNED_INT_32},
    {2, "D", 0, 0, 0, 0, SIGNED_INT_32},
    {3, "Z", 0, 0, 0, 0, SIGNED_INT_32},
    {4, "V", 0, 0, 0, 0, SIGNED_INT_32},
    {5, "L", 0, 0, 0, 0, UNSIGNED_INT_16},
    {6, "G", 0, 0, 0, 0, SIGNED_INT_32},
    {7, "H", 1, 1, 14, 0, DISCRETE},
    {8, "S", 1, 1, 14, 0, DISCRETE},
    {9, "R", 0, 0, 0, 0, DISCRETE},
    {10, "X", 0, 0, 0, 0, DISCRETE},
    {11, "N", 0, 0, 0, 0, SIGNED_INT_16},
    {11, "N", 1, 1, 5, 0, DISCRETE},
    {12, "J", 1, 0, 3, 0, DISCRETE},
    {13, "K", 0, 0, 0, 0, UNSIGNED_INT_16},
    {14, "M", 0, 0, 0, 0, UNSIGNED_INT_16},
    {15, "B", 0, 0, 0, 0, SIGNED_INT_32},
    {16, "l", 1, 0, 100, 0, DISCRETE},
    {17, "O", 1, 1, 1, 0, DISCRETE},
    {18, "I", 1, 1, 1, 0, DISCRETE},
    {19, "?aa", 1, 1, 4, 1, SIGNED_INT_32},
    {20, "?at", 1, 1, 4, 1, SIGNED_INT_32},
    {21, "ao", 0, 0, 0, 0, SIGNED_INT_16},
    {22, "am", 0, 0, 0, 0, SIGNED_INT_16},
    {23, "ad", 0, 0, 0, 0, SIGNED_INT_16},
    {24, "z", 0, 0, 0, 0, SIGNED_INT_32},
    {25, "f", 1, 0, 1, 0, DISCRETE},
    {26, "j", 1, 2, 256, 0, DISCRETE},
    {27, "g", 0, 0, 0, 0, DISCRETE},
    {28, "n", 0, 0, 0, 0, UNSIGNED_INT_16},
    {29, "o", 0, 0, 0, 0, UNSIGNED_INT_16},
    {30, "s", 1, 0, 15, 0, ASCII_STRING},
    {31, "e", 1, 0, 15, 0, DISCRETE},
    {31, "e", 0, 0, 0, 0, UNSIGNED_INT_16},
    {32, "an", 0, 0, 0, 0, UNSIGNED_INT_16},
    {32, "an", 1, 0, 15, 0, DISCRETE},
    {33, "b", 1, 9600, 38400, 0, DISCRETE},
    {34, "ar", 1, 7391, 7391, 0, DISCRETE},
    {35, "aP", 0, 0, 0, 0, UNSIGNED_INT_16},
    {36, "d", 0, 0, 0, 0, UNSIGNED_INT_16},
    {37, "aA", 0, 0, 0, 0, SIGNED_INT_32},
    {38, "aW", 0, 0, 0, 0, SIGNED_INT_32},
    {40, "T", 0, 0, 0, 0, DISCRETE},
    {41, "?", 1, 0, 10, 1, UNSIGNED_INT_16},
    {42, "?", 1, 9, 9, 0, DISCRETE},
    {44, "Q", 0, 0, 0, 1, UNSIGNED_INT_16},
    {45, "m", 1, 0, 100, 0, DISCRETE},
    {46, "h", 1, 0, 50, 0, DISCRETE},
    {47, "ST", 1, 0, 100, 0, ASCII_STRING},
};
// clang-format on

namespace {

constexpr uint8_t kCodeH = 7, kCodeS = 8, kCodeJ = 26, kCodeBaud = 33, kCodeAr = 34,
                  kCodeQuery = 41;

int RowOf(const STEPPER_COMMAND* row) {
    return static_cast<int>(row - g_StepperCommands);
}

// The neighbour row of a pair: same code, the other value form (rows 0 to 47 have one).
const STEPPER_COMMAND* PairRow(const STEPPER_COMMAND* row, bool withValue) {
    const int index = RowOf(row);
    if (index + 1 >= static_cast<int>(kStepperCommandCount))
        return nullptr;
    const STEPPER_COMMAND* next = row + 1;
    return next->code == row->code && (next->takesValue != 0) == withValue ? next : nullptr;
}

} // namespace

bool Address::CheckValue(const STEPPER_COMMAND*& row) {
    if (!row->takesValue) {
        row = PairRow(row, true);
        if (row == nullptr) {
            m_nErrorCode = STEPPER_ERR_VALUE_NOT_ALLOWED;
            return false;
        }
    }
    if (m_strValue.size() < 2 || m_strValue.front() != '(' || m_strValue.back() != ')') {
        m_nErrorCode = STEPPER_ERR_VALUE_DELIMITER;
        return false;
    }
    const std::string number = m_strValue.substr(1, m_strValue.size() - 2);
    int32_t value = 0;
    int conversionError = 0;
    CToolbox toolbox;
    toolbox.SetMessageSwitch(0);
    if (!toolbox.StringtoValue(number.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &conversionError)) {
        m_nErrorCode = STEPPER_ERR_VALUE_NUMBER;
        return false;
    }
    if (value < row->lowest || value > row->highest) {
        m_nErrorCode = STEPPER_ERR_VALUE_RANGE;
        return false;
    }
    bool allowed = true;
    int stored = value;
    switch (row->code) {
    case kCodeH:
    case kCodeS:
        allowed = (value >= 1 && value <= 4) || (value >= 11 && value <= 14);
        break;
    case kCodeJ: {
        // Powers of two from 2 to 256 are stored as their exponent minus one.
        allowed = (value & (value - 1)) == 0;
        int exponent = 0;
        while ((1 << exponent) < value)
            ++exponent;
        stored = exponent - 1;
        break;
    }
    case kCodeBaud:
        allowed = value == 9600 || value == 19200 || value == 38400;
        stored = value == 9600 ? 0 : value == 19200 ? 1 : 2;
        break;
    case kCodeAr:
        stored = 0;
        break;
    case kCodeQuery:
        allowed = value != 1 && value != 3;
        if (value == 9)
            ++row; // "?(9)" is its own command
        break;
    default:
        break;
    }
    if (!allowed) {
        m_nErrorCode = STEPPER_ERR_VALUE_RANGE;
        return false;
    }
    m_nValue = stored;
    return true;
}

bool Address::Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType) {
    m_strAddress = text ? text : "";
    if (m_strAddress.empty()) {
        m_nErrorCode = STEPPER_ERR_EMPTY;
        return false;
    }
    // Node: the text before a '-' that is not the first character.
    const size_t dash = m_strAddress.find('-');
    size_t commandStart = 0;
    m_nNode = 255;
    if (dash != std::string::npos && dash > 0) {
        m_strNode = m_strAddress.substr(0, dash);
        commandStart = dash + 1;
        if (m_strNode.size() > 1) {
            m_nErrorCode = STEPPER_ERR_NODE_TEXT;
            return false;
        }
        if (std::strchr(g_NodeAddressChars, m_strNode[0]) == nullptr) {
            m_nErrorCode = STEPPER_ERR_NODE_RANGE;
            return false;
        }
        m_nNode = static_cast<uint8_t>(m_strNode[0]);
    }
    const size_t open = m_strAddress.find('(');
    const size_t commandEnd = open == std::string::npos ? m_strAddress.size() : open;
    m_strCommand = commandStart <= commandEnd
                       ? m_strAddress.substr(commandStart, commandEnd - commandStart)
                       : std::string();
    const STEPPER_COMMAND* row = nullptr;
    for (const STEPPER_COMMAND& c : g_StepperCommands)
        if (m_strCommand == c.text) {
            row = &c;
            break;
        }
    if (row == nullptr) {
        m_nErrorCode = STEPPER_ERR_COMMAND;
        return false;
    }
    m_strValue = open == std::string::npos ? std::string() : m_strAddress.substr(open);
    if (!m_strValue.empty()) {
        if (!CheckValue(row))
            return false;
    } else {
        if (row->takesValue) {
            row = PairRow(row, false);
            if (row == nullptr) {
                m_nErrorCode = STEPPER_ERR_VALUE_MISSING;
                return false;
            }
        }
        m_nValue = 255;
    }
    if (dataType != row->dataType) {
        m_nErrorCode = STEPPER_ERR_DATA_TYPE;
        return false;
    }
    m_nRow = RowOf(row);
    m_nCode = row->code;
    if (out) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(m_nNode), row->code,
                                  static_cast<uint8_t>(m_nValue), 255};
        out->addressBytes = NewAddressBytes(bytes, 4);
        out->ioKind = row->ioKind;
        out->bitFlag = dataType == DISCRETE ? 1 : 0;
        out->validated = 1;
    }
    return true;
}

bool Address::Rebuild(const uint8_t* bytes, char* out) {
    if (bytes == nullptr || out == nullptr) {
        m_nErrorCode = STEPPER_ERR_REBUILD;
        return false;
    }
    const STEPPER_COMMAND* row = nullptr;
    for (const STEPPER_COMMAND& c : g_StepperCommands)
        if (c.code == bytes[1]) {
            row = &c;
            break;
        }
    if (row == nullptr) {
        m_nErrorCode = STEPPER_ERR_REBUILD;
        return false;
    }
    std::string text;
    if (bytes[0] != 255) {
        text += static_cast<char>(bytes[0]);
        text += '-';
    }
    text += row->text;
    if (bytes[2] != 255) {
        int value = bytes[2];
        if (row->code == kCodeJ)
            value = bytes[2] <= 6 ? 2 << bytes[2] : 256;
        else if (row->code == kCodeBaud)
            value = bytes[2] == 0 ? 9600 : bytes[2] == 1 ? 19200 : 38400;
        else if (row->code == kCodeAr)
            value = 7391;
        text += "(" + std::to_string(value) + ")";
    }
    if (!CopyAddressText(out, text)) {
        m_nErrorCode = STEPPER_ERR_REBUILD;
        return false;
    }
    return true;
}

int CompareStepperAddresses(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}
