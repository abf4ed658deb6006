#pragma once

// The parts of an .xlsx file (private to the .xlsx reader): its zip archive, read through
// libzip, whose directory is checked whole before any part is read, and each part inflated and
// parsed (expat) in pieces as it is read, within bounds of ours: no part is ever held whole as
// text, none may inflate beyond kMaxPartBytes, and a damaged part ends the read with the
// reason.
#include "SheetValue.h"

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xlsx {

// What one part may inflate to: far above the largest sheet the program writes (65,000 rows
// of 100 cells take some hundred megabytes), far below what a declared size of a damaged or
// hostile file may claim.
constexpr uint64_t kMaxPartBytes = uint64_t(1) << 30;

// A workbook that cannot be read, with the reason the user is told.
struct XlsxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& reason);

// The folder of a part name ("xl/workbook.xml" -> "xl/").
std::string FolderOf(const std::string& part);
// A relationship target as a part name: absolute targets from the package root, relative
// ones from the folder of the part that names them; "." and ".." are resolved.
std::string ResolvePart(const std::string& folder, std::string_view target);
// The relationships file of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string RelsOf(const std::string& part);


// The zip archive of a workbook, read through libzip. Opening checks the whole directory
// before any part is read: every entry name once (part names compare case-insensitively, in
// ASCII, so "xl/Workbook.xml" and "xl/workbook.xml" are one name), and entries that do not
// share bytes (a file whose entries overlap makes a few bytes inflate many times over).
class ZipDirectory {
public:
    ~ZipDirectory() {
        if (m_archive)
            zip_discard(m_archive);
    }

    // Throws XlsxError when the file is no zip archive or its directory is refused.
    void Open(const std::string& path);

    // The index of the entry of that name, found case-insensitively; false when the archive
    // has none.
    bool Find(const std::string& name, zip_uint64_t* index) const {
        const auto found = m_index.find(FoldCase(name));
        if (found == m_index.end())
            return false;
        *index = found->second;
        return true;
    }
    zip_t* Archive() const { return m_archive; }

    [[noreturn]] static void NoArchive() {
        Refuse("it is not a workbook, or its zip directory is damaged");
    }
    [[noreturn]] static void Damaged(const std::string& part) {
        Refuse("the part " + part + " is damaged");
    }

private:
    // Refuses an archive (one that libzip opened) whose zip directory does not account for the
    // file's bytes.
    static void CheckEnd(const std::string& path, uint64_t size);

    static std::string FoldCase(std::string name) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return name;
    }

    zip_t* m_archive = nullptr;
    std::unordered_map<std::string, zip_uint64_t> m_index; // case-folded name -> entry
};

// What a part's parse hands on: elements by their local name (without a namespace prefix),
// with their attributes as the XML parser gives them (name and value pairs, names with their
// prefix), and character data.
struct XmlSink {
    virtual ~XmlSink() = default;
    virtual void Start(std::string_view name) = 0;
    virtual void End(std::string_view) {}
    virtual void Characters(std::string_view) {}
    // Set by a handler to end the parse where it is (what was wanted has been read).
    bool stop = false;
    // Set by a handler that refuses the part: the reason, and the parse ends.
    std::string refusal;

    // The attributes of the element being started.
    const char** atts = nullptr;
    std::string_view Attr(std::string_view name) const {
        for (const char** a = atts; a && a[0]; a += 2)
            if (LocalName(a[0]) == name)
                return a[1];
        return {};
    }
    bool HasAttr(std::string_view name) const {
        for (const char** a = atts; a && a[0]; a += 2)
            if (LocalName(a[0]) == name)
                return true;
        return false;
    }
    static std::string_view LocalName(const char* name) {
        const std::string_view n(name);
        const size_t colon = n.rfind(':');
        return colon == std::string_view::npos ? n : n.substr(colon + 1);
    }
};

// What the reads of one workbook share: the progress callback and the bytes read so far.
struct PartReading {
    const SheetReadProgress* progress = nullptr;
    unsigned long long bytes = 0;
};

// Parses one part of the archive with `sink`, in pieces as it is inflated; false when the
// archive holds no such part. `most`, when not 0, is the most bytes the part may hold. Throws when
// the part is damaged, too large or no well-formed XML. A part that declares a document type is
// refused: no part of a workbook has one, and its entities could make a few bytes expand without
// bound. So is a part nested deeper than a workbook's parts are, or that holds a token longer than
// any workbook holds.
bool ParsePart(ZipDirectory& zip, const std::string& part, XmlSink& sink,
               PartReading* reading = nullptr, uint64_t most = 0);

} // namespace xlsx
