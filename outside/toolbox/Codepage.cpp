#include "Codepage.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>

QString ToQString(const std::string& text)
{
    // Plain ASCII reads the same in the code page: it needs no converter, whose making costs
    // far more than the text (a status line shown for every message of a transfer).
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QStringDecoder decoder("windows-1252");
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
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

std::string PathFromQString(const QString& path)
{
    return path.toStdString();
}

std::string PathToText(const std::string& path)
{
    return FromQString(QString::fromStdString(path));
}
