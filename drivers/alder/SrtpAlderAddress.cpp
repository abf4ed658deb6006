#include "SrtpAlderAddress.h"

#include "AlderGrammar.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

struct SRTP_MEMORY {
    const char* name;
    uint8_t typeCode;
    int32_t highest; // references run from 1
    int ioKind;
    bool bitMemory;
};

const SRTP_MEMORY kMemories[] = {
    {"%I", 3, 12288, 1, true},  {"%Q", 5, 12288, 1, true},  {"%G", 19, 7680, 0, true},
    {"%M", 9, 12288, 0, true},  {"%T", 7, 256, 0, true},    {"%S", 17, 128, 1, true},
    {"%SA", 11, 128, 0, true},  {"%SB", 13, 128, 0, true},  {"%SC", 15, 128, 0, true},
    {"%R", 0, 16384, 0, false}, {"%AI", 1, 8192, 1, false}, {"%AQ", 2, 8192, 1, false},
};

} // namespace

bool CSRTPAddress::Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
                         CSRTPConfigRegisters* entry) {
    const std::string text = address ? address : "";
    std::string name;
    size_t pos = 0;
    const size_t percent = text.find('%');
    if (percent != std::string::npos) {
        name = "%";
        pos = percent + 1;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos++])));
        bool known = false;
        for (const SRTP_MEMORY& row : kMemories)
            known = known || name == row.name;
        if (!known)
            return Fail(2);
    }
    // After a memory name only digits may follow. A text without a '%' has no memory name:
    // it goes to the conversion whole, whose message tells the user why it is no number.
    const std::string numberText = text.substr(pos);
    if (!name.empty())
        for (char c : numberText)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return Fail(3);
    int32_t number = 0;
    if (!ConvertNumber(m_Toolbox, numberText, TOOLBOX_FMT_UNSIGNED, true, number))
        return Fail(3);
    const SRTP_MEMORY* memory = nullptr;
    for (const SRTP_MEMORY& row : kMemories)
        if (name == row.name && number >= 1 && number <= row.highest) {
            memory = &row;
            break;
        }
    if (memory == nullptr)
        return Fail(3);
    if (memory->bitMemory != (dataType == DISCRETE))
        return Fail(5);
    if (entry) {
        entry->registerNumber = number;
        entry->typeCode = memory->typeCode;
        entry->accessFlags = GetRegisterFlags(memory->ioKind);
    }
    FillAddressInfo(out, memory->ioKind, dataType == DISCRETE, 255);
    return true;
}

bool CSRTPAddress::Rebuild(const CSRTPConfigRegisters& entry, uint8_t, char* textOut) {
    const SRTP_MEMORY* byType = nullptr;
    for (const SRTP_MEMORY& row : kMemories)
        if (row.typeCode == entry.typeCode) {
            byType = &row;
            break;
        }
    if (byType == nullptr)
        return Fail(2);
    if (entry.registerNumber < 1 || entry.registerNumber > byType->highest)
        return Fail(3);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", entry.registerNumber);
    if (!WriteRebuiltText(entry.plcPosition, std::string(byType->name) + number, textOut))
        return Fail(3);
    return true;
}

int CSRTPAddress::Compare(const CSRTPConfigRegisters* a, const CSRTPConfigRegisters* b,
                          const uint8_t* bytesA, const uint8_t* bytesB) {
    if (!a || !b)
        return 0;
    if (int c = CompareUnsigned(a->typeCode, b->typeCode))
        return c;
    if (int c = CompareUnsigned(static_cast<uint32_t>(a->registerNumber),
                                static_cast<uint32_t>(b->registerNumber)))
        return c;
    return CompareUnsigned(bytesA ? bytesA[3] : 255, bytesB ? bytesB[3] : 255);
}
