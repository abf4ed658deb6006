#include "ExpressionDlg.h"

#include "Codepage.h"
#include "ComboAdapters.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "ExpressionRichEditCtrl.h"
#include "ExpressionTags.h"
#include "HelpTopics.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "ResizableDialog.h"
#include "ShellServices.h"
#include "Tag.h"
#include "TagDatabase.h"
#include "Vocabulary.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::function<bool(TagDatabase&)>& DefaultAddNewTagDialog()
{
    static std::function<bool(TagDatabase&)> dialog;
    return dialog;
}

QString Text(unsigned id) { return ToQString(LoadResString(id)); }

bool IsDestinationCandidate(const Tag& tag)
{
    return tag.ioType == TAG_IO_READ_WRITE || tag.ioType == TAG_IO_WRITE_ONLY;
}

bool IsListedTag(const Tag& tag)
{
    return tag.dataType != ASCII_STRING && tag.ioType != TAG_IO_WRITE_ONLY;
}

// The help topic of the dialog: its template number plus 0x20000.
// Items of the operator list: all operators but the accumulator, which cannot be typed either.
constexpr int kListedOperators = kExpressionOperatorCount - 1;

} // namespace

ExpressionDlg::ExpressionDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("381");
    setWindowTitle(Text(IDS_EXPRDLG_CAPTION));
    MakeResizable(this);

    auto* tagHint = new QLabel(Text(IDS_EXPRDLG_TAG_HINT));
    tagHint->setWordWrap(true);
    m_tagList = new QListWidget;
    m_tagList->setObjectName("1971");
    m_tagList->setSortingEnabled(true);

    auto* operatorHint = new QLabel(Text(IDS_EXPRDLG_OPERATOR_HINT));
    operatorHint->setObjectName("1110");
    operatorHint->setWordWrap(true);
    m_operatorList = new QListWidget;
    m_operatorList->setObjectName("1970");

    auto* expressionCaption = new QLabel(Text(IDS_EXPRDLG_EXPRESSION));
    expressionCaption->setAlignment(Qt::AlignCenter);
    auto* newLineHint = new QLabel(Text(IDS_EXPRDLG_NEW_LINE_HINT));
    newLineHint->setAlignment(Qt::AlignCenter);
    m_editor = new ExpressionRichEditCtrl;
    m_editor->setObjectName("1976");

    // The destination controls are filled, selected and read, but never shown.
    m_destinationBox = new QGroupBox(Text(IDS_EXPRDLG_DESTINATION), this);
    m_destinationBox->setObjectName("2023");
    m_destinationBox->hide();
    m_destinationCombo = new QComboBox(this);
    m_destinationCombo->setObjectName("2022");
    m_destinationCombo->hide();

    auto* addNewTag = DialogButton(this, Text(IDS_EXPRDLG_ADD_NEW_TAG), "2042");
    auto* ok = DialogButton(this, Text(IDS_EXPRDLG_OK), "1");
    ok->setDefault(true);
    auto* cancel = DialogButton(this, Text(IDS_EXPRDLG_CANCEL), "2");
    auto* help = DialogButton(this, Text(IDS_EXPRDLG_HELP), "57670");
    for (QPushButton* b : {addNewTag, ok, cancel, help})
        b->setMinimumWidth(90);

    // The tag and operator lists keep their width and grow downwards, the editor grows both
    // ways, the operator list follows the right edge and the buttons the bottom edge.
    auto* grid = new QGridLayout;
    grid->addWidget(tagHint, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(expressionCaption, 0, 1);
    grid->addWidget(newLineHint, 1, 1);
    grid->addWidget(operatorHint, 0, 2, 2, 1, Qt::AlignTop);
    grid->addWidget(m_tagList, 2, 0);
    grid->addWidget(m_editor, 2, 1);
    grid->addWidget(m_operatorList, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    const int listWidth = fontMetrics().horizontalAdvance(QString(26, QChar('x'))) + 30;
    for (QWidget* w : {static_cast<QWidget*>(tagHint), static_cast<QWidget*>(m_tagList),
                       static_cast<QWidget*>(operatorHint), static_cast<QWidget*>(m_operatorList)})
        w->setFixedWidth(listWidth);
    m_editor->setMinimumSize(listWidth * 3 / 2, 320);
    NameByLabel(tagHint, m_tagList);
    NameByLabel(operatorHint, m_operatorList);
    NameByLabel(expressionCaption, m_editor);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addNewTag);
    buttons->addSpacing(20);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid, 1);
    main->addLayout(buttons);
    // It opens with the editor that tall; where the screen has no room for that beside the
    // window it was opened from, it may be made lower, down to a smaller editor.
    resize(sizeHint());
    m_editor->setMinimumHeight(240);

    connect(m_operatorList, &QListWidget::itemDoubleClicked, this,
            &ExpressionDlg::OnOperatorDoubleClick);
    connect(m_tagList, &QListWidget::itemDoubleClicked, this, &ExpressionDlg::OnTagDoubleClick);
    connect(addNewTag, &QPushButton::clicked, this, &ExpressionDlg::OnAddNewTag);
    connect(ok, &QPushButton::clicked, this, &ExpressionDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &ExpressionDlg::reject);
    connect(help, &QPushButton::clicked, this, &ExpressionDlg::OnHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &ExpressionDlg::OnHelp);
}

