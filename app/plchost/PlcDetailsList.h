#pragma once

#include "ModelResult.h"
#include "PlcPluginApi.h"
#include "PluginLibrary.h"
#include "Tag.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// PLC families by (manufacturer code, model code).
bool IsOptionCardPlcFamily(uint8_t mfg, uint8_t model);       // through the Ethernet option card
bool IsControlLogixPlcFamily(uint8_t mfg, uint8_t model); // register-map plug-ins
bool IsEthernetPlcFamily(uint8_t mfg, uint8_t model);     // ValidatePlc takes the .atr path
bool IsCorbitSerialPlcFamily(uint8_t mfg, uint8_t model); // the maker's PLC over serial
bool IsCorbitTcpPlcFamily(uint8_t mfg, uint8_t model);    // the maker's PLC over TCP/IP
bool IsThinkNDoPlcFamily(uint8_t mfg, uint8_t model);     // tags from a Think-n-Do map file

// What a change of the selected PLCs asks and tells the user, through the window that makes
// the change (the PLC host shows nothing itself).
class IPlcChangeWindow {
public:
    virtual ~IPlcChangeWindow() = default;
    // Shows `message` (a notice, or a question such as whether the tags may move) and returns
    // the button that closed it.
    virtual int ShowMessage(const ModelMessage& message) = 0;
};

// One selected PLC: its index, the plug-in's description and the loaded plug-in, which the
// node owns and frees.
class ProjectChanges;
class PlcDetails {
public:
    PlcDetails(int plcIndex, const PLC_DETAILS& details, HMODULE module);
    ~PlcDetails();
    PlcDetails(const PlcDetails&) = delete;
    PlcDetails& operator=(const PlcDetails&) = delete;

    PLC_DETAILS GetDetails() const { return m_details; }
    std::string GetPlcName() const;
    int GetPlcIndex() const { return m_plcIndex; }
    HMODULE GetModule() const { return m_module; }
    uint8_t GetMfgCode() const { return m_details.mfgCode; }
    uint8_t GetModelCode() const { return m_details.modelCode; }

    bool IsOptionCardPlcFamily() const;
    bool IsControlLogixPlcFamily() const;
    bool IsEthernetPlcFamily() const;
    bool IsThinkNDoPlc() const;

private:
    int m_plcIndex;
    PLC_DETAILS m_details;
    HMODULE m_module;
};

// The selected PLCs of a project: PLC 1 at the head, PLC 2 at the tail. Every use of a
// plug-in goes through it.
class PlcDetailsList {
public:
    PlcDetailsList() = default;
    ~PlcDetailsList();
    PlcDetailsList(const PlcDetailsList&) = delete;
    PlcDetailsList& operator=(const PlcDetailsList&) = delete;

    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    bool IsValidPlcIndex(int plcIndex) const;
    PlcDetails* GetPlc(int plcIndex) const;
    // Takes ownership: PLC 1 goes to the head, any other to the tail.
    void AddPlc(PlcDetails* node);
    bool RemovePlc(int plcIndex);
    void RemoveAllPlcs();

    static ModelResult LoadPlugin(uint8_t mfg, uint8_t model, const std::string& plcName, bool byCodes,
                           HMODULE* module, PLC_DETAILS* details);
    static ModelResult LoadPlcByName(const std::string& plcName, HMODULE* module, PLC_DETAILS* details);
    static ModelResult LoadPlcByCodes(uint8_t mfg, uint8_t model, HMODULE* module,
                               PLC_DETAILS* details);
    ModelResult LoadPlcs(uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2);
    // Loads the PLCs named by the head of the project's tag database file.
    ModelResult LoadFromProject(const std::string& projectPath);

    unsigned GetAddressSize(int plcIndex) const;
    void GetPlcName(std::string& out, int plcIndex) const;
    bool IsThinkNDoPlc(int plcIndex) const;
    bool IsOptionCardPlc(int plcIndex) const;
    bool IsControlLogixPlc(int plcIndex) const;
    bool IsEthernetPlc(int plcIndex) const;
    bool HasThinkNDoPlc() const;
    bool HasOptionCardPlc() const;
    HMODULE GetControlLogixModule() const;
    bool IsPlcSelectionChanged(const std::string& name1, const std::string& name2) const;
    // Makes this set's nodes those of `from` (which is left empty), freeing the plug-ins this
    // set held before.
    void TakePlcs(PlcDetailsList& from);

    // ---- PLC change (PlcChange.cpp) ----
    // Before a change is accepted: asks through `window`, for each PLC whose plug-in differs
    // from the previous one, whether its tags may move (P01/P02). True when every change was
    // accepted.
    bool CheckPlcChanges(const std::string& name1, const std::string& name2,
                         IPlcChangeWindow& window);
    bool CheckPlcChange(const std::string& previousName, int plcIndex, IPlcChangeWindow& window);
    // After the change: checks every PLC tag of `tags` (the project's) again with this set's
    // plug-in of its PLC, makes the refused ones (and those of a PLC no longer selected)
    // internal, saves the project's tag file and shows the log, and marks the tags changed in
    // `changes` when a tag changed; what it has to tell goes to `window` in its order. False
    // only when an option-card PLC's settings cannot be opened.
    bool ConvertTagAddresses(const std::string& projectPath, const std::string& previousPlc1Name,
                             const std::string& previousPlc2Name, bool showLog,
                             TagPtrList& tags, ProjectChanges& changes,
                             IPlcChangeWindow& window);

    // Attributes file and working copy of a PLC ("" for an invalid index); an empty project
    // path means the open project.
    void GetAttrFilePath(std::string& out, int plcIndex, const std::string& projectPath) const;
    void GetTempAttrFilePath(std::string& out, int plcIndex,
                             const std::string& projectPath) const;
    // These tell nothing themselves: a failure carries its messages for the caller's window.
    ModelResult PrepareAttrFiles(const std::string& projectPath, int plcIndex);
    ModelResult PrepareAllAttrFiles(const std::string& projectPath);
    void SwapAttrFilesWithTemp(const std::string& projectPath);
    ModelResult EnsureAttrFileMatches(int plcIndex, const std::string& projectPath);
    ModelResult InitializeAttributes(const std::string& projectPath);
    ModelResult LaunchPlcConfiguration(const std::string& attrFilePath, int plcIndex);

private:
    // PLC n by position: the head for 1, the tail for any other index.
    PlcDetails* NodeByPosition(int plcIndex) const;

    std::vector<std::unique_ptr<PlcDetails>> m_nodes;
};

// The selected-PLC set of the open project (owned by the application object).
PlcDetailsList* GetAppPlcSet();
void SetAppPlcSet(PlcDetailsList* plcs);

// The one rule by which two plug-in names name the same PLC: equal without regard to case.
bool IsSamePlcName(const std::string& a, const std::string& b);

// Shows a conversion log modally (the log viewer, installed by the program's dialogs); the
// call returns when the user has closed it. Without one the log is not shown.
using TagLogViewer = std::function<void(const std::string& log)>;
void SetTagLogViewer(TagLogViewer viewer);

ModelResult CallCreateAtrFileWithDefaultAttributes(const std::string& path, HMODULE module);
// Whole-file copy of an attributes file; a failed copy carries its messages.
ModelResult CopyAttrFile(const std::string& from, const std::string& to);
void DeleteTempAttrFiles(const std::string& projectPath);
// Completes or undoes an exchange of attributes files that was interrupted, so that both
// files of each PLC exist under their own names again.
void RecoverAttrFileSwap(const std::string& projectPath);
