#include "EmbeddedRecord.h"

namespace {

// A text ended by a 0 byte at or after `pos`, within the record.
bool ReadTerminated(std::string_view record, size_t& pos, std::string* out)
{
    const size_t end = record.find('\0', pos);
    if (end == std::string_view::npos)
        return false;
    out->assign(record.substr(pos, end - pos));
    pos = end + 1;
    return true;
}

} // namespace

bool EmbeddedKindHasTag(uint8_t kind)
{
    return kind == EMBED_DISCRETE || kind == EMBED_NUMERIC || kind == EMBED_STRING;
}

std::string BuildEmbeddedItem(const EmbeddedItem& item)
{
    std::string r;
    r.push_back(static_cast<char>(kEsc));
    r.push_back(0);  // count, set below
    r.push_back(static_cast<char>(item.kind));
    auto tag = [&] {
        r.push_back(static_cast<char>(item.tagIndex & 0xFF));
        r.push_back(static_cast<char>(item.tagIndex >> 8));
    };
    switch (item.kind) {
    case EMBED_DISCRETE:
        tag();
        if (!item.onText.empty() || !item.offText.empty()) {
            r += item.onText;
            r.push_back(0);
            r += item.offText;
            r.push_back(0);
        }
        break;
    case EMBED_NUMERIC:
        tag();
        r.push_back(static_cast<char>(item.displayFormat));
        r.push_back(static_cast<char>(item.digits));
        r.push_back(static_cast<char>(item.fractionalDigits));
        r.push_back(static_cast<char>(item.fill));
        break;
    case EMBED_STRING:
        tag();
        break;
    case EMBED_TIME:
    case EMBED_DATE:
        r.push_back(static_cast<char>(item.format));
        break;
    case EMBED_PRINT:
    case EMBED_SLAVE:
        if (!item.text.empty()) {
            r += item.text;
            r.push_back(0);
        }
        break;
    default:
        break;
    }
    r[1] = static_cast<char>((r.size() - 1) & 0xFF);
    return r;
}

bool ParseEmbeddedItem(std::string_view record, EmbeddedItem* out)
{
    if (record.size() < 3 || static_cast<uint8_t>(record[0]) != kEsc)
        return false;
    const size_t total = static_cast<size_t>(static_cast<uint8_t>(record[1])) + 1;
    if (total > record.size() || total < 3)
        return false;
    const std::string_view r = record.substr(0, total);
    const auto at = [&](size_t i) { return static_cast<uint8_t>(r[i]); };
    EmbeddedItem item;
    item.kind = at(2);
    if (EmbeddedKindHasTag(item.kind)) {
        if (total < 5)
            return false;
        item.tagIndex = static_cast<uint16_t>(at(3) | (at(4) << 8));
    }
    switch (item.kind) {
    case EMBED_DISCRETE: {
        if (total > 5) {
            size_t pos = 5;
            if (!ReadTerminated(r, pos, &item.onText) || !ReadTerminated(r, pos, &item.offText))
                return false;
        }
        break;
    }
    case EMBED_NUMERIC:
        if (total < 9)
            return false;
        item.displayFormat = at(5);
        item.digits = at(6);
        item.fractionalDigits = at(7);
        item.fill = at(8);
        break;
    case EMBED_STRING:
        break;
    case EMBED_TIME:
    case EMBED_DATE:
        if (total < 4)
            return false;
        item.format = at(3);
        break;
    case EMBED_PRINT:
    case EMBED_SLAVE:
        if (total > 3) {
            size_t pos = 3;
            if (!ReadTerminated(r, pos, &item.text))
                return false;
        }
        break;
    default:
        return false;
    }
    *out = std::move(item);
    return true;
}

size_t EmbeddedItemLength(std::string_view text, size_t pos)
{
    if (pos + 1 >= text.size())
        return 0;
    const size_t n = static_cast<uint8_t>(text[pos + 1]);
    return pos + n + 1 <= text.size() ? n + 1 : 0;
}