ExpressionDlg::~ExpressionDlg() = default;

int ExpressionDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void ExpressionDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void ExpressionDlg::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;

    for (int i = 0; i < kListedOperators; ++i)
        m_operatorList->addItem(ToQString(g_ExpressionOperatorTexts[i]));

    if (tagServices) {
        for (const auto& tag : tagServices->ListToRead(true))
            if (IsListedTag(*tag) && tag->index != ownerTagIndex)
                m_tagList->addItem(ToQString(tag->name));
    }

    if (!destinationOptional) {
        m_destinationCombo->setEnabled(!noDestination);
        m_destinationBox->setEnabled(!noDestination);
    }

    m_editor->SetUp(this);
    m_editor->tagServices = tagServices;

    if ((!noDestination || destinationOptional) && tagServices) {
        for (const auto& tag : tagServices->ListToRead(true))
            if (IsDestinationCandidate(*tag))
                m_destinationCombo->addItem(ToQString(tag->name));
        m_destinationCombo->model()->sort(0);
        SelectDestination(destinationIndex);
    }

    m_editor->ShowTokens(tokens);
    m_editor->setFocus();
}

void ExpressionDlg::SelectDestination(uint32_t index)
{
    m_destinationCombo->setCurrentIndex(-1);
    if (index == 0 || !tagServices)
        return;
    if (const Tag* tag = tagServices->TagToRead(index, true))
        m_destinationCombo->setCurrentIndex(m_destinationCombo->findText(ToQString(tag->name)));
}

void ExpressionDlg::OnOperatorDoubleClick(QListWidgetItem*)
{
    const int row = m_operatorList->currentRow();
    if (row < 0)
        return;
    if (row == 0) {
        // IF ( ) THEN ( ) ELSE ( ) ENDIF, the keywords in blue.
        m_editor->InsertColoured("IF", COLOUR_KEYWORD);
        m_editor->InsertColoured("()", COLOUR_PLAIN);
        m_editor->InsertColoured("THEN", COLOUR_KEYWORD);
        m_editor->InsertColoured("()", COLOUR_PLAIN);
        m_editor->InsertColoured("ELSE", COLOUR_KEYWORD);
        m_editor->InsertColoured("()", COLOUR_PLAIN);
        m_editor->InsertColoured("ENDIF", COLOUR_KEYWORD);
    } else {
        m_editor->InsertColoured(g_ExpressionOperators[row], COLOUR_PLAIN);
    }
    m_editor->SetInsertColour(COLOUR_PLAIN);
    m_editor->setFocus();
}

