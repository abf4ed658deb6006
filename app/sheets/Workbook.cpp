#include "Workbook.h"

#include "WorkbookCells.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include "Codepage.h"
#include "CsvText.h"
#include "FileUtil.h"
#include "SheetNumberFormat.h"

#include <cerrno>
#include <xlsxwriter.h>

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ToUtf8(const std::string& text8) {
    const QByteArray bytes = ToQString(text8).toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// Whether `text` holds, at `at`, what a workbook reads as the escape of a character: "_x",
// four hexadecimal digits and "_".
bool LooksLikeEscape(const std::string& text, size_t at) {
    if (at + 7 > text.size() || text.compare(at, 2, "_x") != 0 || text[at + 6] != '_')
        return false;
    return std::all_of(text.begin() + long(at) + 2, text.begin() + long(at) + 6,
                       [](char c) { return std::isxdigit((unsigned char)c) != 0; });
}

// The writer escapes the control characters it must ("_x000D_" for CR) but not a text that
// already looks like such an escape: its underscore is written as the escape "_x005F_", so
// that the text reads back as it stands.
const std::string& KeepEscapeLikeText(const std::string& text8, std::string& scratch) {
    if (text8.find("_x") == std::string::npos)
        return text8;
    scratch.clear();
    for (size_t i = 0; i < text8.size(); ++i) {
        if (LooksLikeEscape(text8, i))
            scratch += "_x005F";
        scratch.push_back(text8[i]);
    }
    return scratch;
}

// Writes one text cell; plain ASCII is the same in UTF-8 and goes without a conversion.
lxw_error WriteTextCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                        const std::string& text8) {
    std::string scratch;
    const std::string& text = KeepEscapeLikeText(text8, scratch);
    if (IsAscii(text))
        return worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
    return worksheet_write_string(sheet, row, col, ToUtf8(text).c_str(), nullptr);
}

// A new .xlsx writer at `path` whose rows go straight to the file, strings inline.
lxw_workbook* NewXlsxWriter(const std::string& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string tmp = PrivateTempFolder();
    if (tmp.empty())
        return nullptr;
    options.tmpdir = const_cast<char*>(tmp.c_str());
    return workbook_new_opt(path.c_str(), &options);
}

// Copies the finished file at `from` to a temporary file beside `path` and renames it into
// place, in pieces, so that the workbook is never held whole; false (errno kept, the old file
// whole, nothing left behind) on failure.
bool PutFileInPlace(const std::string& from, const std::string& path) {
    const std::string temp = WriteFileBeside(path, std::string_view());
    if (temp.empty())
        return false;
    const int in = OpenRegularFile(from);
    const int out = in < 0 ? -1 : ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = in >= 0 && out >= 0;
    std::vector<char> buffer(ok ? 1 << 20 : 0);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    ok = ok && ::fsync(out) == 0;
    int saved = errno;
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (in >= 0)
        ::close(in);
    if (ok && PutInPlace(temp, path))
        return true;
    if (ok)
        saved = errno;
    ::unlink(temp.c_str());
    errno = saved != 0 ? saved : EIO;
    return false;
}

} // namespace

