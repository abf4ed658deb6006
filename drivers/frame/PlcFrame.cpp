#include "PlcFrame.h"

#include "FileUtil.h"
#include "MessageBox.h"
#include "ResourceModule.h"
#include "Toolbox.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

uint8_t g_bShowMessages = 1;
uint8_t g_bPipPanel = 0;

namespace {

// Resource state of this plug-in.
void* g_resourceModule = nullptr;   // own module or the separate resource library
bool g_resourceLoaded = false;
bool g_resourceIsLibrary = false;   // loaded with mode 1: released on unload
void* g_savedResourceModule = nullptr;
bool g_haveSavedModule = false;
int g_scopeDepth = 0;
// Calls of the plug-in that entered its resource scope (the outermost entries), counted.
unsigned long g_scopedCalls = 0;

int g_applicationType = 0;

std::string& HelpFileState()
{
    static std::string helpFile = g_PlcIdentity.helpFile ? g_PlcIdentity.helpFile : "";
    return helpFile;
}

// The map-string file lives as long as the library; its destructor runs at unload.
struct MapStringFile {
    std::string name;
    ~MapStringFile()
    {
        if (!name.empty())
            ::unlink(name.c_str());
    }
};

MapStringFile& MapFile()
{
    static MapStringFile file;
    return file;
}

// Path of the module this frame is linked into.
std::string OwnModulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&g_bShowMessages), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

std::string OwnModuleFolder()
{
    const std::string path = OwnModulePath();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void CopyText(char* out, const char* text)
{
    std::snprintf(out, PLC_DETAILS_TEXT_SIZE, "%s", text ? text : "");
}

} // namespace

// ---- Identity -------------------------------------------------------------------------------

const char* FramePlcName()
{
    static const std::string name = std::string(g_PlcIdentity.manufacturer) + " " +
                                    g_PlcIdentity.model + " " + g_PlcIdentity.nameSuffix +
                                    g_PlcIdentity.revisionPrefix + g_PlcIdentity.revisionLetter;
    return name.c_str();
}

void FrameFillDetails(PLC_DETAILS* out)
{
    if (out == nullptr)
        return;
    const PLC_IDENTITY& id = g_PlcIdentity;
    CopyText(out->plcName, FramePlcName());
    CopyText(out->driverName, id.driverName);
    out->mfgCode = id.mfgCode;
    out->modelCode = id.modelCode;
    out->protocolCode = id.protocolCode;
    CopyText(out->manufacturer, id.manufacturer);
    CopyText(out->model, id.model);
    CopyText(out->nameSuffix, id.nameSuffix);
    CopyText(out->helpFile, FrameHelpFile().c_str());
    out->helpContextId = id.helpContextId;
    out->helpContextId2 = id.helpContextId2;
    out->addressSize = id.addressSize;
    if (id.detailsFields & DETAILS_RESERVED1)
        out->reserved1 = id.reserved1;
    if (id.detailsFields & DETAILS_RESERVED2)
        out->reserved2 = id.reserved2;
    if (id.detailsFields & DETAILS_DISCRETE_SIZE)
        out->discreteValueSize = id.discreteValueSize;
    if (id.detailsFields & DETAILS_RESERVED3)
        out->reserved3 = id.reserved3;
    if (id.detailsFields & DETAILS_FLAG1)
        out->flag1 = id.flag1;
    if (id.detailsFields & DETAILS_FLAG2)
        out->flag2 = id.flag2;
    if (id.detailsFields & DETAILS_FLAG3)
        out->flag3 = id.flag3;
}

const std::string& FrameHelpFile() { return HelpFileState(); }

void FrameSetApplicationType(int type)
{
    g_applicationType = type;
    const char* file = type != 0 ? g_PlcIdentity.helpFileX : g_PlcIdentity.helpFile;
    HelpFileState() = file ? file : "";
}

void FrameStoreApplicationType(int type) { g_applicationType = type; }

void FrameSetHelpFile(const char* helpFile) { HelpFileState() = helpFile ? helpFile : ""; }

int FrameApplicationType() { return g_applicationType; }

int FramePipPlcLimit() { return g_bPipPanel ? 4 : 64; }

// ---- Resource scope -------------------------------------------------------------------------

