#pragma once

#include "MessageBox.h"

#include <deque>
#include <string>
#include <vector>

// Replaces the prompter for its lifetime: records every message box and answers from a
// script (the box's default button once the script is used up).
class ScriptedPrompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter();
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // Answers for the next boxes, in order.
    void Answer(int button) { m_answers.push_back(button); }
    void Answers(std::initializer_list<int> buttons) { m_answers.insert(m_answers.end(), buttons); }

    const std::vector<PromptRequest>& Prompts() const { return m_prompts; }
    std::vector<std::string> Texts() const;
    size_t Count() const { return m_prompts.size(); }
    const PromptRequest& Last() const { return m_prompts.back(); }
    void Clear() { m_prompts.clear(); }

private:
    std::vector<PromptRequest> m_prompts;
    std::deque<int> m_answers;
    Prompter m_previous;
};
