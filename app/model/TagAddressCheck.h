#pragma once

#include "ModelResult.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Results of TagAddressCheck::ValidateAddress.
enum ADDRESS_CHECK_RESULT : int {
    ADDRESS_INVALID = 0,          // not an address of that PLC (or no such PLC or plug-in)
    ADDRESS_WRONG_DATA_TYPE = 1,  // an address whose data type does not suit it
    ADDRESS_VALID = 2,
    ADDRESS_EMPTY = 3,
    ADDRESS_IO_REFUSED = 4,       // valid, but its IO kind does not suit the object
};

// How ValidateAddress checks the IO kind of an address the plug-in accepts.
enum ADDRESS_IO_CHECK : int {
    IO_CHECK_BY_ADDRESS_TYPE = 0, // the IO kinds the address type allows
    IO_CHECK_AGAINST_TAG = 1,     // the tag's IO type in *ioType (a tag in use keeps its kind)
    IO_CHECK_NONE = 2,
};
// The address type given where the IO check is not by address type: it is not read then.
inline constexpr uint32_t kAddressTypeUnused = 1;

// The message for a plug-in that lacks an export the program calls: it is older than the
// program.
ModelMessage MissingPluginExportMessage();

// Tag addresses through the plug-in of the tag's PLC: checking an address text, rebuilding
// the text of binary address bytes, the register-map step of a save and the Ethernet option
// card. Holds nothing: made where it is needed.
class TagAddressCheck {
public:
    // Checks `address` (trimmed in place) as an address of PLC `plcIndex` in two passes of
    // the plug-in, then its IO kind as `ioCheck` (ADDRESS_IO_CHECK) says. ADDRESS_VALID:
    // `address` as the plug-in left it, *ioType the area's IO kind and *addressBytes the
    // binary address; ADDRESS_WRONG_DATA_TYPE: only the bytes; ADDRESS_IO_REFUSED: only
    // *ioType. With `showMessages` the plug-in shows its messages and the refusals' messages
    // go to `report`; the option card's failure goes there always.
    int ValidateAddress(std::string& address, uint32_t dataType,
                        std::vector<uint8_t>* addressBytes, uint32_t* ioType,
                        uint32_t addressType, int ioCheck, int plcIndex, bool showMessages,
                        ModelResult& report);
    // The same into the address bytes of a tag (a template, so that a null pointer still
    // means the form above).
    template <typename Bytes>
        requires std::is_same_v<Bytes, AddressBytes>
    int ValidateAddress(std::string& address, uint32_t dataType, Bytes* addressBytes,
                        uint32_t* ioType, uint32_t addressType, int ioCheck, int plcIndex,
                        bool showMessages, ModelResult& report)
    {
        std::vector<uint8_t> bytes;
        const int result = ValidateAddress(address, dataType, addressBytes ? &bytes : nullptr,
                                           ioType, addressType, ioCheck, plcIndex, showMessages,
                                           report);
        if (addressBytes && (result == ADDRESS_VALID || result == ADDRESS_WRONG_DATA_TYPE))
            *addressBytes = bytes;
        return result;
    }
    // The address text of binary address bytes of PLC `plcIndex`; "" when refused (a PLC
    // without its plug-in and the option card's failure say why in `report`).
    std::string RebuildAddressText(int plcIndex, const std::vector<uint8_t>& addressBytes,
                                   bool discrete, ModelResult& report);
    // The register-map step of a save: the plug-ins of PLC 1 and 2 that keep a register map
    // form it from the tags of `tags` (those at positions `first` to `last`, when the
    // caller knows that no PLC tag lies outside them). Fails with its message when one fails.
    // *anyFormed (when given) tells whether a plug-in formed a map (and may have completed
    // the tags' address bytes).
    ModelResult FormRegisterMaps(TagPtrList& tags, size_t first = 0, size_t last = SIZE_MAX,
                                 bool* anyFormed = nullptr);

    // The Ethernet option card. Its library is not part of this system, so every operation
    // that needs it reports "Error M17" (in its result or `report`) and fails.
    ModelResult LoadOptionCardLibrary();
    std::string GetTempConfigFilePath() const;
    bool LaunchOptionCardObject(int mode, const std::string& file, ModelResult& report);
    int CommitToPanel(ModelResult& report);
    bool InitializeOptionCardConfig(const std::string& configFile, ModelResult& report);
    bool InitializeOptionCardFromProject(bool fromProject, ModelResult& report);
};
