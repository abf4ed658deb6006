#include "ProjectAttributesSheet.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "ComboAdapters.h"
#include "CommProgDlg.h"
#include "DialogKit.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "Messages.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "StringTable.h"
#include "UpDownEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel* Static(QWidget* parent, const char* text, const char* name = nullptr) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (name)
        label->setObjectName(name);
    return label;
}

// Address types of the clock tags (Year ... Seconds, then the half-day flag) by clock source.
constexpr uint32_t kClockTypes[2][7] = {{39, 40, 41, 42, 43, 44, 45}, {46, 47, 48, 49, 50, 51, 52}};

} // namespace

// ---- Page base ----

ProjectAttributesPageBase::ProjectAttributesPageBase(ProjectAttributesSheet* sheet,
                                                       const char* name, unsigned helpId,
                                                       const char* helpSection)
    : m_sheet(sheet), m_nHelpId(helpId), m_helpSection(helpSection) {
    setObjectName(name);
}

void ProjectAttributesPageBase::EnsureInitialized() {
    if (m_bShown)
        return;
    m_bShown = true;
    OnInitDialog();
}

ProjectAttributes& ProjectAttributesPageBase::Working() {
    return m_sheet->WorkingCopy();
}

// ---- General ----

namespace {
struct GeneralRow {
    const char* edit;
    const char* upDown;
    const char* label;
    int low, high, chars;
};
constexpr GeneralRow kGeneralRows[] = {
    {"1281", "1282", "Priority Message Display Time (sec.) ", 1, 60, 2},
    {"1283", "1284", "Priority Message List Size", 1, 99, 2},
    {"1285", "1286", "Normal Message Display Time (sec.)", 1, 60, 2},
    {"1287", "1288", "Normal Message list Size", 1, 99, 2},
    {"1289", "1290", "Blink ON Time (1/10th of a second)", 1, 99, 2},
    {"1291", "1292", "Blink OFF Time (1/10th of a second)", 1, 99, 2},
    {"1293", "1294",
     "Display Time Interval between Power-Up Messages and Regular Messages (1/10th of a second)",
     1, 255, 3},
    {"1295", "1296", "Display Time Interval between Messages (1/10th of a second)", 100, 500, 3},
};
} // namespace

GeneralAttributesPage::GeneralAttributesPage(ProjectAttributesSheet* sheet)
    : ProjectAttributesPageBase(sheet, "122", kHelpGeneralAttributes) {
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const GeneralRow& r : kGeneralRows) {
        auto* edit = new UpDownEdit(this, r.edit, r.upDown, r.low, r.high, r.chars, true);
        edit->SetGuard(&m_bInitialized);
        auto* label = new QLabel(QString::fromLatin1(r.label), this);
        label->setWordWrap(true);
        label->setBuddy(edit->Edit());
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        m_edits.push_back(edit);
        if (row == 7) {
            // Kept in the page, but neither shown nor edited.
            label->hide();
            edit->hide();
            edit->setEnabled(false);
        }
        ++row;
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(row, 1);
}

void GeneralAttributesPage::OnInitDialog() {
    const ProjectAttributes& a = Working();
    const int values[] = {a.m_byPriorityDisplayTime, a.m_byPriorityListSize,
                          a.m_byNormalDisplayTime,   a.m_byNormalListSize,
                          a.m_byBlinkOnTime,         a.m_byBlinkOffTime,
                          a.m_byPowerUpInterval,     a.m_wMessageInterval};
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->SetPos(values[i]);
    m_bInitialized = true;
}

bool GeneralAttributesPage::OnOK() {
    if (!m_bInitialized)
        return true;
    ProjectAttributes& a = Working();
    a.m_byPriorityDisplayTime = static_cast<uint8_t>(m_edits[0]->Pos());
    a.m_byPriorityListSize = static_cast<uint8_t>(m_edits[1]->Pos());
    a.m_byNormalDisplayTime = static_cast<uint8_t>(m_edits[2]->Pos());
    a.m_byNormalListSize = static_cast<uint8_t>(m_edits[3]->Pos());
    a.m_byBlinkOnTime = static_cast<uint8_t>(m_edits[4]->Pos());
    a.m_byBlinkOffTime = static_cast<uint8_t>(m_edits[5]->Pos());
    a.m_byPowerUpInterval = static_cast<uint8_t>(m_edits[6]->Pos());
    a.m_wMessageInterval = static_cast<uint16_t>(m_edits[7]->Pos());
    return true;
}

// ---- Printer ----

