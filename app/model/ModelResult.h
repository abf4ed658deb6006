#pragma once

#include "FormatString.h"
#include "MessageBoxTypes.h"

#include <string>
#include <utility>
#include <vector>

// A message that model code reports instead of showing it: the string-table entry, the
// message-box type bits (icon and buttons) and the arguments of its text. The window that
// called the model shows it through the prompter (ShowModelMessages in the shell widgets).
struct ModelMessage {
    unsigned stringId = 0;
    unsigned type = MB_OK;
    std::vector<FormatArg> args;
};

template <typename... Args>
ModelMessage MakeModelMessage(unsigned stringId, unsigned type, const Args&... args)
{
    return ModelMessage{stringId, type, std::vector<FormatArg>{FormatArg(args)...}};
}

// The message for an operating-system error on a file: its path (the system's bytes) and the
// system's reason for `error` (an errno value), the same text the file-error report shows.
ModelMessage FileAccessMessage(const std::string& path, int error);

// The outcome of a model function that can fail: success, or failure with the messages that
// tell the user why, in the order they are to be shown. A failure may carry no message when
// the caller has its own report for it; a success may carry what a step on the way had to
// tell (AddNotices). Converts to true on success.
class [[nodiscard]] ModelResult {
public:
    ModelResult() = default;
    ModelResult(ModelMessage message) : m_ok(false) { m_messages.push_back(std::move(message)); }

    static ModelResult Failure() { return ModelResult(false); }

    explicit operator bool() const { return m_ok; }
    bool Ok() const { return m_ok; }
    const std::vector<ModelMessage>& Messages() const { return m_messages; }

    // Adds a message after those already held; the result is a failure from then on.
    ModelResult& Add(ModelMessage message)
    {
        m_ok = false;
        m_messages.push_back(std::move(message));
        return *this;
    }
    // Adds the other result's messages after these; a failure stays a failure.
    ModelResult& Add(const ModelResult& other)
    {
        m_ok = m_ok && other.m_ok;
        m_messages.insert(m_messages.end(), other.m_messages.begin(), other.m_messages.end());
        return *this;
    }
    // Adds the other result's messages after these and keeps this result's success or
    // failure: what a step had to tell on the way of an operation that goes on.
    ModelResult& AddNotices(const ModelResult& other)
    {
        m_messages.insert(m_messages.end(), other.m_messages.begin(), other.m_messages.end());
        return *this;
    }

private:
    explicit ModelResult(bool ok) : m_ok(ok) {}

    bool m_ok = true;
    std::vector<ModelMessage> m_messages;
};

// Adds the messages of one step's result to `report`, which gathers those of several steps,
// and tells whether that step succeeded (whatever earlier steps gave).
inline bool AddStep(ModelResult& report, const ModelResult& step)
{
    report.Add(step);
    return step.Ok();
}