namespace {

void CheckOpen(const std::shared_ptr<WorkbookCells>& book) {
    if (!book || !book->m_open)
        throw SheetError(SheetError::STATUS, SHEET_E_NOWORKBOOK, "");
}

// Writes worksheet 1 as an .xlsx file at `path`; false on failure.
bool WriteXlsx(const WorkbookCells& book, const std::string& path) {
    lxw_workbook* workbook = NewXlsxWriter(path);
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    bool ok = sheet != nullptr;
    book.ForEachCell(1, book.Rows(), book.Columns(), [&](long r, long c, const SheetValue& cell) {
        if (!ok)
            return;
        lxw_error error = LXW_NO_ERROR;
        const auto row = lxw_row_t(r - 1);
        const auto col = lxw_col_t(c - 1);
        switch (cell.type) {
        case SHEET_STRING:
            error = WriteTextCell(sheet, row, col, cell.text);
            break;
        case SHEET_NUMBER:
        case SHEET_DATE:
            error = worksheet_write_number(sheet, row, col, cell.number, nullptr);
            break;
        case SHEET_BOOL:
            error = worksheet_write_boolean(sheet, row, col, cell.number != 0, nullptr);
            break;
        default:
            break;
        }
        ok = error == LXW_NO_ERROR;
    });
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    return ok && closed;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = PathFromQString(QFileInfo(PathToQString(path)).suffix());
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace

// ---- Streamed rows ----

WorkbookCells::~WorkbookCells() {
    FinishStream();
    if (!m_streamPath.empty())
        ::unlink(m_streamPath.c_str());
}

void WorkbookCells::WriteRow(long row, const std::vector<std::string>& texts) {
    if (m_rows > 0 || m_source || m_streamDone || row <= m_streamRow || row > kMaxSheetRows ||
        long(texts.size()) > kMaxSheetColumns)
        throw SheetError(SheetError::STATUS, SHEET_E_BADINDEX, "");
    m_streamRow = row;
    if (m_streamFailed)
        return;
    if (!m_stream) {
        m_streamPath = CreateUniqueTempFile("sheet", ".xlsx");
        m_stream = m_streamPath.empty() ? nullptr : NewXlsxWriter(m_streamPath);
        m_streamSheet = m_stream ? workbook_add_worksheet(m_stream, nullptr) : nullptr;
        if (!m_streamSheet) {
            m_streamFailed = true;
            return;
        }
    }
    for (size_t c = 0; c < texts.size(); ++c)
        if (!texts[c].empty() &&
            WriteTextCell(m_streamSheet, lxw_row_t(row - 1), lxw_col_t(c), texts[c]) !=
                LXW_NO_ERROR)
            m_streamFailed = true;
}

const std::string& WorkbookCells::FinishStream() {
    static const std::string none;
    if (m_stream && !m_streamDone) {
        m_streamDone = true;
        if (workbook_close(m_stream) != LXW_NO_ERROR)
            m_streamFailed = true;
        m_stream = nullptr;
        m_streamSheet = nullptr;
    }
    return m_streamFailed || !m_streamDone ? none : m_streamPath;
}

// ---- Ranges, sheets, workbooks ----

SheetRange::SheetRange(std::shared_ptr<WorkbookCells> book, long row, long column,
                         long rows, long columns)
    : m_book(std::move(book)), m_row(row), m_column(column), m_rows(rows), m_columns(columns) {}

SheetRange SheetRange::Resize(long rows, long columns) const {
    CheckOpen(m_book);
    if (rows < 1 || columns < 1 || m_row + rows - 1 > kMaxSheetRows ||
        m_column + columns - 1 > kMaxSheetColumns)
        throw SheetError(SheetError::STATUS, SHEET_E_BADINDEX, "");
    return SheetRange(m_book, m_row, m_column, rows, columns);
}

SheetArray SheetRange::GetValue() const {
    CheckOpen(m_book);
    SheetArray values(m_rows, m_columns, 1);
    for (long r = 1; r <= m_rows; ++r)
        for (long c = 1; c <= m_columns; ++c)
            values.At(r, c) = m_book->Cell(m_row + r - 1, m_column + c - 1);
    return values;
}

void SheetRange::SetValue(const SheetArray& values) {
    CheckOpen(m_book);
    if (values.GetRows() != m_rows || values.GetColumns() != m_columns || m_book->Streaming())
        throw SheetError(SheetError::STATUS, SHEET_E_BADINDEX, "");
    m_book->EnsureSize(m_row + m_rows - 1, m_column + m_columns - 1);
    const long base = values.GetLowerBound();
    for (long r = 0; r < m_rows; ++r)
        for (long c = 0; c < m_columns; ++c)
            m_book->CellForWrite(m_row + r, m_column + c) = values.At(base + r, base + c);
}

SheetRange Worksheet::GetRange(const std::string& first, const std::string& last) const {
    CheckOpen(m_book);
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!ParseSheetCellName(first, &r1, &c1) || !ParseSheetCellName(last, &r2, &c2))
        throw SheetError(SheetError::STATUS, SHEET_E_BADINDEX, "");
    return SheetRange(m_book, std::min(r1, r2), std::min(c1, c2), std::abs(r2 - r1) + 1,
                       std::abs(c2 - c1) + 1);
}

std::string Worksheet::GetName() const {
    CheckOpen(m_book);
    return m_book->m_name;
}

void Worksheet::WriteRow(long row, const std::vector<std::string>& texts) const {
    CheckOpen(m_book);
    m_book->WriteRow(row, texts);
}

void Worksheet::ReadRows(
    long first, long last, long columns,
    const std::function<void(long row, const std::vector<SheetValue>& cells)>& take) const {
    CheckOpen(m_book);
    if (const SheetSource* source = m_book->InFile(); source && source->ordered) {
        ReadSheetRows(*source, first, last, columns, take);
        return;
    }
    // The cells held, row by row: a row without any is handed empty at once.
    std::vector<SheetValue> cells(size_t(std::max(0L, columns)));
    long row = first;
    const auto handUpTo = [&](long end) {
        for (; row < end && row <= last; ++row) {
            take(row, cells);
            std::fill(cells.begin(), cells.end(), SheetValue());
        }
    };
    m_book->ForEachCell(std::max(1L, first), last, columns,
                        [&](long r, long c, const SheetValue& value) {
                            handUpTo(r);
                            cells[size_t(c - 1)] = value;
                        });
    handUpTo(last + 1);
}

SheetRange Worksheet::GetUsedRange() const {
    CheckOpen(m_book);
    long top = 0, left = 0, bottom = 0, right = 0;
    if (!m_book->UsedBounds(&top, &left, &bottom, &right))
        return SheetRange(m_book, 1, 1, 1, 1);
    return SheetRange(m_book, top, left, bottom - top + 1, right - left + 1);
}

Worksheet Workbook::GetWorksheet(short item) const {
    CheckOpen(m_book);
    if (item != 1)
        throw SheetError(SheetError::STATUS, SHEET_E_BADINDEX, "");
    return Worksheet(m_book);
}

bool Workbook::SaveAs(const std::string& path, int* pathError) const {
    if (pathError)
        *pathError = 0;
    if (!m_book || !m_book->m_open || path.empty())
        return false;
    // Written whole in the private folder first (rows that were streamed already are), then
    // copied beside `path` and renamed into place.
    std::string scratch;
    bool made = false;
    if (m_book->Streaming()) {
        scratch = m_book->FinishStream();
        made = !scratch.empty();
    } else {
        scratch = CreateUniqueTempFile("sheet", ".xlsx");
        if (scratch.empty())
            return false;
        made = WriteXlsx(*m_book, scratch);
    }
    errno = 0;
    const bool placed = made && PutFileInPlace(scratch, path);
    const int error = errno;
    if (!m_book->Streaming() && !scratch.empty())
        ::unlink(scratch.c_str());
    if (placed || !made)
        return placed;
    if (pathError)
        *pathError = error != 0 ? error : EIO;
    return false;
}

void Workbook::Close(short /*saveChanges*/) {
    if (m_book)
        m_book->m_open = false;
    m_book.reset();
}

// ---- The application ----

WorkbookFiles::WorkbookFiles() : m_budgetBytes(ReadBudget::kBytes) {}

WorkbookFiles::~WorkbookFiles() { Quit(); }

bool WorkbookFiles::CreateDispatch() {
    // The readers and the writer are part of the program.
    m_started = true;
    return true;
}

Workbook WorkbookFiles::WorkbooksAdd() {
    if (!m_started)
        throw SheetError(SheetError::STATUS, SHEET_E_NOWORKBOOK, "");
    m_lastAdded = Workbook(std::make_shared<WorkbookCells>());
    return m_lastAdded;
}

Workbook WorkbookFiles::WorkbooksOpen(const std::string& path) {
    m_openError.clear();
    if (!m_started)
        throw SheetError(SheetError::STATUS, SHEET_E_NOWORKBOOK, "");
    // A FIFO or device is refused before any reader waits on it.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        m_openError = std::strerror(errno);
        return {};
    }
    ::close(fd);
    std::shared_ptr<WorkbookCells> book;
    m_openCancelled = false;
    if (!m_refusedPath.empty() && m_refusedPath == path && FileStamp(path) == m_refusedStamp) {
        // The one pass refused this very file a moment ago: it is not read again.
        m_openError = m_refusal;
        m_refusedPath.clear();
        return {};
    }
    try {
        const SheetReadOptions options{m_longestText, m_progress, m_heldColumns, m_budgetBytes};
        book = LowerExtension(path) == "xls" ? ReadXlsWorkbook(path, options)
                                             : ReadXlsxWorkbook(path, options);
    } catch (const SheetCancelled& cancelled) {
        m_openCancelled = true;
        m_openError = cancelled.what();
        book.reset();
    } catch (const std::exception& error) {
        m_openError = RefusalOf(error);
        book.reset();
    }
    if (!book && m_openError.empty())
        m_openError = "it is not a workbook";
    return book ? Workbook(std::move(book)) : Workbook();
}