PrinterAttributesPage::PrinterAttributesPage(ProjectAttributesSheet* sheet)
    : ProjectAttributesPageBase(sheet, "123", kHelpPrinterAttributes.topic,
                                 kHelpPrinterAttributes.section) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_baud = ListCombo(this, "1299", {"1200", "2400", "4800", "9600", "19200", "38400"});
    AddLabelledRow(top, 0, "Baud Rate", m_baud);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    auto* groups = new QHBoxLayout;
    auto group = [&](const char* title, QButtonGroup*& buttons,
                     std::initializer_list<std::pair<int, std::pair<const char*, const char*>>>
                         radios) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* v = new QVBoxLayout(box);
        buttons = new QButtonGroup(box);
        for (const auto& [index, r] : radios)
            v->addWidget(GroupRadio(box, buttons, index, QString::fromLatin1(r.first), r.second));
        v->addStretch(1);
        groups->addWidget(box);
    };
    // The stored parity is 0 none, 1 odd, 2 even; the radios show None, Even, Odd.
    group("Parity", m_parity, {{0, {"None", "1303"}}, {2, {"Even", "1304"}}, {1, {"Odd", "1305"}}});
    group("Data Bits", m_dataBits, {{0, {"Seven", "1308"}}, {1, {"Eight", "1309"}}});
    group("Stop Bits", m_stopBits, {{0, {"One", "1306"}}, {1, {"Two", "1307"}}});
    layout->addLayout(groups);

    auto* checks = new QGroupBox(this);
    auto* cv = new QVBoxLayout(checks);
    m_cts = new QCheckBox("Require CTS", checks);
    m_cts->setObjectName("1301");
    m_rts = new QCheckBox("Control RTS", checks);
    m_rts->setObjectName("1302");
    m_rs485 = new QCheckBox("Select RS485", checks);
    m_rs485->setObjectName("1300");
    for (QCheckBox* c : {m_cts, m_rts, m_rs485})
        cv->addWidget(c);
    layout->addWidget(checks);

    // Kept in the page, neither shown nor stored.
    auto* functions = new QGroupBox("Port Functions", this);
    auto* fv = new QHBoxLayout(functions);
    fv->addWidget(new QLabel("Use Printer", functions));
    auto* yes = new QRadioButton("Yes", functions);
    yes->setObjectName("1297");
    fv->addWidget(yes);
    fv->addWidget(new QRadioButton("No", functions));
    functions->hide();
    functions->setEnabled(false);
    layout->addWidget(functions);
    layout->addStretch(1);
}

void PrinterAttributesPage::OnInitDialog() {
    const ProjectAttributes& a = Working();
    m_baud->setCurrentIndex(a.m_byPrinterBaud < 6 ? a.m_byPrinterBaud : -1);
    CheckGroupIndex(m_parity, a.m_byPrinterParity);
    CheckGroupIndex(m_dataBits, a.m_byPrinterDataBits);
    CheckGroupIndex(m_stopBits, a.m_byPrinterStopBits);
    m_cts->setChecked(a.m_byPrinterRequireCts == 1);
    m_rts->setChecked(a.m_byPrinterControlRts == 1);
    m_rs485->setChecked(a.m_byPrinterRs485 == 1);
    m_bInitialized = true;
}

bool PrinterAttributesPage::OnOK() {
    if (!m_bInitialized)
        return true;
    ProjectAttributes& a = Working();
    // A setting without a chosen entry keeps its value.
    if (m_baud->currentIndex() >= 0)
        a.m_byPrinterBaud = static_cast<uint8_t>(m_baud->currentIndex());
    if (m_parity->checkedId() >= 0)
        a.m_byPrinterParity = static_cast<uint8_t>(m_parity->checkedId());
    if (m_dataBits->checkedId() >= 0)
        a.m_byPrinterDataBits = static_cast<uint8_t>(m_dataBits->checkedId());
    if (m_stopBits->checkedId() >= 0)
        a.m_byPrinterStopBits = static_cast<uint8_t>(m_stopBits->checkedId());
    a.m_byPrinterRequireCts = m_cts->isChecked() ? 1 : 0;
    a.m_byPrinterControlRts = m_rts->isChecked() ? 1 : 0;
    a.m_byPrinterRs485 = m_rs485->isChecked() ? 1 : 0;
    return true;
}

// ---- Tag pages ----

