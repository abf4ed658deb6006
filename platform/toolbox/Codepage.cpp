#include "Codepage.h"

#include <algorithm>
#include <string_view>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Around a path's UTF-8 bytes in 8-bit text: 0x81 is no Windows-1252 character and 0xC0 / 0xC1
// never occur in UTF-8, so neither marker can be part of the text or of the path.
constexpr std::string_view kPathOpen = "\x81\xC0";
constexpr std::string_view kPathClose = "\xC1\x81";

QString DecodeCodePage(std::string_view text)
{
    QStringDecoder decoder("windows-1252");
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

QString ToQString(const std::string& text)
{
    // Plain ASCII reads the same in the code page: it needs no converter, whose making costs
    // far more than the text (a status line shown for every message of a transfer).
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (text.find(kPathOpen) == std::string::npos)
        return DecodeCodePage(text);
    QString out;
    const std::string_view all(text);
    size_t at = 0;
    while (at < all.size()) {
        const size_t open = all.find(kPathOpen, at);
        const size_t close =
            open == std::string_view::npos ? open : all.find(kPathClose, open + kPathOpen.size());
        if (close == std::string_view::npos) {
            out += DecodeCodePage(all.substr(at));
            break;
        }
        out += DecodeCodePage(all.substr(at, open - at));
        const std::string_view path = all.substr(open + kPathOpen.size(),
                                                 close - open - kPathOpen.size());
        out += QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
        at = close + kPathClose.size();
    }
    return out;
}

QString ToQString(const char* text)
{
    return ToQString(std::string(text ? text : ""));
}

std::string FromQString(const QString& text)
{
    {
        QStringEncoder encoder("windows-1252");
        QByteArray bytes = encoder(text);
        if (!encoder.hasError() && bytes.size() == text.size())
            return bytes.toStdString();
    }
    // Some character has no Windows-1252 byte: encode one by one so that only it becomes '?'.
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder encoder("windows-1252");
        QByteArray bytes = encoder(QStringView(text).mid(i, len));
        out.push_back(encoder.hasError() || bytes.size() != 1 ? '?' : bytes.at(0));
        i += len - 1;
    }
    return out;
}

QString PathToQString(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQString(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

std::string PathToText(const std::string& path)
{
    const QString shown = PathToQString(path);
    const std::string text = FromQString(shown);
    if (ToQString(text) == shown)
        return text;
    std::string marked(kPathOpen);
    marked += shown.toUtf8().toStdString();
    marked += kPathClose;
    return marked;
}
