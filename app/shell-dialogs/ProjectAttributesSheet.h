#pragma once

#include "ProjectAttributes.h"
#include "TagControl.h"
#include "TagDatabase.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <vector>

class LinkSettings;
class OpenProject;
class ProjectAttributesSheet;
class UpDownEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

// One page of the attribute sheet. Its controls read the sheet's working copy the first time
// the page is shown; a page never shown neither reads nor stores anything.
class ProjectAttributesPageBase : public QWidget {
public:
    // A page without a help topic of its own names its section of the sheet's help page.
    ProjectAttributesPageBase(ProjectAttributesSheet* sheet, const char* name, unsigned helpId,
                               const char* helpSection = nullptr);

    // Runs OnInitDialog the first time the page is shown.
    void EnsureInitialized();
    bool WasShown() const { return m_bShown; }
    unsigned HelpId() const { return m_nHelpId; }
    const char* HelpSectionName() const { return m_helpSection; }

    // Stores the controls into the working copy; false keeps the sheet open.
    virtual bool OnOK() = 0;
    virtual void OnSetActive() {}
    // False keeps the page active.
    virtual bool OnKillActive() { return true; }
    virtual void EnableTagValidation(bool) {}

protected:
    virtual void OnInitDialog() = 0;
    ProjectAttributes& Working();

    ProjectAttributesSheet* m_sheet;
    bool m_bInitialized = false;

private:
    bool m_bShown = false;
    unsigned m_nHelpId;
    const char* m_helpSection;
};

// General: message display times, list sizes, blink times and intervals.
class GeneralAttributesPage : public ProjectAttributesPageBase {
public:
    explicit GeneralAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    std::vector<UpDownEdit*> m_edits;
};

// Printer: the serial settings of the printer port (older models).
class PrinterAttributesPage : public ProjectAttributesPageBase {
public:
    explicit PrinterAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    QComboBox* m_baud = nullptr;
    QButtonGroup* m_parity = nullptr;
    QButtonGroup* m_dataBits = nullptr;
    QButtonGroup* m_stopBits = nullptr;
    QCheckBox* m_cts = nullptr;
    QCheckBox* m_rts = nullptr;
    QCheckBox* m_rs485 = nullptr;
};

// A page of tag-name combos that share the sheet's tag working copy.
class AttributeTagPage : public ProjectAttributesPageBase {
public:
    AttributeTagPage(ProjectAttributesSheet* sheet, const char* name, unsigned helpId,
                      const char* helpSection = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;
    void EnableTagValidation(bool enable) override { m_tagControl.EnableValidation(enable); }
    ::TagControl& TagControl() { return m_tagControl; }

protected:
    // A tag-name combo named `name`, with its item text, on a row of the grid.
    QComboBox* AddTagRow(class QGridLayout* grid, int row, const QString& item, const char* name,
                         QLabel** label = nullptr);
    // Prepares the tag control for the combos with their index variables, address types and
    // label string ids, then fills them.
    void InitTagControl(const std::vector<QComboBox*>& combos, uint32_t* indexes,
                        const uint32_t* addressTypes, const unsigned* labelIds);

    ::TagControl m_tagControl;
};

// Clock: the date and time tags and the clock source.
class ClockAttributesPage : public AttributeTagPage {
public:
    explicit ClockAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void OnClockSource(int source);
    void ApplyAddressTypes(int source);

    std::vector<QComboBox*> m_combos;
    uint32_t m_index[7] = {};
    int m_nClockFlag = 0;
    QButtonGroup* m_source = nullptr;
    std::vector<QWidget*> m_sourceControls;
};

// Marquee to PLC: the communication toggle, low battery and PLC error tags.
class MarqueeToPlcAttributesPage : public AttributeTagPage {
public:
    explicit MarqueeToPlcAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    std::vector<QComboBox*> m_combos;
    uint32_t m_index[6] = {};
    QLabel* m_lowBatteryLabel = nullptr;
};

// PLC to Marquee: the clock adjustment and alarm history tags (older models).
class PlcToMarqueeAttributesPage : public AttributeTagPage {
public:
    explicit PlcToMarqueeAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    std::vector<QComboBox*> m_combos;
    uint32_t m_index[3] = {};
};

// Ports: which serial port serves what (older models).
class PortsAttributesPage : public ProjectAttributesPageBase {
public:
    explicit PortsAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override { return OnApply(); }
    bool OnApply();

protected:
    void OnInitDialog() override;

private:
    QComboBox* m_ports[5] = {};
};

// Status Messages: where status messages are shown and how.
class StatusMessagesAttributesPage : public ProjectAttributesPageBase {
public:
    explicit StatusMessagesAttributesPage(ProjectAttributesSheet* sheet);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void UpdateSticks();

    QGroupBox* m_box = nullptr;
    QComboBox* m_marquee = nullptr;
    QWidget* m_groupUnit = nullptr;
    UpDownEdit* m_group = nullptr;
    UpDownEdit* m_unit = nullptr;
    QCheckBox* m_frameInfo = nullptr;
    QComboBox* m_topStick = nullptr;
    QComboBox* m_bottomStick = nullptr;
};

// The first of the port rules that the choices (port codes) break: the string id of its
// message, or 0 when the assignment is allowed. PLC 2's port takes no part.
unsigned PortAssignmentError(uint8_t computer, uint8_t plc1, uint8_t slave, uint8_t printer);

// The modal "Project Attributes" sheet: edits working copies of the project attributes and of
// the tag database; only OK makes them the project's.
class ProjectAttributesSheet : public QDialog {
public:
    // Edits the attributes of `project`.
    explicit ProjectAttributesSheet(OpenProject& project, QWidget* parent = nullptr);
    ~ProjectAttributesSheet() override;

    // Runs the sheet; on OK marks the attributes modified and commits both working copies.
    int EditAttributes();
    void EnableTagValidation(bool enable);

    TagDatabase& Tags() { return m_tagUtilities[1]; }
    ProjectAttributes& WorkingCopy() { return m_attributes[0]; }
    OpenProject& Project() { return m_project; }

    void accept() override;
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnCurrentChanged(int index);
    // The help of the page shown: its topic, or its section of the sheet's help page.
    void ShowPageHelp();
    void AddPage(ProjectAttributesPageBase* page, const char* caption);

    OpenProject& m_project;
    TagDatabase m_tagUtilities[2];
    ProjectAttributes m_attributes[2];
    std::vector<ProjectAttributesPageBase*> m_pages;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_nCurrent = -1;
    bool m_bSwitching = false;
};

// The Project Attributes command: runs the sheet and, after OK in ON-LINE mode, writes the
// attributes file and sends the record to the marquee over `link`.
void RunProjectAttributesCommand(OpenProject& project, LinkSettings& link, QWidget* parent);
