#pragma once

#include "ModelResult.h"
#include "PluginLibrary.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PLC_DETAILS;
class PlcDetailsList;

// Marquee hardware families that have their own marquee-side PLC driver files.
enum MARQUEE_DRIVER_FAMILY : int {
    MARQUEE_DRIVER_FAMILY_5206 = 0,  // PLC_Drivers/5206/<name>.plc
    MARQUEE_DRIVER_FAMILY_5328 = 1,  // PLC_Drivers/5328/<name>.plc_1
    MARQUEE_DRIVER_FAMILY_386L = 2,  // PLC_Drivers/386L/<name>.plc_ly
    MARQUEE_DRIVER_FAMILY_COUNT = 3,
};

// One plug-in found by the scan of the plug-in folder.
struct PLC_DLL_LIST {
    uint8_t mfgCode = 0;
    uint8_t modelCode = 0;
    // [0] the manufacturer as the plug-in names it; [1] a second name it is also listed under.
    std::string manufacturerNames[2];
    std::string modelText;  // Plc_Name without the manufacturer; ends in the revision letter
    std::string plcName;    // Plc_Name: the key by which projects name a plug-in
    std::string dllPath;
    std::string driverName;  // the plug-in's name of its marquee-side driver files
    uint8_t driverRevision[MARQUEE_DRIVER_FAMILY_COUNT] = {};  // 0 = no revision found
    // Newest marquee-side driver file per family (during the scan [0] holds the driver name).
    std::string driverFile[MARQUEE_DRIVER_FAMILY_COUNT];
    uint8_t usable[2] = {};  // may be chosen as PLC 1 / as PLC 2 on the current marquee type
};

// One item of a PLC picker combo box: its text and the registry index it stands for (-1 for
// the manufacturer items).
struct PlcComboItem {
    std::string text;
    int data = -1;
};

// The content of one picker combo box, as data: the items in list order and the selection.
struct PlcComboData {
    std::vector<PlcComboItem> items;
    int selected = -1;
    bool sorted = false;  // the manufacturer combo keeps its items in alphabetical order

    std::string SelectedText() const;
    int SelectedData() const;
    // Adds an item at its place (sorted combos) or at the end; returns its position.
    int Add(const std::string& text, int data = -1);
    // First item that begins with `prefix`, without regard to case; -1 when none.
    int FindPrefix(const std::string& prefix) const;
    int FindData(int data) const;
    void Clear();
};

// The registry of the PLC driver plug-ins of the plug-in folder, filled once by a scan thread
// at start-up. Every operation first waits for that scan (see Scan).
class PluginRegistry {
public:
    PluginRegistry();
    ~PluginRegistry();
    PluginRegistry(const PluginRegistry&) = delete;
    PluginRegistry& operator=(const PluginRegistry&) = delete;

    // Starts the scan of the plug-in folder on a thread of its own (once).
    void StartScanThread();
    // The guard: waits for the scan thread, then scans here when nothing was found yet.
    void Scan();
    // What the scans had to tell (plug-ins that could not be unloaded), once: the window that
    // reads the registry shows it.
    ModelResult TakeMessages();

    const PLC_DLL_LIST* FindByName(const std::string& plcName);
    const PLC_DLL_LIST* FindByCodes(uint8_t mfg, uint8_t model);
    void GetPlcName(std::string& out, int index);
    // The entries after the guard (for the About sheet's file list).
    const std::vector<PLC_DLL_LIST>& GetEntries();

    // Loads a plug-in for use, by codes or by name; on success the caller owns *outModule. The
    // result holds what the scans had to tell first, then why no plug-in was found.
    ModelResult LoadPlugin(uint8_t mfg, uint8_t model, const std::string& plcName, bool byCodes,
                    HMODULE* outModule, PLC_DETAILS* outDetails);

    // The newest marquee-side driver file of selected PLC plcIndex for the marquee family in
    // use; "" when there is none. The second form takes the selected-PLC set explicitly.
    void GetMarqueeDriverFile(std::string& out, int plcIndex);
    void GetMarqueeDriverFile(std::string& out, int plcIndex, const PlcDetailsList* plcs);

    // Family of marquee-side driver files of the current marquee type.
    static int GetMarqueeFamilyIndex(int unused = 0);
    // The folders the current marquee type's driver files are looked for in, the first one
    // first (a newer marquee's own family, then the older one it falls back to).
    static std::vector<std::string> MarqueeDriverFolders();
    // Newest driver file of a driver for one family and its revision (0 = none).
    static std::string FindMarqueeDriverFile(int family, const std::string& driverName,
                                             uint8_t* outRevision);
    // A driver file's path inside the driver folder: the family's folder, the driver name, the
    // bracketed `tag` when there is one (a further file of that driver), the extension.
    static std::string DriverFilePath(int family, const std::string& driverName,
                                      const std::string& tag = {});

    void UpdateUsableFlags();

    // The PLC pickers: fill and set the manufacturer and model combos of PLC plcIndex.
    void FillManufacturerCombo(PlcComboData* combo, int plcIndex);
    void FillModelCombo(PlcComboData* manufacturers, PlcComboData* models, int plcIndex);
    int SelectByName(PlcComboData* manufacturers, PlcComboData* models,
                     const std::string& plcName, int plcIndex);

    // Sort orders: driver file candidates (newest first, no revision last) and model items.
    static bool CompareDriverRevisions(uint8_t revisionA, uint8_t revisionB);
    bool CompareModelEntries(int indexA, int indexB) const;

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: forgets every entry and the scan thread (no scan may be running).
    void ResetForTests();
#endif

private:
    void WaitForScanThread();
    void ScanFolder();
    void RemoveOlderRevisions();
    void SetNamesAndDriverFiles();

    std::vector<PLC_DLL_LIST> m_entries;
    uint8_t m_cachedMarqueeType = 0;

    std::thread m_scanThread;
    std::thread::id m_scanThreadId;
    bool m_scanStarted = false;
    std::mutex m_doneMutex;
    std::condition_variable m_doneCondition;
    bool m_scanDone = false;
    std::mutex m_scanMutex;  // one folder scan at a time
    std::vector<std::string> m_pendingUnloadFailures;  // titles, told by TakeMessages
};

extern PluginRegistry g_PluginRegistry;

// The fixed list of library names in the plug-in folder that are never loaded.
bool IsNonPluginLibrary(const std::string& fileName);
