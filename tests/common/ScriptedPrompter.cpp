#include "ScriptedPrompter.h"

ScriptedPrompter::ScriptedPrompter()
{
    m_previous = SetPrompter([this](const PromptRequest& request) {
        m_prompts.push_back(request);
        if (m_answers.empty())
            return DefaultButtonFor(request.type);
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

ScriptedPrompter::~ScriptedPrompter() { SetPrompter(std::move(m_previous)); }

std::vector<std::string> ScriptedPrompter::Texts() const
{
    std::vector<std::string> texts;
    for (const PromptRequest& r : m_prompts)
        texts.push_back(r.text);
    return texts;
}