AttributeTagPage::AttributeTagPage(ProjectAttributesSheet* sheet, const char* name,
                                     unsigned helpId, const char* helpSection)
    : ProjectAttributesPageBase(sheet, name, helpId, helpSection) {
    connect(&m_tagControl, &TagControl::TagEdited, this, [this] {
        if (m_bInitialized)
            m_tagControl.FillAll();
    });
}

QComboBox* AttributeTagPage::AddTagRow(QGridLayout* grid, int row, const QString& item,
                                        const char* name, QLabel** label) {
    auto* text = new QLabel(item, this);
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    PrepareTagNameCombo(combo);
    combo->setMinimumWidth(220);
    grid->addWidget(text, row, 0);
    grid->addWidget(combo, row, 1);
    NameByLabel(text, combo);
    if (label)
        *label = text;
    return combo;
}

void AttributeTagPage::InitTagControl(const std::vector<QComboBox*>& combos, uint32_t* indexes,
                                       const uint32_t* addressTypes, const unsigned* labelIds) {
    m_tagControl.Init(this, static_cast<int>(combos.size()), &m_sheet->Tags(),
                      &m_sheet->Project().Changes());
    m_tagControl.SetOwnerGuard(&m_bInitialized);
    for (size_t i = 0; i < combos.size(); ++i) {
        const char* label = LoadResString(labelIds[i]);
        m_tagControl.SetEntry(static_cast<int>(i), &indexes[i], addressTypes[i], combos[i],
                              label ? label : "");
    }
    m_tagControl.FillAll();
}

void AttributeTagPage::OnSetActive() {
    if (m_bInitialized)
        m_tagControl.FillAll();
}

bool AttributeTagPage::OnKillActive() {
    if (!m_bInitialized)
        return true;
    return m_tagControl.ValidatePending() != 0;
}

// ---- Clock ----

ClockAttributesPage::ClockAttributesPage(ProjectAttributesSheet* sheet)
    : AttributeTagPage(sheet, "125", kHelpClockAttributes) {
    auto* layout = new QVBoxLayout(this);
    auto addBox = [&](const char* title, std::initializer_list<std::pair<const char*, const char*>>
                                             rows) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* grid = new QGridLayout(box);
        // Both boxes share one column width, so their tag columns line up.
        grid->setColumnMinimumWidth(0, 130);
        grid->addWidget(Static(box, "Item"), 0, 0);
        grid->addWidget(Static(box, "Tag Name"), 0, 1);
        int row = 1;
        for (const auto& [item, name] : rows) {
            auto* text = new QLabel(QString::fromLatin1(item), box);
            auto* combo = new QComboBox(box);
            combo->setObjectName(name);
            PrepareTagNameCombo(combo);
            combo->setMinimumWidth(220);
            grid->addWidget(text, row, 0);
            grid->addWidget(combo, row, 1);
            NameByLabel(text, combo);
            grid->setColumnStretch(1, 1);
            m_combos.push_back(combo);
            ++row;
        }
        layout->addWidget(box);
        return grid;
    };
    addBox("Date Tags", {{"Year (word)", "1323"}, {"Month (word)", "1324"}, {"Day (word)", "1325"}});
    QGridLayout* time = addBox("Time Tags", {{"Hour (word)", "1326"},
                                            {"Minute (word)", "1327"},
                                            {"Seconds (word)", "1328"}});
    // The half-day flag: managed with the others, never shown or stored.
    auto* halfDayText = new QLabel("AM/PM (Discrete)", this);
    halfDayText->setObjectName("halfDayStatic");
    auto* halfDay = new QComboBox(this);
    halfDay->setObjectName("1002");
    PrepareTagNameCombo(halfDay);
    time->addWidget(halfDayText, 4, 0);
    time->addWidget(halfDay, 4, 1);
    halfDayText->hide();
    halfDay->hide();
    m_combos.push_back(halfDay);

    auto* source = new QGroupBox("Clock Source", this);
    source->setObjectName("clockSource");
    auto* grid = new QGridLayout(source);
    m_source = new QButtonGroup(source);
    QRadioButton* internal = GroupRadio(source, m_source, 0, "Internal", "1160");
    QRadioButton* external = GroupRadio(source, m_source, 1, "External", "1004");
    auto wrapped = [&](const char* text, const char* name) {
        QLabel* label = Static(source, text, name);
        label->setWordWrap(true);
        label->setMinimumHeight(label->sizeHint().height());
        return label;
    };
    QLabel* internalTitle = wrapped("INTERNAL", "1086");
    QLabel* internalText = wrapped("Marquee maintains clock using onboard Realtime Clock Chip. "
                                   "Marquee will write date and time values to PLC, if above tags "
                                   "are mapped to PLC.",
                                   "1087");
    QLabel* caution =
        wrapped("CAUTION:  Use Read/Write PLC addresses to use Internal Clock option", "1088");
    QLabel* externalTitle = wrapped("EXTERNAL", "externalTitle");
    QLabel* externalText = wrapped("Marquee uses values from the above tags in place of internal "
                                   "realtime clock. Marquee will read these values from PLC, if "
                                   "the tags are mapped to PLC.",
                                   "externalText");
    QFont bold = internalTitle->font();
    bold.setBold(true);
    internalTitle->setFont(bold);
    externalTitle->setFont(bold);
    grid->addWidget(internal, 0, 0, Qt::AlignTop);
    grid->addWidget(internalTitle, 0, 1);
    grid->addWidget(internalText, 1, 1);
    grid->addWidget(caution, 2, 1);
    grid->addWidget(external, 3, 0, Qt::AlignTop);
    grid->addWidget(externalTitle, 3, 1);
    grid->addWidget(externalText, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(source);
    layout->addStretch(1);
    m_sourceControls = {internalTitle, internalText, caution, internal, external};
    connect(m_source, &QButtonGroup::idClicked, this, &ClockAttributesPage::OnClockSource);
}

