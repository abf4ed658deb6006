#pragma once

// Another copy of the program on a project, as far as its lock goes: a process of its own
// (project_lock_holder) that holds the project's lock while this object lives.

#include <QProcess>
#include <QString>

#include <string>

class LockHolderProcess {
public:
    // What the holder takes: the lock file alone, as a copy that keeps its lock with QLockFile
    // does, or the project's lock as this program takes it (the lock file and the lock on the
    // project file itself).
    enum Kind { LOCK_FILE, PROJECT };

    // Starts the holder on `path` (the lock file, or the project file) and waits until it
    // holds the lock or has said it cannot.
    explicit LockHolderProcess(const std::string& path, Kind kind = LOCK_FILE) {
        QStringList args;
        if (kind == PROJECT)
            args << QStringLiteral("--project");
        args << QString::fromStdString(path);
        m_process.start(QStringLiteral(PROJECT_LOCK_HOLDER), args);
        if (m_process.waitForReadyRead(10000))
            m_answer = m_process.readLine().trimmed().toStdString();
        m_holds = m_answer == "locked";
    }
    ~LockHolderProcess() { Release(); }

    bool Holds() const { return m_holds; }
    // "locked", or "busy" (with the outcome of the project's lock) when it could not take it.
    const std::string& Answer() const { return m_answer; }
    long long Pid() const { return m_process.processId(); }

    // The project form: writes the project file anew as a save does; true once it is written.
    bool Save() {
        m_process.write("save\n");
        return m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "saved";
    }
    // The project form: what the check before a save tells now, as "checked N" (N the change)
    // with the project's place after a moved folder.
    std::string Check() {
        m_process.write("check\n");
        if (!m_process.waitForReadyRead(10000))
            return {};
        return m_process.readLine().trimmed().toStdString();
    }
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
    std::string m_answer;
    bool m_holds = false;
};
