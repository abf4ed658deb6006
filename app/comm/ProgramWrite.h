#pragma once

#include "ModelResult.h"

#include <string>

class CommInterface;

// What the program write asks of the window it runs in.
class IProgramWriteWindow {
public:
    virtual ~IProgramWriteWindow() = default;
    // The status line: the string-table text of `stringId`.
    virtual void ShowStatus(unsigned stringId) = 0;
    // Whether Abort may be pressed (not while a step that must not be cut runs).
    virtual void EnableAbort(bool enabled) = 0;
    // The marquee's computer port differs from the project's: true to go on anyway.
    virtual bool AcceptPortMismatch() = 0;
    // The marquee's memory and firmware as read after the write.
    virtual void ShowMarqueeMemory(const std::string& total, const std::string& free,
                                   const std::string& revision) = 0;
    // The marquee reports its PLC link as working.
    virtual void ShowPlcConnected() = 0;
    // The finishing wait of a marquee that restarts after the write; false when it was
    // aborted.
    virtual bool WaitForFinish() = 0;
    // Shows `message` (a step that failed, a refused marquee, a question such as whether to
    // copy the program to flash) and returns the button that closed it.
    virtual int ShowMessage(const ModelMessage& message) = 0;
};

// "Write Program To Marquee" as a job: over an open-able link it checks the ports and the
// marquee, clears it and writes the PLC drivers and attributes, the tag database, the project
// attributes, the messages, the power-up messages and the marquee groups, then runs the
// finishing steps. An abort (CommInterface::Abort) stops it at its next step.
class ProgramWrite {
public:
    ProgramWrite(CommInterface& comm, IProgramWriteWindow& window)
        : m_comm(comm), m_window(window)
    {
    }

    // The whole write; false at the first failed or aborted step (the messages of a failed
    // step are shown), true once the status says the write is complete.
    bool Run();

private:
    bool CheckPorts();

    CommInterface& m_comm;
    IProgramWriteWindow& m_window;
    bool m_flashPresent = false;
};