void ClockAttributesPage::ApplyAddressTypes(int source) {
    for (int i = 0; i < 7; ++i)
        m_tagControl.SetAddressType(i, kClockTypes[source][i]);
}

void ClockAttributesPage::OnInitDialog() {
    ProjectAttributes& a = Working();
    if (IsNewModelDevice()) {
        for (QWidget* w : m_sourceControls)
            w->setEnabled(false);
        a.m_byClockSource = 1;
    }
    m_nClockFlag = a.m_byClockSource == 1 ? 1 : 0;
    CheckGroupIndex(m_source, m_nClockFlag);
    const uint16_t tags[] = {a.m_wYearTag, a.m_wMonthTag,  a.m_wDayTag,
                             a.m_wHourTag, a.m_wMinuteTag, a.m_wSecondsTag};
    for (int i = 0; i < 6; ++i)
        m_index[i] = tags[i];
    m_index[6] = 0;
    static constexpr unsigned kLabels[] = {IDS_YEAR_TAG,   IDS_MONTH_TAG,   IDS_DAY_TAG,
                                           IDS_HOUR_TAG,   IDS_MINUTE_TAG,  IDS_SECONDS_TAG,
                                           IDS_HALF_DAY_TAG};
    InitTagControl(m_combos, m_index, kClockTypes[m_nClockFlag], kLabels);
    m_bInitialized = true;
}

void ClockAttributesPage::OnClockSource(int source) {
    if (!m_bInitialized)
        return;
    const int previous = m_nClockFlag;
    ApplyAddressTypes(source);
    m_nClockFlag = source;
    if (m_tagControl.ValidateAll()) {
        m_tagControl.FillAll();
        return;
    }
    // A chosen tag does not suit its use under the new source: back to the old one.
    ApplyAddressTypes(previous);
    m_nClockFlag = previous;
    CheckGroupIndex(m_source, previous);
}

bool ClockAttributesPage::OnOK() {
    if (!m_bInitialized)
        return true;
    ProjectAttributes& a = Working();
    uint16_t* fields[] = {&a.m_wYearTag, &a.m_wMonthTag,  &a.m_wDayTag,
                          &a.m_wHourTag, &a.m_wMinuteTag, &a.m_wSecondsTag};
    for (int i = 0; i < 6; ++i)
        *fields[i] = static_cast<uint16_t>(m_index[i]);
    a.m_byClockSource = m_source->checkedId() == 1 ? 1 : 0;
    return true;
}

// ---- Marquee to PLC ----