void ExpressionDlg::OnTagDoubleClick(QListWidgetItem*)
{
    const QListWidgetItem* item = m_tagList->currentItem();
    if (!item || item->text().isEmpty())
        return;
    m_editor->InsertColoured(FromQString(item->text()), COLOUR_TAG);
    m_editor->SetInsertColour(COLOUR_PLAIN);
    m_editor->setFocus();
}

void ExpressionDlg::OnAddNewTag()
{
    if (!tagServices)
        return;
    uint32_t highest = 0;  // counted here: the tag services' count shows a message of its own
    for (const auto& tag : tagServices->ListToRead(true))
        highest = std::max(highest, tag->index);
    if (highest >= 30000) {
        ErrorMessageBox(IDS_TAG_INDEX_LIMIT, MB_ICONINFORMATION);
        return;
    }
    const size_t before = tagServices->ListToRead(true).size();
    const auto& addNewTag = addNewTagDialog ? addNewTagDialog : DefaultAddNewTagDialog();
    if (!addNewTag || !addNewTag(*tagServices))
        return;
    if (tagServices->ListToRead(true).size() <= before)
        return;
    const Tag& tag = *tagServices->ListToRead(true).back();
    if (IsDestinationCandidate(tag))
        m_destinationCombo->addItem(ToQString(tag.name));
    if (IsListedTag(tag))
        m_tagList->addItem(ToQString(tag.name));
    if (tagDatabaseDialog)
        tagDatabaseDialog->InsertTagRow(tag);
}

void ExpressionDlg::OnHelp() { ShowContextHelp(this, kHelpExpression); }

bool ExpressionDlg::IsTagReferenced(uint32_t tagIndex, const TokenList& list)
{
    return tagServices && ::IsTagReferenced(tagIndex, list, tagServices->ListToRead(true));
}

void ExpressionDlg::OnOK()
{
    if (!tagServices)
        return;
    m_editor->ownerTagIndex = ownerTagIndex;
    ExpressionDialogInput in;
    in.editorText = m_editor->EditorText();
    in.colours = m_editor->EditorColours();
    in.ownerTagIndex = ownerTagIndex;
    in.noDestination = noDestination != 0;
    in.destinationOptional = destinationOptional != 0;
    in.comboHasSelection = m_destinationCombo->currentIndex() >= 0;

    ExpressionDialogOutput out;
    out.destinationIndex = destinationIndex;
    out.destinationName = destinationName;
    EXPR_DIALOG_FOCUS focus = EXPR_FOCUS_NONE;
    const bool accepted =
        ReportModelResult(
            AcceptExpressionDialog(*tagServices, ComboText(m_destinationCombo), in, out, &focus))
            .Ok();
    if (!accepted) {
        if (focus == EXPR_FOCUS_EDITOR)
            m_editor->setFocus();
        else if (focus == EXPR_FOCUS_COMBO)
            m_destinationCombo->setFocus();
        return;
    }
    tokens = std::move(out.tokens);
    expressionText = out.expressionText;
    destinationIndex = out.destinationIndex;
    destinationName = out.destinationName;
    accept();
}

bool EditTagExpression(QWidget* parent, TagDatabase& tags, Tag& tag)
{
    ExpressionDlg dialog(parent);
    dialog.tagServices = &tags;
    CopyTokenList(tag.tokens, dialog.tokens);
    dialog.noDestination = tag.noDestination;
    dialog.destinationIndex = tag.destinationIndex;
    dialog.ownerTagIndex = tag.index;
    if (dialog.exec() != QDialog::Accepted) {
        DeleteTokenList(dialog.tokens);
        return false;
    }
    CopyTokenList(dialog.tokens, tag.tokens);
    tag.destinationIndex = dialog.destinationIndex;
    if (dialog.destinationIndex != 0)
        tag.destinationName = dialog.destinationName;
    tag.expressionText = dialog.expressionText;
    DeleteTokenList(dialog.tokens);
    return true;
}

void SetDefaultAddNewTagDialog(std::function<bool(TagDatabase&)> dialog)
{
    DefaultAddNewTagDialog() = std::move(dialog);
}
