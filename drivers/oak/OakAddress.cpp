#include "OakAddress.h"

#include "MessageBox.h"
#include "PlcFrame.h"

#include <cstdio>
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace oak {

namespace {

constexpr uint8_t kNoBit = 255;
constexpr int kMaxIoIndex = 255;
constexpr int kStringNeedsFlag = 22;
constexpr int kStringNoFlag = 23;
constexpr int kStringIndexLimit = 24;
constexpr int kStringNoMapFile = 25;

// Every number decimal; every row takes a bit.
const AB_FILE_ROW kFullRows[] = {
    {"O", AB_KIND_O, false, 0, 0, 255, 30, 0},    {"I", AB_KIND_I, false, 1, 0, 255, 30, 1},
    {"S", AB_KIND_S, false, 2, 0, 255, 255, 1},   {"B", AB_KIND_B, true, 3, 9, 255, 255, 0},
    {"T", AB_KIND_T, true, 4, 9, 255, 255, -1},   {"C", AB_KIND_C, true, 5, 9, 255, 255, -1},
    {"R", AB_KIND_R, true, 6, 9, 255, 255, -1},   {"N", AB_KIND_N, true, 7, 9, 255, 255, 0},
    {"F", AB_KIND_F, true, 8, 9, 255, 255, 0},    {"ST", AB_KIND_ST, true, -1, 3, 255, 255, 0},
    {"L", AB_KIND_L, true, 9, 9, 255, 255, 0},
};

// Without ST and L; O is read-only here.
const AB_FILE_ROW kBasicRows[] = {
    {"O", AB_KIND_O, false, 0, 0, 255, 30, 1},  {"I", AB_KIND_I, false, 1, 0, 255, 30, 1},
    {"S", AB_KIND_S, false, 2, 0, 255, 255, 1}, {"B", AB_KIND_B, true, 3, 9, 255, 255, 0},
    {"T", AB_KIND_T, true, 4, 9, 255, 255, -1}, {"C", AB_KIND_C, true, 5, 9, 255, 255, -1},
    {"R", AB_KIND_R, true, 6, 9, 255, 255, -1}, {"N", AB_KIND_N, true, 7, 9, 255, 255, 0},
    {"F", AB_KIND_F, true, 8, 9, 255, 255, 0},
};

int g_tableAppType = -1;

bool FullTable() {
    return g_tableAppType == 1 || g_tableAppType == 9;
}

bool IsIo(int kind) {
    return kind == AB_KIND_O || kind == AB_KIND_I;
}

bool HasSubElements(int kind) {
    return kind == AB_KIND_T || kind == AB_KIND_C || kind == AB_KIND_R;
}

void ShowError(int stringId) {
    if (g_bShowMessages)
        Prompt(LoadPluginString(stringId), MB_OK | MB_ICONSTOP);
}

int Word(const uint8_t* bytes) {
    return (bytes[0] << 8) | bytes[1];
}

// The records of the I/O index file; false (with its message) when the file can neither be
// read nor created.
bool ReadIoRecords(std::vector<std::array<uint8_t, kAddressSize>>& records) {
    const std::string& name = InitMapStringFileName();
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        std::ofstream create(name, std::ios::binary | std::ios::app);
        if (name.empty() || !create) {
            ShowError(kStringNoMapFile);
            return false;
        }
        return true;
    }
    std::array<uint8_t, kAddressSize> record{};
    // A trailing piece shorter than a record is not one.
    while (in.read(reinterpret_cast<char*>(record.data()), kAddressSize))
        records.push_back(record);
    return true;
}

} // namespace

void SelectDataFileTable(int appType) {
    g_tableAppType = appType;
}

CABAddress::CABAddress()
    : ::CABAddress(FullTable() ? kFullRows : kBasicRows,
                   FullTable() ? std::size(kFullRows) : std::size(kBasicRows), false) {
    m_nNeedsFlagString = kStringNeedsFlag;
    m_nNeedsFlagIcon = MB_ICONSTOP;
    m_nNoFlagString = kStringNoFlag;
    m_nNoFlagIcon = MB_ICONSTOP;
    // A failure that names no reason of its own (delimiter, sub-element) is an address error.
    m_nErrorCode = 3;
}

bool CABAddress::ParseStation(const std::string& addressText, std::string& rest) {
    const size_t dash = addressText.find('-');
    if (dash == std::string::npos) {
        station = kNoStation;
        rest = addressText;
        return true;
    }
    const std::string text = addressText.substr(0, dash);
    rest = addressText.substr(dash + 1);
    if (text.size() > 2)
        return Fail(1);
    int32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(text.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ReportNumberError(error);
        return Fail(1);
    }
    // Two digits at most: the value is never above 99.
    station = static_cast<uint8_t>(value & 0xFF);
    return true;
}

