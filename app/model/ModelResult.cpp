#include "ModelResult.h"

#include "FileUtil.h"
#include "FormattedStrings.h"
#include "ShellStrings.h"

#include <cstdio>
#include <cstdlib>

ModelMessage FileAccessMessage(const std::string& path, int error)
{
    return MakeModelMessage(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, PathToText(path),
                            FileErrorReason(error));
}

ModelMessage FileTooShortMessage(const std::string& path)
{
    return MakeModelMessage(IDS_FILE_TOO_SHORT, MB_OK | MB_ICONERROR, PathToText(path));
}

namespace {

// A report dropped untold is a fault of its caller: the program stops there with the report's
// text, so that a test run reaching the caller fails on it.
[[noreturn]] void StopAtDroppedReport(const ModelResult& dropped)
{
    std::fprintf(stderr, "A model report was dropped without being shown:\n");
    for (const ModelMessage& message : dropped.Messages())
        std::fprintf(stderr, "  string %u: \"%s\"\n", message.stringId,
                     LoadFormattedStringArgs(message.stringId, message.args).c_str());
    std::fflush(stderr);
    std::abort();
}

DroppedModelReportHandler& DroppedReportHandler()
{
    static DroppedModelReportHandler handler = &StopAtDroppedReport;
    return handler;
}

} // namespace

void SetDroppedModelReportHandlerForTests(DroppedModelReportHandler handler)
{
    DroppedReportHandler() = handler ? handler : &StopAtDroppedReport;
}

void ModelResult::CheckSettled() const
{
#if !defined(NDEBUG) || defined(LUMICADE_TEST_SEAMS)
    // Only the last copy speaks for the report; the check runs once.
    if (m_unsettled && *m_unsettled && m_unsettled.use_count() == 1 && !m_messages.empty()) {
        *m_unsettled = false;
        DroppedReportHandler()(*this);
    }
#endif
}
