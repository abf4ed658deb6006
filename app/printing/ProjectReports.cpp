// The project reports printed by the engine: messages, power-up messages, tag database.
#include "PrintProjectDialog.h"
#include "PrintLayout.h"

#include "AppServices.h"
#include "MessageList.h"
#include "Codepage.h"
#include "LumicadeApp.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "TagDatabase.h"
#include "TagSort.h"
#include "ValueTypes.h"

#include <algorithm>

namespace {

QString Q(const std::string& text) {
    return ToQString(text);
}

// The display lines of a message line: plain text, embedded items as their tokens.
std::vector<std::string> DisplayLines(const MessageLine& line, const TagPtrList& tags) {
    std::vector<std::string> lines;
    line.GetDisplayLines(&lines, tags);
    return lines;
}

// Column widths of the tag table, in percent of the body width.
constexpr int kColumnPercent[5] = {8, 40, 18, 25, 9};
const char* const kColumnHeadings[5] = {"Tag #", "Tag Name", "Tag Data Type", "PLC Address",
                                        "PLC #"};

const char* KindText(int kind) {
    switch (kind) {
    case TAG_KIND_PLC1:
    case TAG_KIND_PLC2:
        return "PLC";
    case TAG_KIND_INTERNAL:
        return "INT";
    case TAG_KIND_EXPRESSION:
        return "EXP";
    default:
        return "";
    }
}

} // namespace

// ---- Running the reports ----

void PrintLayout::PrintProject(const PRINT_PROJECT_OPTIONS& options) {
    bool printed = false;
    if (options.m_bPrintMessages) {
        PrintMessages(options.m_bAllMessages != 0, options.m_nMsgFrom, options.m_nMsgTo);
        EndDocument();
        printed = true;
    }
    if (options.m_bPrintPowerUp && !m_aborted) {
        if (printed && !BeginDocument())
            return;
        PrintPowerUpMessages(options.m_bAllPowerUp != 0, options.m_nPowerUpFrom,
                             options.m_nPowerUpTo);
        EndDocument();
        printed = true;
    }
    if (options.m_bPrintTags && !m_aborted) {
        if (printed && !BeginDocument())
            return;
        PrintTags(options.m_bSortByName == 0);
    }
    EndDocument();
}

// ---- Message reports ----

void PrintLayout::PrintMessages(bool all, int from, int to) {
    PrintMessageList(0, all, from, to);
}

void PrintLayout::PrintPowerUpMessages(bool all, int from, int to) {
    PrintMessageList(1, all, from, to);
}

void PrintLayout::PrintMessageList(int kind, bool all, int from, int to) {
    MessageList& list = m_project.MessagesOfKind(kind);
    const int count = list.GetCount();
    PrintTitle(kind == 1 ? "Power-Up Messages" : "Messages");

    const int valueX = (m_right - m_textX) / 2;
    SelectFont(m_labelFont);
    const int labelLine = m_tmHeight;
    TextOut(m_textX, m_curY, "Project Name");
    SelectFont(m_valueFont);
    TextOut(valueX, m_curY, ":  " + PathToQString(theApp.SingleFilePath()));
    m_curY -= labelLine;
    SelectFont(m_labelFont);
    TextOut(m_textX, m_curY, "Total # of Messages");
    SelectFont(m_valueFont);
    TextOut(valueX, m_curY, QString(":  %1").arg(count));
    m_curY -= 2 * labelLine;
    if (count == 0)
        return;

    // Positions outside the list print nothing (the options dialog keeps them inside).
    const int first = all ? 0 : std::max(0, from - 1);
    const int last = all ? count - 1 : std::min(count - 1, to - 1);
    for (int pos = first; pos <= last && !m_aborted; ++pos) {
        int headingY = 0;
        Message message;
        // A message whose rows, with the further lines of their wrapped values, do not fit on
        // the rest of the page is done again on the next one; on that fresh page it is printed
        // even when it is longer than a whole page (its rows then go on over the next pages).
        for (bool retried = false;; retried = true) {
            m_curY -= m_tmHeight;
            message = list.GetAt(pos);
            headingY = m_curY;
            SelectFont(m_headingFont);
            int y = m_curY - 2 * m_tmHeight;
            ClearRows();
            CollectMessageRows(message, kind, &y);
            m_curY = y;
            if (retried || !NewPageIfNeeded(WrappedRowsHeight()))
                break;
        }
        SelectFont(m_headingFont);
        TextOut(m_textX, headingY - m_wrapOffset, "Message #  :" + Q(message.GetNumberText()));
        PrintRows();
    }
}

