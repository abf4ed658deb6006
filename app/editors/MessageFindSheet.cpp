#include "MessageFindSheet.h"

#include "AppServices.h"
#include "Codepage.h"
#include "EditorsStrings.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "MessageList.h"
#include "MessageListView.h"
#include "Messages.h"
#include "ShellServices.h"
#include "Text8.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

std::string Lower8(std::string text) {
    for (char& c : text)
        c = ToLower8(c);
    return text;
}

// The words of a find text cut at single blanks; the empty words of a run of blanks are
// left out (an empty word would match every message).
std::vector<std::string> FindWords(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t blank = text.find(' ', start);
        const size_t end = blank == std::string::npos ? text.size() : blank;
        if (end > start)
            words.push_back(text.substr(start, end - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return words;
}
} // namespace

bool MessageTextMatches(const std::string& lineText, const std::string& findText, int mode,
                        bool matchCase) {
    std::string line = Trim8(lineText);
    std::string find = Trim8(findText);
    if (line.empty() || find.empty())
        return false;
    if (!matchCase) {
        line = Lower8(line);
        find = Lower8(find);
    }
    if (mode == FIND_MATCH_EXACT)
        return line.find(find) != std::string::npos;
    const std::vector<std::string> words = FindWords(find);
    auto contained = [&line](const std::string& w) { return line.find(w) != std::string::npos; };
    if (mode == FIND_ANY_WORD)
        return std::any_of(words.begin(), words.end(), contained);
    return std::all_of(words.begin(), words.end(), contained);
}

MessageFindPage::MessageFindPage(MessageFindSheet* sheet, QWidget* parent)
    : QWidget(parent), m_sheet(sheet) {
    setObjectName("MessageFindPage");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Find What: ", this), 0, 0);
    m_findWhat = new QLineEdit(this);
    m_findWhat->setObjectName("IDC_FIND_WHAT");
    m_findWhat->setMinimumWidth(240);
    grid->addWidget(m_findWhat, 0, 1, 1, 2);

    auto* modes = new QButtonGroup(this);
    const char* modeTexts[3] = {"Match Exact", "Any Word", "All Words"};
    const char* modeNames[3] = {"IDC_MATCH_EXACT", "IDC_ANY_WORD", "IDC_ALL_WORDS"};
    auto* modeColumn = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(modeTexts[i], this);
        m_modes[i]->setObjectName(modeNames[i]);
        modes->addButton(m_modes[i], i);
        modeColumn->addWidget(m_modes[i]);
    }
    m_modes[0]->setChecked(true);
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) { m_sheet->m_nMatchMode = id; });
    grid->addLayout(modeColumn, 1, 0, 3, 1);

    auto* matchCase = new QCheckBox("Match Case", this);
    matchCase->setObjectName("IDC_MATCH_CASE");
    m_matchCase = matchCase;
    connect(matchCase, &QCheckBox::clicked, this,
            [this](bool on) { m_sheet->m_bMatchCase = on ? 1 : 0; });
    grid->addWidget(matchCase, 1, 1);
    grid->addWidget(new QLabel("Search Order", this), 2, 1);
    m_order = new QComboBox(this);
    m_order->setObjectName("IDC_SEARCH_ORDER");
    m_order->addItems({"Down", "Up"});
    connect(m_order, &QComboBox::activated, this, [this](int i) { m_sheet->m_nSearchOrder = i; });
    grid->addWidget(m_order, 2, 2);

    auto* buttons = new QVBoxLayout;
    auto* findNext = new QPushButton("Find Next", this);
    findNext->setObjectName("IDC_FIND_NEXT");
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, &MessageFindPage::OnFindNext);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("IDHELP");
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpMessageFind); });
    buttons->addWidget(findNext);
    buttons->addWidget(help);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 3, 4, 1);
    connect(m_findWhat, &QLineEdit::returnPressed, this, &MessageFindPage::OnFindNext);
}

void MessageFindPage::OnSetActive() {
    m_findWhat->setText(ToQString(m_sheet->m_strFindText));
    m_order->setCurrentIndex(m_sheet->m_nSearchOrder);
    static_cast<QCheckBox*>(m_matchCase)->setChecked(m_sheet->m_bMatchCase != 0);
}

void MessageFindPage::OnFindNext() {
    m_sheet->m_strFindText = FromQString(m_findWhat->text());
    m_sheet->FindNext();
}

MessageFindSheet::MessageFindSheet(int listKind, const QString& caption,
                                                   MessageListView* owner, int firstPage)
    : QDialog(owner), m_nListKind(listKind), m_pOwner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("MessageFindSheet");
    setWindowTitle(caption);
    // The search begins at the message the user is on (the first one when none is selected).
    if (owner)
        m_nSearchPosition = std::max(0, owner->GetNextSelectedRow(-1));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    m_pFindPage = new MessageFindPage(this, tabs);
    tabs->addTab(m_pFindPage, "Find");
    tabs->setCurrentIndex(std::clamp(firstPage, 0, tabs->count() - 1));
    layout->addWidget(tabs);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { ShowContextHelp(this, kHelpMessageFind); });
    m_pFindPage->OnSetActive();
    show();
    m_pFindPage->findChild<QLineEdit*>("IDC_FIND_WHAT")->setFocus();
}

void MessageFindSheet::FindNext() {
    MessageList& list = m_pOwner->Project().MessagesOfKind(m_nListKind);
    const TagPtrList& tags = m_pOwner->Project().Tags();
    const int count = list.GetCount();
    if (count == 0 || Trim8(m_strFindText).empty())
        return;
    // The first step looks at the start message itself; every later one moves on first.
    bool move = m_bSearched;
    m_bSearched = true;
    for (;;) {
        if (move)
            m_nSearchPosition += m_nSearchOrder == 0 ? 1 : -1;
        move = true;
        if (m_nSearchPosition >= count) {
            if (ErrorMessageBox(IDS_FIND_WRAP_TO_TOP, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            m_nSearchPosition = 0;
        } else if (m_nSearchPosition < 0) {
            if (ErrorMessageBox(IDS_FIND_WRAP_TO_BOTTOM, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            m_nSearchPosition = count - 1;
        }
        const std::string text = Trim8(list.GetAt(m_nSearchPosition).activeLine.GetDisplayText(tags));
        if (text.empty())
            return; // the step ends on a message without text
        if (MessageTextMatches(text, m_strFindText, m_nMatchMode, m_bMatchCase != 0)) {
            if (m_pOwner) {
                m_pOwner->ClearSelection();
                m_pOwner->SelectRow(m_nSearchPosition);
                m_pOwner->setFocus();
            }
            return;
        }
    }
}