void EnterDllResources()
{
    ++g_scopeDepth;
    if (g_scopeDepth != 1)
        return;
    ++g_scopedCalls;
    if (g_PlcIdentity.resourceForm == RESOURCE_OWN_MODULE && !g_resourceLoaded) {
        // The own-module form installs the plug-in's module unless a handle is saved already.
        if (!g_haveSavedModule) {
            g_savedResourceModule = CurrentResourceModule();
            g_haveSavedModule = true;
            Dl_info info{};
            dladdr(reinterpret_cast<void*>(&g_bShowMessages), &info);
            SetCurrentResourceModule(info.dli_fbase);
        }
        return;
    }
    if (!g_resourceLoaded)
        return;
    if (!g_haveSavedModule) {
        g_savedResourceModule = CurrentResourceModule();
        g_haveSavedModule = true;
    }
    if (g_resourceModule != nullptr)
        SetCurrentResourceModule(g_resourceModule);
}

void LeaveDllResources()
{
    const int before = g_scopeDepth;
    if (g_scopeDepth > 0)
        --g_scopeDepth;
    if (before != 1)
        return;
    if ((g_resourceLoaded || g_PlcIdentity.resourceForm == RESOURCE_OWN_MODULE) &&
        g_haveSavedModule) {
        SetCurrentResourceModule(g_savedResourceModule);
        g_savedResourceModule = nullptr;
        g_haveSavedModule = false;
    }
}

int DllResourceDepth() { return g_scopeDepth; }

bool FrameLoadResourceDll(int mode)
{
    if (g_PlcIdentity.resourceForm == RESOURCE_OWN_MODULE)
        return true;
    if (mode != 0 && mode != 1)
        return false;
    const std::string name = g_PlcIdentity.resourceModule;
    void* handle = nullptr;
    bool library = false;
    if (mode == 0) {
        // The module of that name when it is loaded; taking it adds no reference.
        const std::string path = OwnModuleFolder() + "/" + name + ".so";
        handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
    } else {
        const std::string path = OwnModuleFolder() + "/" + name + "_Res.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        library = handle != nullptr;
    }
    g_resourceModule = handle;
    if (handle == nullptr) {
        const std::string text =
            "Unable to load " + name + (mode == 0 ? ".dll" : "_Res.dll");
        Prompt(text, MB_OK);
        return false;
    }
    g_resourceIsLibrary = library;
    g_resourceLoaded = true;
    return true;
}

bool FrameUnloadResourceDll()
{
    if (!g_resourceLoaded)
        return true;
    if (g_resourceIsLibrary && g_resourceModule)
        dlclose(g_resourceModule);
    g_resourceModule = nullptr;
    g_resourceIsLibrary = false;
    g_resourceLoaded = false;
    return true;
}

// ---- Strings and messages -------------------------------------------------------------------

std::string LoadPluginString(int id)
{
    for (size_t i = 0; i < g_PlcIdentity.stringCount; ++i)
        if (g_PlcIdentity.strings[i].id == id)
            return g_PlcIdentity.strings[i].text;
    return {};
}

void ShowPluginString(int id) { Prompt(LoadPluginString(id), MB_OK | MB_ICONSTOP); }

void ReportAddressError(int code)
{
    CDllResourceScope scope;
    if (!g_bShowMessages)
        return;
    int stringId = g_PlcIdentity.addressErrorDefaultId;
    for (size_t i = 0; i < g_PlcIdentity.addressErrorCount; ++i)
        if (g_PlcIdentity.addressErrors[i].code == code)
            stringId = g_PlcIdentity.addressErrors[i].stringId;
    CToolbox toolbox;
    toolbox.QxAfxMessageBox(LoadPluginString(stringId).c_str(), MB_ICONSTOP, 0);
}

void ReportNumberError(int code)
{
    if (!g_bShowMessages || code < 1 || code > 8)
        return;
    Prompt(LoadPluginString(g_PlcIdentity.numberErrorBase + code), MB_OK | MB_ICONSTOP);
}

// ---- Addresses ------------------------------------------------------------------------------

