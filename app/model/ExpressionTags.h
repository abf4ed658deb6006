#pragma once

#include <functional>

#include "ExpressionText.h"
#include "ExpressionToken.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

class TagDatabase;

// Expressions as they meet the tag database: names of referenced tags, renaming, uses,
// recursion, and the checks of the Define Display Expression dialog's OK.


// Renames the TOK_TAG tokens named `oldName` (without regard to case) and rebuilds the
// tag's expression text; true when any token changed.
bool RenameTagInExpression(Tag& tag, const std::string& oldName, const std::string& newName);

// Takes one use (address type 1) of the tag of every TOK_TAG token, in order; a missing tag
// is created as an internal tag and the token takes its index (the result tells the user).
ModelResult AddUsesForReferencedTags(TokenList& tokens, TagDatabase& tags, bool useCopy);

// True when the tokens, or the tokens of an expression tag of `tags` they name (and so on),
// refer to the tag `tagIndex`. Each expression tag is visited once, so loops end.
bool IsTagReferenced(uint32_t tagIndex, const TokenList& tokens, const TagPtrList& tags);
// The same walk with the tags found through `find` (a tag by its index, nullptr when none), for
// callers that hold an index of their own.
bool IsTagReferenced(uint32_t tagIndex, const TokenList& tokens,
                     const std::function<const Tag*(uint32_t)>& find);

// Where the expression dialog puts the focus after a refusal.
enum EXPR_DIALOG_FOCUS : int {
    EXPR_FOCUS_NONE = 0,
    EXPR_FOCUS_EDITOR = 1,
    EXPR_FOCUS_COMBO = 2,
};

// What the expression dialog holds when OK is pressed.
struct ExpressionDialogInput {
    std::string editorText;            // the editor's whole text
    std::vector<COLOUR_CLASS> colours; // the colour class of each character
    uint32_t ownerTagIndex = 0;        // the expression tag being defined, 0 when new
    bool noDestination = true;
    bool destinationOptional = false;
    bool comboHasSelection = false; // the destination combo has a selected entry
};

// What OK hands back to the dialog's caller.
struct ExpressionDialogOutput {
    TokenList tokens;
    std::string expressionText;
    uint32_t destinationIndex = 0;
    std::string destinationName;
};

// The checks of the dialog's OK, in order, on the working copy of `tags`: empty text,
// tokenizing, the 40/40 limits, the syntax check, the destination tag and recursion. A
// refusal fails with its message (for the dialog to show) and the focus to set; success when
// the dialog may close. `out` holds the dialog's fields (destination index and name as the
// caller set them).
ModelResult AcceptExpressionDialog(TagDatabase& tags, const std::string& destinationText,
                                   const ExpressionDialogInput& in, ExpressionDialogOutput& out,
                                   EXPR_DIALOG_FOCUS* focus);
