// Resolving the text of a tag combo: the window asks the tag database (lookup, check,
// create), runs the Tag Entry dialog where a tag is to be defined or edited, and tells the
// user why a name is refused.
#include "TagFromControl.h"

#include "ComboAdapters.h"
#include "EditorsStrings.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "TagRules.h"
#include "Text8.h"

#include <QComboBox>

std::string QtTagCombo::GetComboText() const {
    return ComboText(m_box);
}

void QtTagCombo::SetFocus() {
    if (m_box)
        m_box->setFocus(Qt::OtherFocusReason);
}

void QtTagCombo::Fill(const ComboFill& fill) {
    ApplyComboFill(m_box, fill);
}

namespace {

bool IsAcceptedAddress(int result)
{
    return result != TAG_ADDRESS_INVALID && result != TAG_ADDRESS_WRONG_TYPE &&
           result != TAG_ADDRESS_IO_REFUSED;
}

} // namespace

int GetOrCreateTagFromControl(TagDatabase& tags, ITagCombo& combo, uint32_t* index,
                              uint32_t addressType, ITagEntryDialog& dialog, bool showDialog,
                              bool internalOnly)
{
    const std::string text = ToUpper8(Trim8(combo.GetComboText()));
    if (text.empty()) {
        if (*index != 0)
            tags.ReleaseTagUse(*index, true);
        *index = 0;
        return TAG_CONTROL_CLEARED;
    }
    if (text.size() > kMaxTagNameLength) {
        ErrorMessageBox(IDS_TAG_NAME_TOO_LONG, MB_OK, static_cast<int>(kMaxTagNameLength));
        combo.SetFocus();
        return TAG_CONTROL_UNCHANGED;
    }

    const uint8_t noDestination = IsNotWriteOnlyCapable(addressType) ? 1 : 0;

    // Names are unique without regard to case: "level" names the tag "Level".
    if (Tag* tag = tags.FindTagByName(text, true)) {
        if (!IsDataTypeAllowed(addressType, tag->dataType)) {
            ErrorMessageBox(IDS_TAG_CATEGORY_MISMATCH, MB_ICONINFORMATION);
            combo.SetFocus();
            return TAG_CONTROL_MISMATCH;
        }
        if (!IsIOTypeAllowed(tag->ioType, addressType)) {
            ErrorMessageBox(IDS_TAG_IO_MISMATCH, MB_ICONINFORMATION);
            combo.SetFocus();
            return TAG_CONTROL_MISMATCH;
        }
        if (showDialog) {
            Tag edited(*tag);
            TAG_ENTRY_REQUEST request;
            request.addressType = addressType;
            request.editMode = true;
            request.internalOnly = internalOnly;
            request.kindChoice = static_cast<int>(tag->kind) - 1;
            if (!dialog.Run(tags, edited, request)) {
                combo.SetFocus();
                return TAG_CONTROL_UNCHANGED;
            }
            TakeTagEntryFields(*tag, edited);
            tag->noDestination = noDestination;
        }
        tags.TakeTag(*tag, index, addressType);
        return TAG_CONTROL_EXISTING;
    }

    // A name that no tag has: define a new tag, unless the name would break the expression
    // and exchange texts that quote it.
    if (!IsTagNameAllowed(text)) {
        ErrorMessageBox(IDS_TAG_NAME_CHARACTERS, MB_ICONINFORMATION);
        combo.SetFocus();
        return TAG_CONTROL_UNCHANGED;
    }
    ITagPlcInfo* plcs = GetTagPlcInfo();
    auto isThinkNDo = [plcs](int plc) { return plcs && plcs->IsThinkNDoPlc(plc); };

    Tag fresh;
    fresh.name = text;
    fresh.kind = internalOnly ? TAG_KIND_INTERNAL : TAG_KIND_PLC1;
    fresh.noDestination = noDestination;
    fresh.dataType = static_cast<uint8_t>(GetDefaultDataType(addressType));
    fresh.ioType = static_cast<uint8_t>(GetDefaultIOType(addressType, nullptr));
    fresh.charCount = 2;
    TAG_ENTRY_REQUEST request;
    request.addressType = addressType;
    request.internalOnly = internalOnly;
    request.kindChoice = internalOnly ? 2 : 0;

    if (g_bTagNameAsAddress && !showDialog && !internalOnly) {
        // Try the typed name as an address without showing the dialog.
        const bool twoPlcs = plcs && plcs->IsPlcSelected(2);
        const uint32_t charCount = fresh.dataType == ASCII_STRING ? 2 : 0;
        Tag asPlc1(fresh);
        TAG_ENTRY_REQUEST request1 = request;
        request1.kindChoice = 0;
        const int result1 = dialog.ApplyAddress(tags, asPlc1, request1, isThinkNDo(1) ? "" : text,
                                                fresh.dataType, charCount, !twoPlcs);
        if (!twoPlcs) {
            if (!IsAcceptedAddress(result1))
                return TAG_CONTROL_UNCHANGED;
            fresh = asPlc1;
        } else {
            Tag asPlc2(fresh);
            TAG_ENTRY_REQUEST request2 = request;
            request2.kindChoice = 1;
            const int result2 = dialog.ApplyAddress(tags, asPlc2, request2,
                                                    isThinkNDo(2) ? "" : text, fresh.dataType,
                                                    charCount, false);
            const bool valid1 = IsAcceptedAddress(result1);
            const bool valid2 = IsAcceptedAddress(result2);
            if (valid1 && valid2) {
                const int answer =
                    ErrorMessageBox(IDS_TAG_VALID_FOR_BOTH_PLCS, MB_YESNO | MB_ICONQUESTION);
                fresh = answer == IDYES ? asPlc1 : asPlc2;
            } else if (valid1) {
                fresh = asPlc1;
            } else if (valid2) {
                fresh = asPlc2;
            } else {
                ErrorMessageBox(IDS_TAG_VALID_FOR_NEITHER_PLC, MB_ICONINFORMATION);
                combo.SetFocus();
                return TAG_CONTROL_UNCHANGED;
            }
        }
    } else {
        if (g_bTagNameAsAddress && showDialog && !internalOnly)
            fresh.address = isThinkNDo(1) ? "" : text;
        if (!dialog.Run(tags, fresh, request)) {
            combo.SetFocus();
            return TAG_CONTROL_UNCHANGED;
        }
    }

    ModelResult report;
    const uint32_t added = tags.AddNewTag(text, fresh, index, addressType, report);
    ShowModelMessages(report);
    if (added == 0)
        return TAG_CONTROL_UNCHANGED;
    combo.Fill(tags.FillTagCombo(*index, addressType, internalOnly));
    return TAG_CONTROL_CREATED;
}
