#pragma once

#include "FormatString.h"
#include "MessageBoxTypes.h"

#include <memory>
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
// The message for a file that ends before the record it should hold.
ModelMessage FileTooShortMessage(const std::string& path);

// The outcome of a model function that can fail: success, or failure with the messages that
// tell the user why, in the order they are to be shown. A failure may carry no message when
// the caller has its own report for it; a success may carry what a step on the way had to
// tell (AddNotices). Converts to true on success.
//
// A report that holds messages is meant to be told. Reading its messages (Messages(): the
// window's ShowModelMessages, or a test that checks them) or SetAside() settles it, and so does
// handing them on to another report (Add, AddNotices). Copies share that duty: the last copy
// of a report still unsettled when it goes, or is assigned over, is a report dropped without a
// word, which debug builds (those the tests run) name on the standard error.
class [[nodiscard]] ModelResult {
public:
    ModelResult() = default;
    ModelResult(ModelMessage message) : m_ok(false) { Push(std::move(message)); }
    ModelResult(const ModelResult& other) = default;
    ModelResult(ModelResult&& other) noexcept
        : m_ok(other.m_ok), m_messages(std::move(other.m_messages)),
          m_unsettled(std::move(other.m_unsettled))
    {
        other.m_messages.clear();
    }
    ModelResult& operator=(const ModelResult& other)
    {
        if (this != &other) {
            CheckSettled();
            m_ok = other.m_ok;
            m_messages = other.m_messages;
            m_unsettled = other.m_unsettled;
        }
        return *this;
    }
    ModelResult& operator=(ModelResult&& other) noexcept
    {
        if (this != &other) {
            CheckSettled();
            m_ok = other.m_ok;
            m_messages = std::move(other.m_messages);
            other.m_messages.clear();
            m_unsettled = std::move(other.m_unsettled);
        }
        return *this;
    }
    ~ModelResult() { CheckSettled(); }

    static ModelResult Failure() { return ModelResult(false); }

    explicit operator bool() const { return m_ok; }
    bool Ok() const { return m_ok; }
    // The messages, for the one who tells them: the report counts as told from here on.
    const std::vector<ModelMessage>& Messages() const
    {
        Settle();
        return m_messages;
    }
    // Drops the messages on purpose: the caller has its own word for the case, or none is due.
    void SetAside() const { Settle(); }

    // Adds a message after those already held; the result is a failure from then on.
    ModelResult& Add(ModelMessage message)
    {
        m_ok = false;
        Push(std::move(message));
        return *this;
    }
    // Adds the other result's messages after these; a failure stays a failure.
    ModelResult& Add(const ModelResult& other)
    {
        m_ok = m_ok && other.m_ok;
        return Take(other);
    }
    // Adds the other result's messages after these and keeps this result's success or
    // failure: what a step had to tell on the way of an operation that goes on.
    ModelResult& AddNotices(const ModelResult& other) { return Take(other); }

private:
    explicit ModelResult(bool ok) : m_ok(ok) {}

    void Push(ModelMessage message)
    {
        m_messages.push_back(std::move(message));
        Unsettle();
    }
    // The other report's messages go on in this one, which takes over telling them.
    ModelResult& Take(const ModelResult& other)
    {
        if (other.m_messages.empty())
            return *this;
        m_messages.insert(m_messages.end(), other.m_messages.begin(), other.m_messages.end());
        other.Settle();
        Unsettle();
        return *this;
    }
    // A fresh duty for this report alone (copies made before keep theirs).
    void Unsettle()
    {
        if (!m_unsettled || !*m_unsettled)
            m_unsettled = std::make_shared<bool>(true);
    }
    void Settle() const
    {
        if (m_unsettled)
            *m_unsettled = false;
    }
    void CheckSettled() const;

    bool m_ok = true;
    std::vector<ModelMessage> m_messages;
    // Shared by the copies of this report: true while its messages wait to be told.
    std::shared_ptr<bool> m_unsettled;
};

// What happens to a report dropped with its messages untold, in debug builds: by default the
// program names the first message on the standard error.
using DroppedModelReportHandler = void (*)(const ModelResult& dropped);
// Test seam: replaces the handler (nullptr puts the default back).
void SetDroppedModelReportHandlerForTests(DroppedModelReportHandler handler);

// Adds the messages of one step's result to `report`, which gathers those of several steps,
// and tells whether that step succeeded (whatever earlier steps gave).
inline bool AddStep(ModelResult& report, const ModelResult& step)
{
    report.Add(step);
    return step.Ok();
}