MarqueeToPlcAttributesPage::MarqueeToPlcAttributesPage(ProjectAttributesSheet* sheet)
    : AttributeTagPage(sheet, "126", kHelpMarqueeToPlcAttributes) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(Static(this, "Item"), 0, 0);
    top->addWidget(Static(this, "Tag Name"), 0, 1);
    m_combos.push_back(AddTagRow(top, 1, "Good Communication Toggle (Discrete)", "1458"));
    m_combos.push_back(AddTagRow(top, 2, "Low Battery (Discrete)", "1459", &m_lowBatteryLabel));
    m_lowBatteryLabel->setObjectName("1089");
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    // The PLC error tags: kept hidden, still filled, checked and stored.
    auto* errors = new QGroupBox("PLC Error (discrete) and PLC Error Code Value (word)", this);
    errors->setObjectName("plcErrors");
    auto* ev = new QVBoxLayout(errors);
    ev->addWidget(new QLabel("\"Map To Internal Tag Only\"", errors));
    ev->addWidget(new QLabel("Do not assign PLC addresses or Other objects to these tags.", errors));
    for (int plc = 1; plc <= 2; ++plc) {
        auto* box = new QGroupBox(plc == 1 ? "PLC 1" : "PLC 2", errors);
        auto* grid = new QGridLayout(box);
        for (int row = 0; row < 2; ++row) {
            auto* text = new QLabel(row == 0 ? "Error Code Value (word)" : "PLC Error  (Discrete)",
                                    box);
            auto* combo = new QComboBox(box);
            combo->setObjectName(plc == 1 ? (row == 0 ? "1463" : "1464")
                                          : (row == 0 ? "1470" : "1471"));
            PrepareTagNameCombo(combo);
            grid->addWidget(text, row, 0);
            grid->addWidget(combo, row, 1);
            m_combos.push_back(combo);
        }
        ev->addWidget(box);
    }
    errors->hide();
    layout->addWidget(errors);
    layout->addStretch(1);
}

void MarqueeToPlcAttributesPage::OnInitDialog() {
    const ProjectAttributes& a = Working();
    if (IsNewModelDevice()) {
        m_combos[1]->hide();
        m_lowBatteryLabel->hide();
    }
    const uint16_t tags[] = {a.m_wWatchDogTag,      a.m_wLowBatteryTag,    a.m_wPlc1ErrorCodeTag,
                             a.m_wPlc1ErrorFlagsTag, a.m_wPlc2ErrorCodeTag, a.m_wPlc2ErrorFlagsTag};
    for (int i = 0; i < 6; ++i)
        m_index[i] = tags[i];
    static constexpr uint32_t kTypes[] = {71, 70, 31, 30, 31, 30};
    static constexpr unsigned kLabels[] = {IDS_WATCHDOG_TAG,        IDS_LOW_BATTERY_TAG,
                                           IDS_PLC1_ERROR_CODE_TAG, IDS_ERROR_FLAGS_TAG,
                                           IDS_PLC2_ERROR_CODE_TAG, IDS_ERROR_FLAGS_TAG};
    InitTagControl(m_combos, m_index, kTypes, kLabels);
    m_bInitialized = true;
}

bool MarqueeToPlcAttributesPage::OnOK() {
    if (!m_bInitialized)
        return true;
    ProjectAttributes& a = Working();
    uint16_t* fields[] = {&a.m_wWatchDogTag,      &a.m_wLowBatteryTag,    &a.m_wPlc1ErrorCodeTag,
                          &a.m_wPlc1ErrorFlagsTag, &a.m_wPlc2ErrorCodeTag, &a.m_wPlc2ErrorFlagsTag};
    for (int i = 0; i < 6; ++i)
        *fields[i] =
            static_cast<uint16_t>(m_sheet->Tags().GetTagIndexFromCombo(ComboText(m_combos[i])));
    return true;
}

// ---- PLC to Marquee ----

PlcToMarqueeAttributesPage::PlcToMarqueeAttributesPage(ProjectAttributesSheet* sheet)
    : AttributeTagPage(sheet, "127", kHelpPlcToMarqueeAttributes.topic,
                        kHelpPlcToMarqueeAttributes.section) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Static(this, "Item"), 0, 0);
    grid->addWidget(Static(this, "Tag Name"), 0, 1);
    m_combos.push_back(AddTagRow(grid, 1, "Increase Clock by 1 hour (Discrete)", "1331"));
    m_combos.push_back(AddTagRow(grid, 2, "Decrease Clock by 1 hour (Discrete)", "1332"));
    QLabel* clearText = nullptr;
    m_combos.push_back(AddTagRow(grid, 3, "Clear Alarm History (Discrete)", "1333", &clearText));
    clearText->hide();
    m_combos[2]->hide();
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void PlcToMarqueeAttributesPage::OnInitDialog() {
    const ProjectAttributes& a = Working();
    m_index[0] = a.m_wIncrementClockTag;
    m_index[1] = a.m_wDecrementClockTag;
    m_index[2] = a.m_wClearAlarmHistoryTag;
    static constexpr uint32_t kTypes[] = {65, 64, 62};
    static constexpr unsigned kLabels[] = {IDS_INCREMENT_CLOCK_TAG, IDS_DECREMENT_CLOCK_TAG,
                                           IDS_CLEAR_ALARM_HISTORY_TAG};
    InitTagControl(m_combos, m_index, kTypes, kLabels);
    m_bInitialized = true;
}

