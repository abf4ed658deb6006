#include "ControlLogixAddress.h"

#include "PlcFrame.h"

#include <cstring>

using namespace SingleByteAtr;

namespace {

constexpr uint8_t kSymbolSegment = 0x91;
constexpr uint8_t kElement8 = 0x28;
constexpr uint8_t kElement16 = 0x29;
constexpr uint8_t kElement32 = 0x2A;
constexpr uint8_t kNoBit = 255;
constexpr unsigned kMaxDimension = 65535;
// The path length is stored in words in one byte.
constexpr size_t kMaxPathBytes = 2 * 255;

// Register data types that name one element per value or a structure member.
enum : uint8_t {
    REG_BIT = 0,
    REG_BIT_ARRAY = 1,
    REG_STRING = 10,
    REG_MEMBER = 11,
};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void AppendSymbol(const std::string& name, std::vector<uint8_t>& path) {
    path.push_back(kSymbolSegment);
    path.push_back(static_cast<uint8_t>(name.size()));
    path.insert(path.end(), name.begin(), name.end());
    if (name.size() % 2)
        path.push_back(0);
}

} // namespace

// ---- Register-map entry ---------------------------------------------------------------------

int CControlLogixConfigRegisters::Write(CAtrWriter& file) {
    if (dataType == REG_STRING || dataType == REG_MEMBER)
        elementCount = 1;
    int bytes = WriteAtrUInt8(file, static_cast<unsigned>(plc));
    bytes += WriteAtrByte(file, elementCount);
    bytes += WriteAtrByte(file, dataType);
    bytes += WriteAtrUInt8(file, static_cast<unsigned>(path.size() / 2));
    for (uint8_t b : path)
        bytes += WriteAtrByte(file, b);
    return bytes;
}

int CControlLogixConfigRegisters::Read(CAtrInput& file, bool newLayout) {
    unsigned value = 0, length = 0;
    int bytes = ReadAtrUInt8(file, &value);
    plc = static_cast<int>(value);
    bytes += ReadAtrByte(file, &elementCount);
    bytes += ReadAtrByte(file, &dataType);
    bytes += ReadAtrUInt8(file, &length);
    path.clear();
    if (newLayout) {
        for (unsigned i = 0; i < 2 * length && !file.IsShort(); ++i) {
            uint8_t b = 0;
            bytes += ReadAtrByte(file, &b);
            path.push_back(b);
        }
        return bytes;
    }
    tagName.clear();
    bytes += ReadAtrText(file, tagName, static_cast<int>(length));
    AppendSymbol(tagName, path);
    if (dataType == REG_MEMBER) {
        unsigned memberLength = 0;
        bytes += ReadAtrWordOrdered(file, &memberLength, 1);
        memberName.clear();
        bytes += ReadAtrText(file, memberName, static_cast<int>(memberLength));
        AppendSymbol(memberName, path);
    } else if (dataType == REG_BIT_ARRAY || (dataType >= 7 && dataType <= 9)) {
        unsigned count = 0;
        bytes += ReadAtrWordOrdered(file, &count, 1);
        dimensions.clear();
        for (unsigned i = 0; i < count && !file.IsShort(); ++i) {
            unsigned dimension = 0;
            bytes += ReadAtrWordOrdered(file, &dimension, 1);
            dimensions.push_back(dimension);
            CControlLogixAddress::AddElementSegment(dimension, path);
        }
    }
    return bytes;
}

int WriteControlLogixRegisterList(CControlLogixRegisterList& list, CAtrWriter& file) {
    int bytes = WriteAtrWordOrdered(file, static_cast<unsigned>(list.size()), 1);
    bytes += WriteAtrPad(file, 2);
    for (CControlLogixConfigRegisters& entry : list)
        bytes += entry.Write(file);
    return bytes;
}

int ReadControlLogixRegisterList(CControlLogixRegisterList& list, CAtrInput& file) {
    ClearRegisterList(list);
    unsigned count = 0;
    int bytes = ReadAtrWordOrdered(file, &count, 1);
    const uint8_t first = file.Byte();
    const uint8_t second = file.Byte();
    const bool newLayout = first == 0 && second == 0;
    if (newLayout)
        bytes += 2;
    else
        file.StepBack(2);
    for (unsigned i = 0; i < count && !file.IsShort(); ++i) {
        CControlLogixConfigRegisters entry;
        bytes += entry.Read(file, newLayout);
        list.push_back(entry);
    }
    return bytes;
}

int GetControlLogixRegisterListSize(const CControlLogixRegisterList& list) {
    int bytes = 4;
    for (const CControlLogixConfigRegisters& entry : list)
        bytes += entry.GetSize();
    return bytes;
}

