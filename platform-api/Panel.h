#pragma once

#include <cstdint>
#include <string>

// The marquee models' knowledge that the editor asks of the Panel library: which PLC families
// a marquee type works with, option boards, revision order and panel dimensions.
class Panel {
public:
    explicit Panel(int mode);
    ~Panel();

    // True when a marquee of `marqueeType` can work with the PLC family (mfg, model) as PLC
    // `plcIndex` (1 or 2).
    bool CheckforDllSupport(uint8_t mfg, uint8_t model, uint8_t marqueeType, int plcIndex) const;

    // Order of two revisions: negative when A is older than B, 0 when equal, positive when A
    // is newer. Revision letters compare without regard to case; other bytes by value.
    int CompareRevisions(uint8_t revisionA, uint8_t subA, uint8_t revisionB, uint8_t subB) const;

    // True when the PLC family is served through the Ethernet option card.
    bool IsOptionCardDriverPLC(uint8_t mfg, uint8_t model) const;

    // Display name of an option board id (hardware revision character beside it).
    void GetOptionBoardName(uint8_t id, uint8_t hardwareRevision, std::string& name) const;
    // True when the id names a fitted option board.
    bool IsValidOptionBoardID(uint8_t id) const;

private:
    int m_nMode;
};

// Panel facts of one marquee panel, as the message preview draws with them.
struct PANELDETAILSMARQUEE {
    uint32_t panelId = 0;
    uint16_t panelType = 0;
    uint16_t rows = 8;       // character rows
    uint16_t columns = 80;   // character columns
    uint8_t colorMode = 0;
    uint8_t paintFlag = 1;
    uint8_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint16_t reserved3 = 0;
    uint16_t reserved4 = 0;
    std::string modelName;
    std::string panelName;
    std::string description;
};

// Resets a panel record to its initial values.
void InitPanelDetails(PANELDETAILSMARQUEE& details);

// Dimensions of the marquee panels the library knows.
class PanelMarquee {
public:
    PanelMarquee();
    ~PanelMarquee();

    // Fills `out` for the panel `panelName` of the marquee model `model`; false (record
    // unchanged) when the library does not know that panel.
    bool GetPanelDetails(const std::string& model, const std::string& panelName,
                         PANELDETAILSMARQUEE& out) const;
};