bool PlcToMarqueeAttributesPage::OnOK() {
    if (!m_bInitialized)
        return true;
    ProjectAttributes& a = Working();
    a.m_wIncrementClockTag = static_cast<uint16_t>(m_index[0]);
    a.m_wDecrementClockTag = static_cast<uint16_t>(m_index[1]);
    a.m_wClearAlarmHistoryTag = static_cast<uint16_t>(m_index[2]);
    return true;
}

// ---- Ports ----

unsigned PortAssignmentError(uint8_t computer, uint8_t plc1, uint8_t slave, uint8_t printer) {
    int count[5] = {};
    for (uint8_t port : {computer, plc1, slave, printer})
        if (port < 5)
            ++count[port];
    if (count[1] >= 2)
        return IDS_COM1_ASSIGNED_TWICE;
    if (count[3] >= 2)
        return IDS_COM2_ASSIGNED_TWICE;
    if (count[4] >= 2)
        return IDS_COM3_ASSIGNED_TWICE;
    if (count[2] >= 2)
        return IDS_PLC_PORT_ASSIGNED_TWICE;
    return 0;
}

PortsAttributesPage::PortsAttributesPage(ProjectAttributesSheet* sheet)
    : ProjectAttributesPageBase(sheet, "131", kHelpPortsAttributes.topic,
                                 kHelpPortsAttributes.section) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const QStringList names = {"NOT USED", "COM1 port", "PLC port", "COM2 port", "COM3 port"};
    static constexpr std::pair<const char*, const char*> kRows[] = {
        {"Computer interface ", "1945"}, {"PLC1 Driver", "1030"}, {"PLC 2 Driver", "1031"},
        {"Printer ", "1032"},            {"Slave", "1033"}};
    for (int i = 0; i < 5; ++i) {
        m_ports[i] = ListCombo(this, kRows[i].second, names);
        auto* label = new QLabel(QString::fromLatin1(kRows[i].first), this);
        label->setBuddy(m_ports[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(m_ports[i], i, 1);
        if (i == 2) {
            label->hide();
            m_ports[i]->hide();
        }
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void PortsAttributesPage::OnInitDialog() {
    const ProjectAttributes& a = Working();
    const uint8_t ports[] = {a.m_byComputerPort, a.m_byPlc1Port, a.m_byPlc2Port,
                             a.m_byPrinterPort, a.m_bySlavePort};
    for (int i = 0; i < 5; ++i)
        m_ports[i]->setCurrentIndex(ports[i] < 5 ? ports[i] : -1);
}

bool PortsAttributesPage::OnApply() {
    uint8_t chosen[5];
    const ProjectAttributes& a = Working();
    const uint8_t stored[] = {a.m_byComputerPort, a.m_byPlc1Port, a.m_byPlc2Port,
                              a.m_byPrinterPort, a.m_bySlavePort};
    for (int i = 0; i < 5; ++i)
        chosen[i] = m_ports[i]->currentIndex() >= 0
                        ? static_cast<uint8_t>(m_ports[i]->currentIndex())
                        : stored[i];
    if (const unsigned error = PortAssignmentError(chosen[0], chosen[1], chosen[4], chosen[3])) {
        LumicadeApp::ErrorMessageBox(error, MB_ICONINFORMATION);
        return false;
    }
    ProjectAttributes& w = Working();
    w.m_byComputerPort = chosen[0];
    w.m_byPlc1Port = chosen[1];
    w.m_byPlc2Port = chosen[2];
    w.m_byPrinterPort = chosen[3];
    w.m_bySlavePort = chosen[4];
    return true;
}

// ---- Status Messages ----

StatusMessagesAttributesPage::StatusMessagesAttributesPage(ProjectAttributesSheet* sheet)
    : ProjectAttributesPageBase(sheet, "147", kHelpStatusMessagesAttributes) {
    auto* layout = new QVBoxLayout(this);
    m_box = new QGroupBox(this);
    m_box->setObjectName("1090");
    auto* bv = new QVBoxLayout(m_box);
    m_marquee = new QComboBox(m_box);
    m_marquee->setObjectName("1077");
    bv->addWidget(m_marquee);
    m_groupUnit = new QWidget(m_box);
    auto* grid = new QGridLayout(m_groupUnit);
    grid->setContentsMargins(0, 0, 0, 0);
    m_group = new UpDownEdit(m_groupUnit, "1009", "1010", 0, 15, 2, false);
    m_unit = new UpDownEdit(m_groupUnit, "1075", "1076", 0, 4095, 4, false);
    AddLabelledRow(grid, 0, "Group Number", m_group);
    AddLabelledRow(grid, 1, "Unit Number", m_unit);
    grid->setColumnStretch(1, 1);
    bv->addWidget(m_groupUnit);
    layout->addWidget(m_box);

    auto* frame = new QGroupBox(this);
    auto* fg = new QGridLayout(frame);
    m_frameInfo = new QCheckBox("Include Marquee Frame Information", frame);
    m_frameInfo->setObjectName("1012");
    fg->addWidget(m_frameInfo, 0, 0, 1, 2);
    const QStringList sticks = {"1", "2", "3", "4", "5", "6", "7", "8"};
    m_topStick = ListCombo(frame, "1011", sticks);
    m_bottomStick = ListCombo(frame, "1946", sticks);
    AddLabelledRow(fg, 1, "Top Stick for status messages", m_topStick);
    AddLabelledRow(fg, 2, "Bottom Stick for status messages", m_bottomStick);
    fg->setColumnStretch(2, 1);
    layout->addWidget(frame);
    layout->addStretch(1);
    connect(m_frameInfo, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_bInitialized)
            return;
        Working().m_bIncludeFrameInfo = on ? 1 : 0;
        UpdateSticks();
    });
}

void StatusMessagesAttributesPage::UpdateSticks() {
    const bool on = m_frameInfo->isChecked();
    m_topStick->setEnabled(on);
    m_bottomStick->setEnabled(on);
}

void StatusMessagesAttributesPage::OnInitDialog() {
    const ProjectAttributes& a = Working();
    const bool newModel = IsNewModelDevice();
    m_box->setTitle(newModel ? "Status Messages will be displayed on this Marquee or Marquee Group"
                             : "Error Messages will be displayed on this Group and Unit Number");
    m_marquee->clear();
    for (const MarqueeComGroup& entry : m_sheet->Project().MarqueeGroups())
        m_marquee->addItem(ToQString(entry.name), QVariant::fromValue<uint>(entry.id));
    SelectComboData(m_marquee, a.m_wStatusMarqueeId);
    m_marquee->setVisible(newModel);
    m_groupUnit->setVisible(!newModel);
    m_group->SetPos(a.m_byStatusGroup);
    m_unit->SetPos(a.m_wStatusUnit);
    m_frameInfo->setChecked(a.m_bIncludeFrameInfo == 1);
    const auto stick = [](uint8_t value) { return value >= 1 && value <= 8 ? value - 1 : 0; };
    m_topStick->setCurrentIndex(stick(a.m_byTopStick));
    m_bottomStick->setCurrentIndex(stick(a.m_byBottomStick));
    UpdateSticks();
    m_bInitialized = true;
}

bool StatusMessagesAttributesPage::OnOK() {
    if (!m_bInitialized)
        return true;
    ProjectAttributes& a = Working();
    a.m_byStatusGroup = static_cast<uint8_t>(m_group->Pos());
    a.m_wStatusUnit = static_cast<uint16_t>(m_unit->Pos());
    a.m_byTopStick = static_cast<uint8_t>(m_topStick->currentIndex() + 1);
    a.m_byBottomStick = static_cast<uint8_t>(m_bottomStick->currentIndex() + 1);
    a.m_wStatusMarqueeId = static_cast<uint16_t>(ComboData(m_marquee, 65535));
    return true;
}

// ---- The sheet ----

ProjectAttributesSheet::ProjectAttributesSheet(OpenProject& project, QWidget* parent)
    : QDialog(parent), m_project(project),
      m_tagUtilities{TagDatabase(project.Tags()), TagDatabase(project.Tags())} {
    setObjectName("projectAttributesSheet");
    setWindowTitle("Project Attributes");
    m_tagUtilities[1].LoadWorkingCopy();
    m_attributes[0] = m_project.Attributes();

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tabs");
    // Every page's tab stays in sight: the sheet is as wide as its tabs.
    m_tabs->setUsesScrollButtons(false);
    layout->addWidget(m_tabs);
    const bool newModel = IsNewModelDevice();
    AddPage(new GeneralAttributesPage(this), "General");
    if (!newModel)
        AddPage(new PrinterAttributesPage(this), "Printer");
    AddPage(new ClockAttributesPage(this), "Clock");
    AddPage(new MarqueeToPlcAttributesPage(this), "Marquee to PLC");
    if (!newModel) {
        AddPage(new PlcToMarqueeAttributesPage(this), "PLC to Marquee");
        AddPage(new PortsAttributesPage(this), "Ports");
    }
    AddPage(new StatusMessagesAttributesPage(this), "Status Messages");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName("1");
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName("2");
    // A click on Cancel leaves the focus where it is, so that leaving the sheet never starts
    // the check of a typed tag name.
    m_cancel->setFocusPolicy(Qt::TabFocus);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName("57670");
    help->setFocusPolicy(Qt::TabFocus);
    connect(ok, &QPushButton::clicked, this, &ProjectAttributesSheet::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectAttributesSheet::reject);
    connect(help, &QPushButton::clicked, this, &ProjectAttributesSheet::ShowPageHelp);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, help](int index) {
        OnCurrentChanged(index);
        help->setEnabled(index >= 0 && m_pages[index]->HelpId() != 0);
    });
    layout->addWidget(buttons);

    // Room for the tallest page (Clock) with its wrapped texts.
    resize(660, 640);
    m_nCurrent = 0;
    m_pages[0]->EnsureInitialized();
    m_pages[0]->OnSetActive();
    help->setEnabled(m_pages[0]->HelpId() != 0);
}

