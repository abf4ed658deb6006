#pragma once

#include "Message.h"
#include "MarqueeDatabase.h"

#include <cstdint>
#include <functional>
#include <vector>

class ProjectChanges;

class TagDatabase;
class QLineEdit;
class QWidget;

// What the Add/Edit Message sheet gives its pages: the working message they edit in place,
// the sheet's tag utilities, the marquee database, the project's refresh intervals and
// whether a page is the sheet's active page.
struct MessagePageContext {
    Message* message = nullptr;
    TagDatabase* tags = nullptr;
    // The project changes that defining a tag marks.
    ProjectChanges* changes = nullptr;
    const std::vector<MarqueeComGroup>* marquees = nullptr;
    uint8_t normalRefreshSeconds = 5;
    uint8_t priorityRefreshSeconds = 5;
    // Null: a page counts as active while it is visible.
    std::function<bool(const QWidget* page)> isActivePage;
};

// The tags an editor reads: the working copy of `tags` (the project's tags until something
// changed them), or no tags when it has none.
const TagPtrList& TagsToRead(const TagDatabase* tags);

// Shows a text that a model setter left behind (the line and message setting errors) and
// puts the focus into the edit it came from.
void ShowSettingError(const std::string& text, QWidget* focus);