bool SamePathIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SplitPlcIdAndAddress(const char* text, char separator, int missingId,
                          CPlcListLookup& list, const char* atrPath, std::string& address,
                          int& plcId, int& plcType, int& plcPosition)
{
    const std::string_view whole = text ? std::string_view(text) : std::string_view();
    const size_t sep = whole.find(separator);
    if (sep == std::string_view::npos) {
        address = whole;
        plcId = missingId;
    } else {
        address = whole.substr(sep + 1);
        const std::string idText(whole.substr(0, sep));
        CToolbox toolbox;
        int32_t value = 0;
        int error = 0;
        if (!toolbox.StringtoValue(idText.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
            ReportAddressError(9);
            return false;
        }
        plcId = value;
    }
    LoadPlcListFor(list, atrPath ? std::string_view(atrPath) : std::string_view());
    if (!list.FindPlc(plcId, plcType, plcPosition)) {
        ReportAddressError(9);
        return false;
    }
    return true;
}

namespace {

// What tells one file from another at the same path: the file itself and its last change.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct ReadFile {
    std::string path;
    FileStamp stamp;
    // Pass 0 of this text, in the call counted firstPassCall, was the last check that
    // reached the list, and found the file read.
    bool firstPassDone = false;
    unsigned long firstPassCall = 0;
    std::string firstPassText;
    // The run of held checks (HoldAtrFileStates) in which the file was last looked at; 0:
    // none.
    unsigned long heldRun = 0;
};

// The run of checks during which the program changes no attributes file, counted from 1;
// whether one is under way.
struct HeldRuns {
    unsigned long run = 0;
    bool held = false;
};

HeldRuns& Held()
{
    static HeldRuns held;
    return held;
}

// The file each list was last read from by LoadPlcListFor.
std::map<const CPlcListLookup*, ReadFile>& ReadFiles()
{
    static std::map<const CPlcListLookup*, ReadFile> files;
    return files;
}

// The address check being made (CAddressCheckPass), if any.
struct RunningCheck {
    bool active = false;
    int pass = 0;
    unsigned long call = 0; // the call of the plug-in that makes it
    std::string text;
};

RunningCheck& CurrentCheck()
{
    static RunningCheck check;
    return check;
}

} // namespace

CAddressCheckPass::CAddressCheckPass(const char* text, int pass)
    : m_outer(!CurrentCheck().active)
{
    if (!m_outer)
        return;
    RunningCheck& check = CurrentCheck();
    check.active = true;
    check.pass = pass;
    check.call = g_scopedCalls;
    check.text = text ? text : "";
}

CAddressCheckPass::~CAddressCheckPass()
{
    if (m_outer)
        CurrentCheck().active = false;
}

void LoadPlcListFor(CPlcListLookup& list, std::string_view atrPath)
{
    ReadFile& last = ReadFiles()[&list];
    const RunningCheck& check = CurrentCheck();
    // Pass 1 of the same text in the very next call after pass 0 is the second half of one
    // check: the file pass 0 found is the file of this check.
    const bool secondPass = check.active && check.pass == 1 && last.firstPassDone &&
                            check.call == last.firstPassCall + 1 &&
                            last.firstPassText == check.text;
    last.firstPassDone = false;
    // A conversion hands the same path to thousands of calls in a row: the exact compare
    // settles those without folding case.
    auto same = [](std::string_view a, std::string_view b) {
        return a == b || SamePathIgnoringCase(a, b);
    };
    // Within a run of held checks, the file looked at once in the run is the file of them all.
    const HeldRuns& held = Held();
    const bool seenInRun = held.held && last.heldRun == held.run;
    const bool current = last.stamp.exists && same(atrPath, last.path) &&
                         same(atrPath, list.LoadedPath()) &&
                         (secondPass || seenInRun || StampOf(last.path) == last.stamp);
    if (!current) {
        last.path = atrPath;
        last.stamp = StampOf(last.path);
        list.Load(last.path);
    }
    last.heldRun = held.held ? held.run : 0;
    if (check.active && check.pass == 0) {
        last.firstPassDone = true;
        last.firstPassCall = check.call;
        last.firstPassText = check.text;
    }
}

namespace {

// What pass 0 of the last quiet check was handed and what it answered, for pass 1 of the same
// check (ValidateQuietOnce).
struct FirstPassAnswer {
    bool kept = false;
    unsigned long call = 0; // the call of the plug-in that made it
    int textSize = 0;
    int dataType = 0;
    int unused = 0;
    bool withAtrPath = false;
    std::string atrPath;
    std::string textIn;  // the whole buffer as handed in
    int ioKindIn = 0;
    int bitFlagIn = 0;
    int validatedIn = 0;
    PLC_BOOL answer = 0;
    std::string textOut; // the whole buffer as pass 0 left it
    int ioKind = 0;
    int bitFlag = 0;
    int validated = 0;
    bool withBytes = false;
    std::string bytes;   // the address bytes pass 0 gave (the PLC's address size)
};

FirstPassAnswer& FirstPass()
{
    static FirstPassAnswer answer;
    return answer;
}

// Address texts are short; a check handed a larger buffer is made anew at each pass.
constexpr int kLargestKeptText = 1024;

bool SameAtrPath(const FirstPassAnswer& kept, const char* atrPath)
{
    if (!atrPath)
        return !kept.withAtrPath;
    return kept.withAtrPath && kept.atrPath == atrPath;
}

} // namespace