ProjectAttributesSheet::~ProjectAttributesSheet() {
    // The pages' tag controls must not act while their combos go away.
    EnableTagValidation(false);
}

void ProjectAttributesSheet::AddPage(ProjectAttributesPageBase* page, const char* caption) {
    m_pages.push_back(page);
    m_tabs->addTab(page, QString::fromLatin1(caption));
}

void ProjectAttributesSheet::OnCurrentChanged(int index) {
    if (m_bSwitching || index < 0) {
        m_nCurrent = index;
        return;
    }
    if (m_nCurrent >= 0 && m_nCurrent != index && !m_pages[m_nCurrent]->OnKillActive()) {
        m_bSwitching = true;
        m_tabs->setCurrentIndex(m_nCurrent);
        m_bSwitching = false;
        return;
    }
    m_nCurrent = index;
    m_pages[index]->EnsureInitialized();
    m_pages[index]->OnSetActive();
}

void ProjectAttributesSheet::EnableTagValidation(bool enable) {
    for (ProjectAttributesPageBase* page : m_pages)
        page->EnableTagValidation(enable);
}

void ProjectAttributesSheet::accept() {
    if (m_nCurrent >= 0 && !m_pages[m_nCurrent]->OnKillActive())
        return;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i]->WasShown())
            continue;
        if (!m_pages[i]->OnOK()) {
            m_bSwitching = true;
            m_tabs->setCurrentIndex(static_cast<int>(i));
            m_bSwitching = false;
            return;
        }
    }
    EnableTagValidation(false);
    QDialog::accept();
}