void CopyControlLogixRegisterList(const CControlLogixRegisterList& source,
                                  CControlLogixRegisterList& destination) {
    if (&source != &destination)
        destination = source;
}

// ---- Grammar --------------------------------------------------------------------------------

std::vector<std::string> CControlLogixAddress::SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string CControlLogixAddress::GetDimensionText(const std::string& segment) {
    const std::string trimmed = Trim(segment);
    if (trimmed.size() < 2 || trimmed.back() != ']')
        return {};
    const size_t open = trimmed.rfind('[');
    return open == std::string::npos ? std::string() : trimmed.substr(open);
}

int CControlLogixAddress::ParseDimensions(const std::string& bracketText,
                                          std::vector<unsigned>& values) const {
    const std::string trimmed = Trim(bracketText);
    const std::string inner =
        trimmed.size() >= 2 ? trimmed.substr(1, trimmed.size() - 2) : std::string();
    if (inner.empty())
        return CLX_NO_DIMENSIONS;
    const std::vector<std::string> parts = SplitText(inner, ',');
    if (parts.size() > 3)
        return CLX_TOO_MANY_DIMENSIONS;
    values.clear();
    for (size_t k = 1; k <= parts.size(); ++k) {
        const std::string part = Trim(parts[k - 1]);
        uint32_t value = 0;
        int error = 0;
        // Converted in 32 bits, so that a value above 65535 is told from a bad number.
        if (!m_Toolbox.StringtoLongValue(part.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error))
            return CLX_DIMENSION_INVALID + static_cast<int>(k);
        if (value > kMaxDimension)
            return CLX_DIMENSION_RANGE + static_cast<int>(k);
        values.push_back(value);
    }
    return 0;
}

int CControlLogixAddress::CheckSymbolName(const std::string& name) const {
    if (name.size() > m_nMaxNameLength)
        return CLX_NAME_LENGTH;
    if (name.empty())
        return CLX_NAME_EMPTY;
    if (name.find(' ') != std::string::npos)
        return CLX_NAME_BLANK;
    return 0;
}

bool CControlLogixAddress::AddSymbolSegment(const std::string& name, std::vector<uint8_t>& path) {
    if (const int code = CheckSymbolName(name)) {
        m_nErrorCode = code;
        return false;
    }
    AppendSymbol(name, path);
    return true;
}

void CControlLogixAddress::AddElementSegment(unsigned value, std::vector<uint8_t>& path) {
    if (value <= 255) {
        path.insert(path.end(), {kElement8, static_cast<uint8_t>(value)});
    } else if (value <= 65535) {
        path.insert(path.end(), {kElement16, 0, static_cast<uint8_t>(value & 0xFF),
                                 static_cast<uint8_t>(value >> 8)});
    } else {
        path.insert(path.end(), {kElement32, 0});
        for (int shift = 0; shift < 32; shift += 8)
            path.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    }
}

bool CControlLogixAddress::SetRegisterType(int dataType, bool dimensioned) {
    if (!m_strMember.empty() && dataType != DISCRETE) {
        m_nRegisterType = REG_MEMBER;
        return true;
    }
    switch (dataType) {
    case DISCRETE:
        m_nRegisterType = (m_strMember.empty() && dimensioned) ? REG_BIT_ARRAY : REG_BIT;
        return true;
    // The 8-bit types take the one-byte codes, as the 16- and 32-bit types take theirs.
    case SIGNED_INT_8:
    case UNSIGNED_INT_8:
    case BCD_INT_8:
        m_nRegisterType = dimensioned ? 6 : 2;
        return true;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
        m_nRegisterType = dimensioned ? 7 : 3;
        return true;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
        m_nRegisterType = dimensioned ? 8 : 4;
        return true;
    case FLOATING_PT_32:
        m_nRegisterType = dimensioned ? 9 : 5;
        return true;
    case ASCII_STRING:
        m_nRegisterType = REG_STRING;
        return true;
    default:
        return false; // NOTHING names no PLC value
    }
}

