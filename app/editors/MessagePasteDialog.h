#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class OpenProject;

class QLineEdit;
class QRadioButton;
class QTableView;
class PasteOverlapModel;

// One row of the overlap preview: an existing number, a target number (each empty when the
// row has none) and the text shown.
struct PASTE_PREVIEW_ROW {
    int existing = 0; // 0: none
    int target = 0;   // 0: none
    std::string text;
};

// The modal "Message Paste" dialog: places the copied messages of one list kind into the
// project's list at a start number, keeping their spacing, with a preview of the messages it
// overlaps and the choice of what happens to them.
class MessagePasteDialog : public QDialog {
    Q_OBJECT
public:
    struct ClipMsgs {
        uint16_t source = 0;
        std::string text;
        int target = 0; // may lie outside the list's numbers until the paste checks it
    };
    struct MsgWithNo {
        uint16_t number = 0;
        std::string text;
    };

    // Pastes into the list of `listKind` of `project`.
    MessagePasteDialog(OpenProject& project, int listKind, QWidget* parent = nullptr);
    ~MessagePasteDialog() override;

    // True when the start number is usable (not empty).
    bool RecomputeTargets();
    void BuildOverlapPreview();
    void OnChangeStartNumber();
    // OK: performs the paste; a start number that cannot hold the copies keeps the dialog.
    void accept() override;
    // The numbers of the messages the paste placed (after OK).
    const std::vector<uint16_t>& Placed() const { return m_placed; }

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the preview's rows and whether a copy lands on an existing message.
    const std::vector<PASTE_PREVIEW_ROW>& PreviewRows() const { return m_rows; }
    bool Overlaps() const { return m_bOverlap != 0; }
#endif

private:
    OpenProject& m_project;
    int m_nListKind;
    std::vector<ClipMsgs> m_clips;
    std::vector<MsgWithNo> m_existing;
    std::vector<PASTE_PREVIEW_ROW> m_rows;
    uint8_t m_bOverlap = 0;
    uint8_t m_bInitialised = 0;
    uint16_t m_bConfirm = 0;
    std::vector<uint16_t> m_placed;

    QLineEdit* m_start = nullptr;
    QRadioButton* m_confirm = nullptr;
    QRadioButton* m_overwrite = nullptr;
    QRadioButton* m_keep = nullptr;
    QTableView* m_preview = nullptr;
    PasteOverlapModel* m_model = nullptr;
};
