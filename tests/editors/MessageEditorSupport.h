#pragma once

// Helpers of the message editor tests: byte strings, modal dialogs driven from a timer.

#include "EmbeddedItemDialog.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>

inline std::string B(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

inline std::vector<int> Ints(const std::string& s) {
    std::vector<int> v;
    for (char c : s)
        v.push_back(static_cast<uint8_t>(c));
    return v;
}

// Runs `act` on the embedded-data dialog once it is open; `opened` counts the dialogs seen.
inline void WhenEmbedDialogOpens(std::function<void(EmbeddedItemDialog*)> act,
                                 int* opened = nullptr) {
    QTimer::singleShot(0, [act, opened] {
        auto* dialog = qobject_cast<EmbeddedItemDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no embedded-data dialog open";
            return;
        }
        if (opened)
            ++*opened;
        act(dialog);
    });
}
