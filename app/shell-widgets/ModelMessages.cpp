#include "ModelMessages.h"

#include "Messages.h"

int ShowModelMessage(const ModelMessage& message)
{
    return ErrorMessageBoxArgs(message.stringId, message.type, message.args);
}

int ShowModelMessages(const ModelResult& result)
{
    int button = IDOK;
    for (const ModelMessage& message : result.Messages())
        button = ShowModelMessage(message);
    return button;
}

ModelResult ReportModelResult(ModelResult result)
{
    ShowModelMessages(result);
    return result;
}