void PrintLayout::CollectMessageRows(const Message& message, int kind, int* y) {
    const int x = m_textX;
    if (IsNewModelDevice()) {
        AddRow(x, y, "Marquee Or Group Name",
               Q(m_project.GetGroupName(static_cast<int>(message.marqueeGroupId))));
    } else {
        AddRow(x, y, "Group Number", Q(message.GetSlaveGroupText()));
        AddRow(x, y, "Unit Number", Q(message.GetUnitNumberPaddedText()));
    }
    if (kind == 0) {
        AddRow(x, y, "Message Tagname", Q(message.GetTriggerTagName(m_project.Tags())));
        const int dataType = message.GetTriggerTagDataType(m_project.Tags());
        if (dataType == DISCRETE) {
            AddRow(x, y, "Trigger Condition", Q(message.GetDiscreteValueText()));
        } else {
            // A damaged condition code prints no name instead of stopping on a message box
            // for every message.
            const bool known = message.condition <= COND_LESS_THAN;
            AddRow(x, y, "Trigger Condition", known ? Q(message.GetConditionText()) : QString());
            const ValueTypeUtilities values(static_cast<uint32_t>(dataType));
            if (message.condition == COND_IN_RANGE || message.condition == COND_OUT_OF_RANGE) {
                AddRow(x, y, "Minimum Value", Q(values.ImageToText(message.lowValue)));
                AddRow(x, y, "Maximum Value", Q(values.ImageToText(message.highValue)));
            } else {
                AddRow(x, y, "Value", Q(values.ImageToText(message.lowValue)));
            }
        }
        AddRow(x, y, "Print", message.print ? "TRUE" : "FALSE");
    }
    const std::vector<std::string> active = DisplayLines(message.activeLine, m_project.Tags());
    for (size_t i = 0; i < active.size(); ++i)
        AddRow(x, y, i == 0 ? "Active Message Text" : "", Q(active[i]));
    if (kind == 0) {
        const std::vector<std::string> inactive = DisplayLines(message.inactiveLine, m_project.Tags());
        for (size_t i = 0; i < inactive.size(); ++i)
            AddRow(x, y, i == 0 ? "Inactive Message Text" : "", Q(inactive[i]));
    }
}

// ---- Tag report ----

void PrintLayout::BuildTagRows(bool byAddress) {
    TagDatabase tags(m_project.Tags());
    CopyTagList(m_project.Tags(), tags.WorkingCopy());
    ShowModelMessages(tags.SortTags(byAddress ? kSortKeyAddress : kSortKeyName, true, true));
    uint32_t plc1 = 0, plc2 = 0, internal = 0, expression = 0, highest = 0;
    tags.CountTags(true, &plc1, &plc2, &internal, &expression, &highest);
    m_plc1Tags = static_cast<int>(plc1);
    m_plc2Tags = static_cast<int>(plc2);
    m_internalTags = static_cast<int>(internal);
    m_expressionTags = static_cast<int>(expression);
    m_tagRows.clear();
    m_tagRows.reserve(tags.WorkingCopy().size());
    for (const auto& tag : tags.WorkingCopy()) {
        TagRow row;
        row.kind = static_cast<int>(tag->kind);
        row.name = Q(tag->name);
        row.dataType = Q(tag->GetDataTypeName());
        row.address = Q(tag->address);
        row.hasInitialValue = tag->hasInitialValue != 0;
        if (row.hasInitialValue) {
            row.initialValue =
                tag->dataType == ASCII_STRING
                    ? Q(tag->initialText)
                    : Q(ValueTypeUtilities(tag->dataType).ImageToText(tag->initialValue.data()));
        }
        row.retentive = tag->retentive ? "Retentive Flag" : "Not Retentive";
        if (tag->kind == TAG_KIND_EXPRESSION) {
            row.expression = Q(tag->GetExpressionText());
            row.destination = Q(tag->destinationName);
        }
        m_tagRows.push_back(std::move(row));
    }
    // The sorted copy goes with `tags`; only the rows stay.
}

void PrintLayout::PrintTags(bool byAddress) {
    if (m_buildTagRows) {
        BuildTagRows(byAddress);
        m_buildTagRows = false;
    }
    m_nextTagRow = 0;
    m_tagsDone = false;

    PrintHeader();
    PrintTagTitle();
    PrintFooter();
    PrintTagSummary();
    for (;;) {
        PrintTagPage();
        if (m_tagsDone || m_aborted)
            break;
        StartNextPage();
        // The table starts one line below the header.
        SelectFont(m_tableFont);
        m_bodyTop -= m_tmHeight;
        m_curY -= m_tmHeight;
    }
}

void PrintLayout::PrintTagTitle() {
    SelectFont(m_titleFont);
    TextOut(m_right / 2, m_bodyTop - kTitleHeight, "Tag Database", Align::Centre);
    m_bodyTop -= kTitleHeight * 3 / 2 + m_tmExternalLeading;
    m_curY = m_bodyTop;
}

