#include "Panel.h"

#include "PlcFamilies.h"

#include <cctype>

namespace {

unsigned MarqueeGroup(uint8_t marqueeType)
{
    switch (marqueeType) {
    case 14:
    case 15:
        return kOlderMarquees;
    case 208:
    case 209:
    case 210:
        return kNewerMarquees;
    default:
        return 0;
    }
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

Panel::Panel(int mode) : m_nMode(mode) {}

Panel::~Panel() = default;

bool Panel::CheckforDllSupport(uint8_t mfg, uint8_t model, uint8_t marqueeType,
                                int plcIndex) const
{
    if (plcIndex != 1 && plcIndex != 2)
        return false;
    const PlcFamily* row = FindPlcFamily(mfg, model);
    return row && (row->marquees & MarqueeGroup(marqueeType)) != 0;
}

int Panel::CompareRevisions(uint8_t revisionA, uint8_t subA, uint8_t revisionB,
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

bool Panel::IsOptionCardDriverPLC(uint8_t mfg, uint8_t model) const
{
    return PlcFamilyHas(mfg, model, kOptionCardFamily);
}

void Panel::GetOptionBoardName(uint8_t id, uint8_t /*hardwareRevision*/,
                                std::string& name) const
{
    if (id == 0)
        name = "None";
    else if (const char* known = OptionBoardName(id))
        name = known;
    else
        name = "Unknown";
}

bool Panel::IsValidOptionBoardID(uint8_t id) const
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

PanelMarquee::PanelMarquee() = default;

PanelMarquee::~PanelMarquee() = default;

bool PanelMarquee::GetPanelDetails(const std::string& model, const std::string& panelName,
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
