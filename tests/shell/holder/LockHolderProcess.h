#pragma once

// Another copy of the program on a project, as far as its lock goes: a process of its own
// (project_lock_holder) that holds the project's lock while this object lives.

#include <QProcess>
#include <QString>

#include <string>

class LockHolderProcess {
public:
    // Starts the holder on `lockFile` and waits until it holds the lock.
    explicit LockHolderProcess(const std::string& lockFile) {
        m_process.start(QStringLiteral(PROJECT_LOCK_HOLDER), {QString::fromStdString(lockFile)});
        if (m_process.waitForReadyRead(10000))
            m_holds = m_process.readLine().trimmed() == "locked";
    }
    ~LockHolderProcess() { Release(); }

    bool Holds() const { return m_holds; }
    long long Pid() const { return m_process.processId(); }

    // Lets go of the lock and ends.
    void Release() { End("release\n"); }
    // Ends without letting go: the lock of a process that is gone stays beside the project.
    void Vanish() { End("vanish\n"); }

private:
    void End(const char* line) {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write(line);
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
        m_holds = false;
    }

    QProcess m_process;
    bool m_holds = false;
};
