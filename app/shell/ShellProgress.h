#pragma once

#include "Message.h"
#include "TagLoadJobs.h"

#include <memory>

class ProgressDialog;
class QWidget;

// A long message-file write or read shown in the progress window over the main window. The
// window updates at most a few hundred times however many messages there are.
class WindowMessageProgress : public MessageWriteProgress {
public:
    // `text`: the first line when the caller's Begin gives none.
    WindowMessageProgress(QWidget* window, std::string text = {});
    ~WindowMessageProgress() override;
    void Begin(const std::string& text, int count) override;
    void Step(const std::string& text) override;
    void End() override;
    bool ShowsNextStep() const override;

private:
    QWidget* m_window;
    std::string m_text;
    std::unique_ptr<ProgressDialog> m_dialog;
    int m_count = 0;
    int m_position = 0;
    int m_every = 1;
};

// The tag database load of the open project into `tags` (its tags) with its progress in the
// progress window.
bool LoadProjectTagDatabaseWithProgress(TagPtrList& tags, QWidget* window);
