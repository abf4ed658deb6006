#pragma once

#include "ToolboxExport.h"

#include <functional>
#include <string>

// Message-box type bits: the buttons in the low nibble, the icon in the next one,
// the default button above them. Callers pass them with the text they show.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

// The button that closed a message box.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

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

// Installs a prompter (an empty one restores the default) and returns the one it replaced.
TOOLBOX_API Prompter SetPrompter(Prompter prompter);

// Shows a message through the current prompter and returns the pressed button.
TOOLBOX_API int Prompt(const std::string& text, unsigned type, unsigned helpId = 0,
                       const std::string& caption = {});

// The button a box of this type gives when nobody can answer it (its default button).
TOOLBOX_API int DefaultButtonFor(unsigned type);