bool CControlLogixAddress::ValidateAddress(const std::string& addressText, PLC_ADDRESS_INFO* out,
                                           const char*, int dataType,
                                           CControlLogixConfigRegisters* entry) {
    m_byBit = kNoBit;
    m_Dimension.clear();
    m_strMember.clear();
    std::vector<uint8_t> path;
    const std::vector<std::string> segments = SplitText(addressText, '.');
    const size_t n = segments.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& s = segments[i];
        const bool lastOfMany = i == n - 1 && i > 0;
        const std::string bracket = GetDimensionText(s);
        if (bracket.empty()) {
            if (lastOfMany && dataType == DISCRETE) {
                uint32_t value = 0;
                int error = 0;
                if (m_Toolbox.StringtoValue(s.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error) &&
                    value <= 31) {
                    m_byBit = static_cast<uint8_t>(value);
                    break;
                }
            }
            if (lastOfMany)
                m_strMember = s;
            if (!AddSymbolSegment(s, path))
                return false;
            continue;
        }
        std::vector<unsigned> values;
        if (const int code = ParseDimensions(bracket, values)) {
            m_nErrorCode = code;
            return false;
        }
        if (!AddSymbolSegment(s.substr(0, s.rfind('[')), path))
            return false;
        if (i == n - 1) {
            if (dataType == DISCRETE) {
                if (values.size() > 1) {
                    m_nErrorCode = CLX_MULTI_DIMENSION_BIT;
                    return false;
                }
                // A bit array is addressed by its 32-bit elements.
                m_byBit = static_cast<uint8_t>(values[0] % 32);
                values[0] /= 32;
            }
            m_Dimension.assign(1, values.back());
        }
        for (unsigned value : values)
            AddElementSegment(value, path);
    }
    if (!SetRegisterType(dataType, !m_Dimension.empty())) {
        m_nErrorCode = 5;
        return false;
    }
    if (path.size() > kMaxPathBytes) {
        m_nErrorCode = 3;
        return false;
    }
    if (entry) {
        entry->dataType = static_cast<uint8_t>(m_nRegisterType);
        entry->path.insert(entry->path.end(), path.begin(), path.end());
        // Orders two entries of one type and bit by their addresses.
        entry->tagName = addressText;
    }
    if (out) {
        const uint8_t bytes[5] = {0, 0, 0, 0, m_byBit};
        out->addressBytes = NewAddressBytes(bytes, sizeof bytes);
        out->ioKind = 0;
        out->bitFlag = m_nRegisterType == REG_BIT ? 1 : 0;
        out->validated = 1;
    }
    return true;
}

bool CControlLogixAddress::RebuildAddressText(const CControlLogixConfigRegisters* entry,
                                              uint8_t bit, char* textOut) {
    if (entry == nullptr) {
        m_nErrorCode = 3;
        return false;
    }
    const std::vector<uint8_t>& path = entry->path;
    std::string text, dims;
    unsigned lastValue = 0;
    auto closeDims = [&] {
        if (!dims.empty())
            text += "[" + dims + "]";
        dims.clear();
    };
    auto addValue = [&](unsigned value) {
        if (!dims.empty())
            dims += ",";
        dims += std::to_string(value);
        lastValue = value;
    };
    size_t i = 0;
    while (i < path.size()) {
        const uint8_t b = path[i];
        if (b == kSymbolSegment && i + 1 < path.size()) {
            const size_t length = path[i + 1];
            const size_t end = std::min(path.size(), i + 2 + length);
            closeDims();
            if (!text.empty())
                text += ".";
            text.append(path.begin() + static_cast<long>(i) + 2,
                        path.begin() + static_cast<long>(end));
            i = end + (length % 2);
        } else if (b == kElement8 && i + 1 < path.size()) {
            addValue(path[i + 1]);
            i += 2;
        } else if (b == kElement16 && i + 3 < path.size()) {
            addValue(path[i + 2] | unsigned(path[i + 3]) << 8);
            i += 4;
        } else {
            ++i;
        }
    }
    std::string bitText;
    if (bit != kNoBit) {
        if (!dims.empty() && entry->dataType == REG_BIT_ARRAY)
            dims = std::to_string(bit + 32 * lastValue);
        else
            bitText = std::to_string(bit);
    }
    closeDims();
    if (!bitText.empty())
        text += "." + bitText;
    m_strRebuilt = std::to_string(entry->plc) + ">" + text;
    if (!CopyAddressText(textOut, m_strRebuilt)) {
        m_nErrorCode = 3;
        return false;
    }
    return true;
}

int CControlLogixAddress::CompareRegisters(const CControlLogixConfigRegisters* a,
                                           const CControlLogixConfigRegisters* b,
                                           const PLC_ADDRESS_INFO* ia, const PLC_ADDRESS_INFO* ib) {
    if (!a || !b)
        return 0;
    if (a->dataType != b->dataType)
        return a->dataType > b->dataType ? 1 : -1;
    const uint8_t bitA = ia && ia->addressBytes ? ia->addressBytes[4] : kNoBit;
    const uint8_t bitB = ib && ib->addressBytes ? ib->addressBytes[4] : kNoBit;
    if (bitA != bitB)
        return bitA > bitB ? 1 : -1;
    const int c = std::strcmp(a->tagName.c_str(), b->tagName.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

uint8_t CControlLogixAddress::GetElementSize(uint8_t code) {
    static const uint8_t kSizes[] = {1, 1, 1, 2, 4, 4, 1, 2, 4, 4, 1, 1};
    return code < sizeof kSizes ? kSizes[code] : 255;
}
