#include "ShellProgress.h"

#include "Codepage.h"
#include "ModelMessages.h"
#include "ProgressDialog.h"
#include "ShellStrings.h"
#include "StringTable.h"
#include "TagFile.h"
#include "TagDatabase.h"

WindowMessageProgress::WindowMessageProgress(QWidget* window, std::string text)
    : m_window(window), m_text(std::move(text)) {}

WindowMessageProgress::~WindowMessageProgress() = default;

void WindowMessageProgress::Begin(const std::string& text, int count) {
    if (!m_window)
        return;
    m_dialog =
        std::make_unique<ProgressDialog>(m_window, ToQString(text.empty() ? m_text : text));
    m_count = count;
    m_position = 0;
    m_every = std::max(1, count / 200);
    m_dialog->SetRange(1, std::max(1, count));
}

bool WindowMessageProgress::ShowsNextStep() const {
    const int next = m_position + 1;
    return m_dialog && (next % m_every == 0 || next == m_count);
}

void WindowMessageProgress::Step(const std::string& text) {
    if (!m_dialog)
        return;
    ++m_position;
    if (m_position % m_every != 0 && m_position != m_count)
        return;
    if (!text.empty())
        m_dialog->SetText2(ToQString(text));
    m_dialog->SetPos(m_position);
}

void WindowMessageProgress::End() {
    m_dialog.reset();
}

bool LoadProjectTagDatabaseWithProgress(TagPtrList& tags, QWidget* window) {
    std::unique_ptr<ProgressDialog> dialog;
    if (window) {
        dialog = std::make_unique<ProgressDialog>(window,
                                                      ToQString(LoadResString(IDS_LOADING_TAGS)));
        dialog->SetRange(0, 100);
    }
    int lastPercent = -1;
    SetTagDatabaseLoadProgress([&](const LONG_JOB_STATUS& status) {
        if (!dialog || status.range == 0)
            return;
        const int percent = static_cast<int>(status.position * 100 / status.range);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        if (!status.status.empty())
            dialog->SetText3(ToQString(status.status));
        dialog->SetPos(percent);
    });
    ModelResult report;
    const bool ok = TagFile(tags).LoadProjectTagDatabase(report);
    ShowModelMessages(report);
    SetTagDatabaseLoadProgress(nullptr);
    return ok;
}
