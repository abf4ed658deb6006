#include "OakSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"

namespace {

constexpr int kStringCannotSave = 9;
constexpr int kStringCannotOpen = 10;
constexpr size_t kFileSize = 56;
constexpr size_t kSettingsAt = 34;
constexpr char kTrailer[] = "Vistrel";

} // namespace

CABSLCAICSave::CABSLCAICSave() {
    FillAtrHeader(header);
}

std::string CABSLCAICSave::Image() const {
    CAtrWriter out;
    out.Header(header[0], header[1], header[2]);
    out.U8(static_cast<uint8_t>(kFileSize - PLC_ATR_HEADER_SIZE));
    out.U8(0);
    for (uint8_t value : {defaultStation, panelStation, maxStation,
                          CToolbox::ConvertBaudrateEnumtoUnsignedChar(baudRate), timeout, pollTime})
        out.U8(value);
    for (size_t i = 0; i + 1 < sizeof kTrailer; ++i)
        out.U8(static_cast<uint8_t>(kTrailer[i]));
    std::string bytes = out.Bytes();
    bytes.resize(kFileSize, '\0');
    return bytes;
}

bool CABSLCAICSave::SaveToFile(const std::string& path) {
    if (path.empty()) {
        ShowPluginString(kStringCannotSave);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

// The header and the rest are not looked at. A file that ends before a setting leaves that
// setting as it was.
bool CABSLCAICSave::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        ShowPluginString(kStringCannotOpen);
        return false;
    }
    auto at = [&bytes](size_t offset, uint8_t& field) {
        if (kSettingsAt + offset < bytes.size())
            field = static_cast<uint8_t>(bytes[kSettingsAt + offset]);
    };
    at(0, defaultStation);
    at(1, panelStation);
    at(2, maxStation);
    uint8_t baud = CToolbox::ConvertBaudrateEnumtoUnsignedChar(baudRate);
    at(3, baud);
    baudRate = CToolbox::ConvertUnsignedChartoBaudEnum(baud);
    at(4, timeout);
    at(5, pollTime);
    return true;
}
