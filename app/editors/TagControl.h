#pragma once

#include "TagDatabase.h"
#include "TagFromControl.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class ProjectChanges;

class QComboBox;
class QWidget;

// Manages the tag-name combo boxes of a dialog or page: fills them with the tags that suit
// each object, completes names while the user types, resolves a typed name when the combo
// loses the focus (taking an existing tag or defining a new one in the Tag Entry dialog),
// defines or edits a tag on a right click, and checks on request that every combo holds a
// suitable tag. It works on the owner's tag working copy and tag-index variables only.
class TagControl : public QObject {
    Q_OBJECT
public:
    explicit TagControl(QObject* parent = nullptr);
    ~TagControl() override;

    // Prepares `count` combos; false (and the object stays inert) for a count below 1.
    // `changes`: the project changes its Tag Entry dialog marks (null: none).
    bool Init(QWidget* owner, int count, TagDatabase* tags, ProjectChanges* changes);
    // Entry i: the owner's tag-index variable, the object's address type, the combo and the
    // label that messages name the object by.
    void SetEntry(int i, uint32_t* index, uint32_t addressType, QComboBox* combo,
                  const std::string& label);
    // Changes the object's address type of combo i (an owner whose object changes kind).
    void SetAddressType(int i, uint32_t addressType);
    // The owner's guard: notifications are handled only while it is set, and it is cleared
    // while one is handled (so the owner's own handlers stay out of the way).
    void SetOwnerGuard(bool* guard) { m_ownerGuard = guard; }
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the Tag Entry dialog to run; none: a Tag Entry dialog on the owner.
    void SetEntryDialog(ITagEntryDialog* dialog) { m_entryDialog = dialog; }
#endif

    // Refills every combo from the working copy and sets its tooltip.
    void FillAll();
    // 1 nothing pending, 2 the pending text was accepted, 0 refused or a new tag was just
    // defined (the owner stays where it is).
    int ValidatePending();
    // Every combo holds a tag; else the first empty one is shown with "Define a valid tag".
    bool CheckAllDefined();
    // Every chosen tag's IO type suits its object; else "Error T07" for the first that fails.
    bool ValidateAll();
    void EnableValidation(bool enable) { m_validation = enable; }

    // Resolves combo i's text under the resolution guard (0-4 as the tag services give).
    int ResolveCombo(int i, bool edit);
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the number of combos and the one whose resolution is pending.
    int Count() const { return m_count; }
    int PendingCombo() const { return m_pending; }
#endif

signals:
    // A combo's tag changed or was accepted: the owner refreshes what depends on it.
    void TagChanged(int combo);
    // A typed name was refused; the focus is back in the combo.
    void TagRefused(int combo);
    // A right click defined or edited a tag.
    void TagEdited(int combo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        uint32_t* index = nullptr;
        uint32_t addressType = 0;
        QComboBox* combo = nullptr;
        // The combo and its line edit as the objects whose events are watched: compared by
        // address only, as either may be in its destruction (null once it has gone).
        QPointer<QObject> watchedCombo;
        QPointer<QObject> watchedEdit;
        std::string label;
    };

    int ComboOf(QObject* object) const;
    void OnKillFocus(int i);
    void OnSelChange(int i);
    void OnEditUpdate(int i);
    void UpdateToolTip(int i);
    bool CheckIOType(int i);
    bool CheckDefined(int i, bool showMessage);
    void ActivateCombo(QComboBox* combo);
    // Runs a notification step with the owner's guard and the validation flag cleared.
    template <typename Step> void GuardedStep(Step step);
    bool Handling() const { return m_count >= 1 && (!m_ownerGuard || *m_ownerGuard); }

    std::vector<Entry> m_entries;
    int m_count = 0;
    bool m_validation = true;
    int m_pending = -1;
    bool m_autoComplete = true;
    QWidget* m_owner = nullptr;
    TagDatabase* m_tags = nullptr;
    ProjectChanges* m_changes = nullptr;
    bool* m_ownerGuard = nullptr;
    ITagEntryDialog* m_entryDialog = nullptr;
};

