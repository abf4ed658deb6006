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

void TellDroppedReport(const ModelResult& dropped)
{
    const std::vector<ModelMessage>& messages = dropped.Messages();
    std::fprintf(stderr,
                 "A model report was dropped without being shown: its first message is string %u "
                 "(\"%s\").\n",
                 messages.front().stringId,
                 LoadFormattedStringArgs(messages.front().stringId, messages.front().args).c_str());
}

DroppedModelReportHandler& DroppedReportHandler()
{
    static DroppedModelReportHandler handler = &TellDroppedReport;
    return handler;
}

} // namespace

void SetDroppedModelReportHandlerForTests(DroppedModelReportHandler handler)
{
    DroppedReportHandler() = handler ? handler : &TellDroppedReport;
}

void ModelResult::CheckSettled() const
{
#ifndef NDEBUG
    // Only the last copy speaks for the report; the check runs once.
    if (m_unsettled && *m_unsettled && m_unsettled.use_count() == 1 && !m_messages.empty()) {
        *m_unsettled = false;
        DroppedReportHandler()(*this);
    }
#endif
}
