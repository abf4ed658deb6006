#include "Panel.h"

#include <cctype>

namespace {

// Marquee type groups a PLC family row can name.
enum : unsigned {
    kOlderModels = 1u << 0,  // 14 and 15: serial PLC ports and the Ethernet option card
    kNewerModels = 1u << 1,  // 208, 209 and 210: serial PLC ports and built-in Ethernet
    kAllModels = kOlderModels | kNewerModels,
};

// One PLC family (manufacturer and model code) and the marquee types that work with it.
struct PlcFamilySupport {
    uint8_t mfg;
    uint8_t model;
    unsigned marquees;
    bool optionCard;  // reached through the Ethernet option card
};

// Every PLC family the marquees know. Ethernet families need a marquee with built-in
// Ethernet; serial families run on every marquee; the option-card families only on the older
// models, which carry the option card.
const PlcFamilySupport kPlcFamilies[] = {
    // Ethernet PLC drivers
    {41, 1, kNewerModels, false},   // Alder: universal Ethernet gateway
    {20, 7, kNewerModels, false},   // Birch: EtherNet/IP
    {20, 8, kNewerModels, false},   // Dogwood: Modbus TCP
    {31, 9, kNewerModels, false},   // Aspen: Productivity Ethernet
    {20, 10, kNewerModels, false},  // Cypress: SRTP
    {20, 18, kNewerModels, false},  // Hazel: redundant SRTP
    {20, 11, kNewerModels, false},  // Holly: the maker's PLC over TCP/IP
    {20, 14, kNewerModels, false},  //   same family, second model code
    {5, 5, kNewerModels, false},    // Juniper: ISO 8073
    {20, 9, kNewerModels, false},   // Larch: DirectLogic UDP
    // Serial PLC drivers
    {1, 13, kAllModels, false},     // Cedar: Micro800 CIP serial
    {31, 8, kAllModels, false},     // Ginkgo: Productivity serial
    {1, 3, kAllModels, false},      // Maple: Remote I/O
    {1, 1, kAllModels, false},      // Oak: SLC 500 / MicroLogix AIC
    {5, 3, kAllModels, false},      // Pine: S7-200 PPI
    {43, 2, kAllModels, false},     // Quince: Memobus
    {32, 2, kAllModels, false},     // Rowan: CV5000
    {48, 1, kAllModels, false},     // Spruce: EZStepper
    {31, 7, kAllModels, false},     // Teak: Do-More serial
    {44, 1, kAllModels, false},     // Willow: Baldor host comms
    {20, 6, kAllModels, false},     // Yew: the maker's PLC over serial
    {20, 12, kAllModels, false},    //   same family, second model code
    // Ethernet option card families
    {33, 1, kOlderModels, true},
    {33, 2, kOlderModels, true},
    {34, 2, kOlderModels, true},
};

unsigned MarqueeGroup(uint8_t marqueeType)
{
    switch (marqueeType) {
    case 14:
    case 15:
        return kOlderModels;
    case 208:
    case 209:
    case 210:
        return kNewerModels;
    default:
        return 0;
    }
}

const PlcFamilySupport* FindFamily(uint8_t mfg, uint8_t model)
{
    for (const auto& row : kPlcFamilies)
        if (row.mfg == mfg && row.model == model)
            return &row;
    return nullptr;
}

int RevisionRank(uint8_t revision)
{
    return std::isalpha(revision) ? std::toupper(revision) : revision;
}

// Option boards a marquee reports in its information block.
struct OptionBoard {
    uint8_t id;
    const char* name;
};

const OptionBoard kOptionBoards[] = {
    {1, "Ethernet Option Card"},
    {2, "Modem Option Card"},
    {3, "Serial Option Card"},
};

const char* OptionBoardName(uint8_t id)
{
    for (const auto& board : kOptionBoards)
        if (board.id == id)
            return board.name;
    return nullptr;
}

} // namespace

CPanel::CPanel(int mode) : m_nMode(mode) {}

CPanel::~CPanel() = default;

bool CPanel::CheckforDllSupport(uint8_t mfg, uint8_t model, uint8_t marqueeType,
                                int plcIndex) const
{
    if (plcIndex != 1 && plcIndex != 2)
        return false;
    const PlcFamilySupport* row = FindFamily(mfg, model);
    return row && (row->marquees & MarqueeGroup(marqueeType)) != 0;
}

int CPanel::CompareRevisions(uint8_t revisionA, uint8_t subA, uint8_t revisionB,
                             uint8_t subB) const
{
    int a = RevisionRank(revisionA);
    int b = RevisionRank(revisionB);
    if (a != b)
        return a < b ? -1 : 1;
    if (subA != subB)
        return subA < subB ? -1 : 1;
    return 0;
}

bool CPanel::IsOptionCardDriverPLC(uint8_t mfg, uint8_t model) const
{
    const PlcFamilySupport* row = FindFamily(mfg, model);
    return row && row->optionCard;
}

void CPanel::GetOptionBoardName(uint8_t id, uint8_t /*hardwareRevision*/,
                                std::string& name) const
{
    if (id == 0)
        name = "None";
    else if (const char* known = OptionBoardName(id))
        name = known;
    else
        name = "Unknown";
}

bool CPanel::IsValidOptionBoardID(uint8_t id) const
{
    return OptionBoardName(id) != nullptr;
}

void InitPanelDetails(PANELDETAILSMARQUEE& details)
{
    details = PANELDETAILSMARQUEE{};
}

namespace {

// Panels the library knows, by marquee model and panel name.
struct PanelRow {
    const char* model;
    const char* panel;
    uint16_t rows;
    uint16_t columns;
    const char* description;
};

const PanelRow kPanels[] = {
    {"GRD2700", "Generic GRD (Tricolor) Slave", 4, 20, "4 lines of 20 characters, tricolor"},
};

} // namespace

CPanelMarquee::CPanelMarquee() = default;

CPanelMarquee::~CPanelMarquee() = default;

bool CPanelMarquee::GetPanelDetails(const std::string& model, const std::string& panelName,
                                    PANELDETAILSMARQUEE& out) const
{
    for (const auto& row : kPanels) {
        if (model == row.model && panelName == row.panel) {
            out.rows = row.rows;
            out.columns = row.columns;
            out.modelName = row.model;
            out.panelName = row.panel;
            out.description = row.description;
            return true;
        }
    }
    return false;
}
