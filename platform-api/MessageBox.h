#pragma once

#include "MessageBoxTypes.h"
#include "ToolboxExport.h"

#include <functional>
#include <string>

// One question or notice on its way to the user.
struct PromptRequest {
    std::string text;     // 8-bit text (Windows-1252)
    std::string caption;  // empty: the program's name
    unsigned type = MB_OK;
    unsigned helpId = 0;
};

// Every message box of the program and of the plug-ins ends in the prompter.
// The default one shows a modal box; tests install a recorder with scripted answers.
using Prompter = std::function<int(const PromptRequest&)>;

// Test seam: installs a prompter (empty: the default one) and returns the one it replaced.
TOOLBOX_API Prompter SetPrompter(Prompter prompter);

// Shows a message through the current prompter and returns the pressed button.
TOOLBOX_API int Prompt(const std::string& text, unsigned type, unsigned helpId = 0,
                       const std::string& caption = {});

// The button a box of this type gives when nobody can answer it (its default button).
TOOLBOX_API int DefaultButtonFor(unsigned type);