void PrintLayout::PrintTagSummary() {
    SelectFont(m_summaryFont);
    const int line = m_tmHeight;
    const int valueX = (m_right - m_textX) / 2;
    std::string plcName;
    if (theApp.HasSelectedPlcs())
        theApp.SelectedPlcs().GetPlcName(plcName, 1);
    const std::pair<QString, QString> pairs[] = {
        {"Project Name", ": " + PathToQString(theApp.SingleFilePath())},
        {"PLC Name", ": " + Q(plcName)},
        {"No. of Internal Tags", QString(": %1").arg(m_internalTags)},
        {"No of PLC Tags", QString(": %1").arg(m_plc1Tags)},
        {"No. of Expression Tags", QString(": %1").arg(m_expressionTags)},
    };
    int y = m_bodyTop - 3 * line;
    for (const auto& [label, value] : pairs) {
        TextOut(m_textX, y, label);
        TextOut(valueX, y, value);
        y -= 2 * line;
    }
    m_curY = y;
}

void PrintLayout::PrintTagPage() {
    SelectFont(m_tableFont);
    const int cw = std::max(1, TextWidth("a"));
    const int width = m_rightEdge - m_textX;
    int columnStart[6];
    columnStart[0] = m_textX;
    for (int c = 0; c < 5; ++c)
        columnStart[c + 1] = columnStart[c] + width * kColumnPercent[c] / 100;

    const int ruleTop = m_curY;
    RedLine(m_textX, ruleTop, m_rightEdge, ruleTop);
    const int headingY = ruleTop - 5;
    for (int c = 0; c < 5; ++c)
        TextOut((columnStart[c] + columnStart[c + 1]) / 2, headingY, kColumnHeadings[c],
                Align::Centre);
    const int h = m_tmHeight + m_tmExternalLeading;
    const int ruleHeadings = headingY - (2 * h + 5);
    RedLine(m_textX, ruleHeadings, m_rightEdge, ruleHeadings);
    const int pitch = 20 + h;
    const int half = pitch / 2;
    const int wrapLimit = (width - 180) / cw;
    const int detailX = columnStart[1] + 25 + 4 * cw;

    int y = ruleHeadings - 5;
    bool firstOnPage = true;
    QStringList pieces;
    while (m_nextTagRow < m_tagRows.size()) {
        const TagRow& row = m_tagRows[m_nextTagRow];
        const bool expression = row.kind == TAG_KIND_EXPRESSION;
        int extraLines = row.hasInitialValue ? 1 : 0;
        if (expression) {
            extraLines += WrapText(row.expression, wrapLimit, &pieces);
            if (!row.destination.isEmpty())
                ++extraLines;
            // An expression row goes to the next page when its lines do not fit, unless it
            // starts the page: a row longer than a whole page is printed all the same.
            if (!firstOnPage && y - extraLines * half - pitch < m_bodyBottom)
                break;
        }
        const int number = static_cast<int>(m_nextTagRow) + 1;
        TextOut(columnStart[1] - 25, y, QString::number(number), Align::Right);
        TextOut(columnStart[1] + 25, y, row.name);
        TextOut(columnStart[2] + 25, y, row.dataType);
        TextOut(columnStart[3] + 25, y, row.address);
        TextOut(columnStart[4] + 25, y, KindText(row.kind));
        int line = y;
        if (row.hasInitialValue) {
            line -= half;
            TextOut(detailX, line,
                    QString("%1: %2\t(%3)")
                        .arg("Initial Value", row.initialValue.trimmed(), row.retentive));
        }
        if (expression) {
            for (int i = 0; i < pieces.size(); ++i) {
                line -= half;
                TextOut(detailX, line, i == 0 ? "EXP: " + pieces[i] : pieces[i]);
            }
            if (!row.destination.isEmpty()) {
                line -= half;
                TextOut(detailX, line, "Destination Tag: " + row.destination);
            }
        }
        y = line - pitch;
        ++m_nextTagRow;
        firstOnPage = false;
        const int linesOfRow = row.hasInitialValue ? 2 : 1;
        if ((y - m_bodyBottom) / pitch < linesOfRow)
            break;
    }
    m_tagsDone = m_nextTagRow >= m_tagRows.size();

    // Close the page: a rule under the last row, and the column rules of the headings (from
    // the top rule down one pitch; the detail lines of a row run across the columns).
    const int ruleBottom = y + 5;
    RedLine(m_textX, ruleBottom, m_rightEdge, ruleBottom);
    for (int c = 0; c < 5; ++c)
        RedLine(columnStart[c], ruleTop, columnStart[c], ruleTop - pitch);
    RedLine(m_rightEdge, ruleTop, m_rightEdge, ruleTop - pitch);
    m_curY = ruleBottom;
}