PLC_BOOL ValidateQuietOnce(FN_ValidatePlc* validate, PLC_ADDRESS_INFO* info, char* text,
                           int textSize, int dataType, int unused, int pass, const char* atrPath)
{
    FirstPassAnswer& kept = FirstPass();
    const unsigned long call = g_scopedCalls;
    // Only the outermost call of the plug-in is counted, and only a record without address
    // bytes of its own (as the program hands it) is answered from a kept one.
    const bool keepable = info != nullptr && text != nullptr && textSize > 0 &&
                          textSize <= kLargestKeptText && info->addressBytes == nullptr &&
                          DllResourceDepth() == 1;
    const std::string_view buffer =
        keepable ? std::string_view(text, static_cast<size_t>(textSize)) : std::string_view();
    if (keepable && pass == 1 && kept.kept && kept.call + 1 == call &&
        kept.textSize == textSize && kept.dataType == dataType && kept.unused == unused &&
        SameAtrPath(kept, atrPath) && kept.ioKindIn == info->ioKind &&
        kept.bitFlagIn == info->bitFlag && kept.validatedIn == info->validated &&
        kept.textIn == buffer) {
        kept.kept = false;
        std::memcpy(text, kept.textOut.data(), kept.textOut.size());
        info->ioKind = kept.ioKind;
        info->bitFlag = kept.bitFlag;
        info->validated = kept.validated;
        if (kept.withBytes)
            info->addressBytes = NewAddressBytes(
                reinterpret_cast<const uint8_t*>(kept.bytes.data()), kept.bytes.size());
        return kept.answer;
    }
    kept.kept = false;
    if (!keepable || pass != 0) {
        CAddressCheckPass check(text, pass);
        return validate(info, text, textSize, dataType, unused, pass, atrPath);
    }
    kept.textIn.assign(buffer);
    kept.ioKindIn = info->ioKind;
    kept.bitFlagIn = info->bitFlag;
    kept.validatedIn = info->validated;
    PLC_BOOL answer = 0;
    {
        CAddressCheckPass check(text, pass);
        answer = validate(info, text, textSize, dataType, unused, pass, atrPath);
    }
    kept.answer = answer;
    kept.call = call;
    kept.textSize = textSize;
    kept.dataType = dataType;
    kept.unused = unused;
    kept.withAtrPath = atrPath != nullptr;
    kept.atrPath = atrPath ? atrPath : "";
    kept.textOut.assign(text, static_cast<size_t>(textSize));
    kept.ioKind = info->ioKind;
    kept.bitFlag = info->bitFlag;
    kept.validated = info->validated;
    kept.withBytes = info->addressBytes != nullptr;
    if (kept.withBytes)
        kept.bytes.assign(reinterpret_cast<const char*>(info->addressBytes),
                          g_PlcIdentity.addressSize);
    else
        kept.bytes.clear();
    kept.kept = true;
    return answer;
}

void HoldAtrFileStates(bool hold)
{
    HeldRuns& held = Held();
    if (hold && !held.held)
        ++held.run;
    held.held = hold;
}

bool CopyAddressText(char* out, std::string_view text)
{
    if (out == nullptr)
        return false;
    if (text.size() >= PLC_ADDRESS_TEXT_SIZE) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

unsigned char* NewAddressBytes(const uint8_t* bytes, size_t count)
{
    auto* out = new unsigned char[count];
    std::memcpy(out, bytes, count);
    return out;
}

// ---- Attributes files -----------------------------------------------------------------------

bool AtrFileExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool AtrFileMatches(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    unsigned char header[3] = {};
    size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got >= 2 && header[0] == g_PlcIdentity.mfgCode && header[1] == g_PlcIdentity.modelCode;
}

void FillAtrHeader(uint8_t header[3])
{
    header[0] = g_PlcIdentity.mfgCode;
    header[1] = g_PlcIdentity.modelCode;
    header[2] = g_PlcIdentity.protocolCode;
}

// ---- Map-string file ------------------------------------------------------------------------

const std::string& InitMapStringFileName()
{
    MapStringFile& file = MapFile();
    if (file.name.empty())
        file.name = CToolbox().GetTemporaryFileName("");
    return file.name;
}