void ProjectAttributesSheet::reject() {
    EnableTagValidation(false);
    QDialog::reject();
}

void ProjectAttributesSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        EnableTagValidation(isActiveWindow());
    QDialog::changeEvent(event);
}

void ProjectAttributesSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (auto* page = dynamic_cast<ProjectAttributesPageBase*>(m_tabs->currentWidget());
            page && page->HelpId()) {
            ShowPageHelp();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ProjectAttributesSheet::ShowPageHelp() {
    if (auto* page = dynamic_cast<ProjectAttributesPageBase*>(m_tabs->currentWidget());
        page && page->HelpId())
        ShowContextHelp(this, page->HelpId(), page->HelpSectionName());
}

int ProjectAttributesSheet::EditAttributes() {
    const int result = exec();
    if (result == QDialog::Accepted) {
        m_project.Changes().SetAttributesModified();
        m_tagUtilities[1].CommitWorkingCopy();
        m_project.Attributes() = m_attributes[0];
    }
    return result;
}

void RunProjectAttributesCommand(OpenProject& project, LinkSettings& link, QWidget* parent) {
    int result;
    {
        ProjectAttributesSheet sheet(project, parent);
        result = sheet.EditAttributes();
    }
    if (result != QDialog::Accepted || theApp.ProjectMode() != PROJECT_MODE_ONLINE)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = theApp.SaveAttributes(false);
    QApplication::restoreOverrideCursor();
    if (!saved)
        return;
    CommProgDlg dlg(link, COMM_OP_WRITE_PROJECT_ATTRIBUTES, parent);
    dlg.exec();
}