bool CABAddress::ValidateAddress(const std::string& addressText, PLC_ADDRESS_INFO* out,
                                 const char*, int dataType) {
    std::string rest;
    if (!ParseStation(addressText, rest))
        return false;
    if (!IsStationValid())
        return Fail(1);
    PLC_ADDRESS_INFO checked{};
    CABDF1PLC5ConfigRegisters entry;
    m_nErrorCode = 3;
    if (!::CABAddress::ValidateAddress(rest, &checked, nullptr, dataType, &entry)) {
        if (m_nErrorCode == 0)
            m_nErrorCode = 3;
        return false;
    }
    delete[] checked.addressBytes;

    uint8_t bytes[kAddressSize] = {station,
                                   static_cast<uint8_t>(kind),
                                   static_cast<uint8_t>(file >> 8),
                                   static_cast<uint8_t>(file),
                                   static_cast<uint8_t>(element >> 8),
                                   static_cast<uint8_t>(element),
                                   bit};
    if (IsIo(kind)) {
        int index = 0;
        if (!FindIoIndexRecord(bytes, &index)) {
            uint16_t next = 0;
            if (!GetNextIoIndex(&next))
                return Fail(3);
            if (next > kMaxIoIndex) {
                ShowError(kStringIndexLimit);
                return Fail(3);
            }
            index = next;
            bytes[2] = static_cast<uint8_t>(index >> 8);
            bytes[3] = static_cast<uint8_t>(index);
            AddIoIndexRecord(bytes); // an index that cannot be kept is given out again
        }
        bytes[2] = static_cast<uint8_t>(index >> 8);
        bytes[3] = static_cast<uint8_t>(index);
    }
    if (out) {
        out->addressBytes = NewAddressBytes(bytes, kAddressSize);
        out->ioKind = checked.ioKind;
        out->bitFlag = checked.bitFlag;
        out->validated = 1;
    }
    return true;
}

bool CABAddress::RebuildAddressText(const PLC_ADDRESS_INFO* in, char* textOut, int) {
    if (textOut)
        textOut[0] = '\0';
    const uint8_t* b = in ? in->addressBytes : nullptr;
    if (b == nullptr)
        return Fail(3);
    station = b[0];
    if (!IsStationValid())
        return Fail(1);
    const AB_FILE_ROW* row = FindTypeByCode(b[1]);
    if (row == nullptr)
        return Fail(2);
    kind = row->kind;
    file = Word(b + 2);
    element = Word(b + 4);
    std::string text = station == kNoStation ? "" : std::to_string(station) + "-";
    text += row->letters;
    // O, I and S take a file number other than their default when it is typed: it is written
    // back, so that the text names the file the bytes hold (O and I hold their index there).
    if (row->fileRequired || (!IsIo(row->kind) && file != row->defaultFile)) {
        if (FindTypeByNameAndFile(row->letters, file) == nullptr)
            return Fail(3);
        text += std::to_string(file);
    }
    if (!IsElementInRange(*row, element))
        return Fail(3);
    text += ":" + std::to_string(element);
    if (HasSubElements(row->kind)) {
        const AB_SUB_ELEMENT* sub = FindABSubElementByBit(row->kind, b[6]);
        if (sub == nullptr)
            return Fail(3);
        text += std::string(".") + sub->name;
    } else if (b[6] != kNoBit && row->kind != AB_KIND_ST) {
        // A bit the grammar would refuse is not written back as text.
        if (!IsBitInRange(*row, b[6]))
            return Fail(4);
        text += "/" + std::to_string(b[6]);
    }
    if (!CopyAddressText(textOut, text))
        return Fail(3);
    if (IsIo(row->kind)) {
        int index = 0;
        if (!FindIoIndexRecord(b, &index))
            AddIoIndexRecord(b);
    }
    return true;
}

int CompareAddressBytes(const uint8_t* a, const uint8_t* b) {
    if (a == nullptr || b == nullptr)
        return 0;
    auto order = [](int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (int c = order(a[0], b[0]))
        return c;
    if (int c = order(a[1], b[1]))
        return c;
    if (!IsIo(a[1]))
        if (int c = order(Word(a + 2), Word(b + 2)))
            return c;
    if (int c = order(Word(a + 4), Word(b + 4)))
        return c;
    return order(a[6], b[6]);
}

bool FindIoIndexRecord(const uint8_t* record, int* index) {
    if (record == nullptr || !IsIo(record[1]))
        return false;
    std::vector<std::array<uint8_t, kAddressSize>> records;
    if (!ReadIoRecords(records))
        return false;
    for (const auto& r : records)
        if (r[0] == record[0] && r[4] == record[4] && r[5] == record[5]) {
            if (index)
                *index = Word(r.data() + 2);
            return true;
        }
    return false;
}

bool GetNextIoIndex(uint16_t* index) {
    std::vector<std::array<uint8_t, kAddressSize>> records;
    if (!ReadIoRecords(records))
        return false;
    int next = 0;
    for (const auto& r : records)
        next = std::max(next, Word(r.data() + 2) + 1);
    // Never wraps: a value above the limit is refused by the caller.
    if (index)
        *index = static_cast<uint16_t>(std::min(next, 0xFFFF));
    return true;
}

bool AddIoIndexRecord(const uint8_t* record) {
    if (record == nullptr)
        return false;
    int found = 0;
    if (FindIoIndexRecord(record, &found))
        return true;
    const std::string& name = InitMapStringFileName();
    std::ofstream out(name, std::ios::binary | std::ios::app);
    if (name.empty() || !out) {
        ShowError(kStringNoMapFile);
        return false;
    }
    if (IsIo(record[1]))
        out.write(reinterpret_cast<const char*>(record), kAddressSize);
    return static_cast<bool>(out);
}

} // namespace oak