bool WorkbookFiles::ReadRowsInOnePass(
    const std::string& path, long first, long columns,
    const std::function<void(long lastRow, const std::string& sheet)>& begin,
    const std::function<void(long row, const std::vector<SheetValue>& cells)>& take) {
    if (!m_started || LowerExtension(path) != "xlsx")
        return false;
    m_refusedPath.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    ::close(fd);
    try {
        const std::unique_ptr<SheetSource> source =
            ReadXlsxSheetSource(path, SheetReadOptions{m_longestText, m_progress, 0, m_budgetBytes});
        const long bottom = source ? XlsxDimensionBottom(*source) : 0;
        if (bottom < 1)
            return false;
        begin(bottom, source->name);
        return ReadXlsxRowsInOnePass(*source, first, bottom, columns, take);
    } catch (const SheetCancelled&) {
        throw;
    } catch (const std::exception& error) {
        // A file refused is refused at once by the WorkbooksOpen that follows, not read again.
        m_refusedPath = path;
        m_refusedStamp = FileStamp(path);
        m_refusal = RefusalOf(error);
        return false;
    } catch (...) {
        return false;
    }
}

std::string WorkbookFiles::FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

std::string WorkbookFiles::RefusalOf(const std::exception& error) {
    if (dynamic_cast<const SheetError*>(&error))
        return "the first worksheet holds more than " + std::to_string(kMaxSheetCells) + " cells";
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return std::strerror(ENOMEM);
    return error.what();
}

SHEET_HANDOVER WorkbookFiles::HandToUser(const std::function<std::string()>& askWhere) {
    if (!m_lastAdded.IsOpen())
        return SHEET_HANDOVER_NO_WORKBOOK;
    const std::string path = askWhere();
    if (path.empty())
        return SHEET_HANDOVER_CANCELLED;
    m_savePath = path;
    if (m_lastAdded.SaveAs(m_savePath, &m_saveError))
        return SHEET_HANDOVER_SAVED;
    return m_saveError != 0 ? SHEET_HANDOVER_WRITE_FAILED : SHEET_HANDOVER_NO_WORKBOOK;
}

void WorkbookFiles::Quit() {
    m_lastAdded.Close(0);
    m_started = false;
}
