#include "DialogKit.h"

#include "Codepage.h"
#include "MessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>

#include <algorithm>

namespace {

// Qt keeps the description of a value type from the first library that uses the type, and
// hands every later library that description. A plug-in's description goes when the plug-in
// is unloaded: had a plug-in been the first to set a list cell's alignment (stored as
// Qt::Alignment), the next dialog to set one after the program unloaded that plug-in (the same
// plug-in loaded again, or another) read freed memory and crashed. The toolbox stays loaded as
// long as the program, so it describes the types of the plug-ins' dialogs as it is loaded.
[[maybe_unused]] const int kAlignmentType = qRegisterMetaType<Qt::Alignment>();

// Room around a cell's or a header's text.
constexpr int kCellPadding = 16;

int HeaderTextWidth(const QTableWidget* list, int column) {
    const QTableWidgetItem* header = list->horizontalHeaderItem(column);
    return header ? list->horizontalHeader()->fontMetrics().horizontalAdvance(header->text()) +
                        kCellPadding
                  : 0;
}

// The list is never narrower than its columns, so that it needs no horizontal scroll bar.
void FitListWidthToColumns(QTableWidget* list) {
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 2;
    for (int c = 0; c < list->columnCount(); ++c)
        width += list->columnWidth(c);
    list->setMinimumWidth(width);
}

bool AllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Up to four dot-separated parts of at most three digits, none above 255. Four filled parts
// are an address; fewer, or an empty part, may still become one while the user types.
class IpAddressValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const QStringList parts = input.split('.');
        if (parts.size() > 4)
            return Invalid;
        bool whole = parts.size() == 4;
        for (const QString& part : parts) {
            if (part.isEmpty()) {
                whole = false;
                continue;
            }
            if (part.size() > 3 || !AllDigits(part) || part.toInt() > 255)
                return Invalid;
        }
        return whole ? Acceptable : Intermediate;
    }
};

// A caption as a screen reader says it: without its mnemonic marks, on one line.
QString SpokenName(QString caption) {
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return caption.simplified();
}

// The buttons that make one choice with `button`: those of its exclusive group, or the
// auto-exclusive buttons of its parent outside any group; none for a button of no choice.
QList<QAbstractButton*> ChoiceOf(QAbstractButton* button) {
    if (!button->isCheckable())
        return {};
    if (QButtonGroup* group = button->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton*>{};
    if (!button->autoExclusive() || !button->parentWidget())
        return {};
    QList<QAbstractButton*> choice;
    for (QAbstractButton* b :
         button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->isCheckable() && b->autoExclusive() && !b->group())
            choice.append(b);
    return choice;
}

// Qt takes Tab from the other buttons of a choice only once one of them has had the focus, and
// then leaves it on that one whichever the program checks later: until then Tab comes to a
// choice at its first button, where Space changes the setting. Here the checked button of each
// choice in `window` takes Tab and the others leave it to it (they still take a click and the
// arrow keys); a choice with no checked button it can give the focus to keeps Tab on each.
void GiveTabToCheckedButtons(QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        if (!(policy & Qt::ClickFocus))
            continue;
        const QList<QAbstractButton*> choice = ChoiceOf(button);
        if (choice.size() < 2)
            continue;
        const auto checked =
            std::find_if(choice.begin(), choice.end(), [window](QAbstractButton* b) {
                return b->isChecked() && b->isEnabled() && b->isVisibleTo(window);
            });
        const bool takesTab = checked == choice.end() || *checked == button;
        button->setFocusPolicy(takesTab ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                        : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

// Gives Tab to the checked buttons of a window as it shows, and again before each Tab or
// Shift+Tab moves the focus (the program may have checked another button meanwhile).
class CheckedButtonTabs : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget->isWindow()) {
            GiveTabToCheckedButtons(widget);
        } else if (event->type() == QEvent::KeyPress && widget == QApplication::focusWidget()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                GiveTabToCheckedButtons(widget->window());
        }
        return false;
    }
};

} // namespace

void TabToCheckedButtons() {
    static CheckedButtonTabs* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new CheckedButtonTabs(qApp);
    qApp->installEventFilter(filter);
}

QLabel* NamedLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // One pattern for every such edit: a pattern is compiled at its first use, once for all
    // the copies that share it.
    static const QRegularExpression digits("[0-9]*");
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    return edit;
}

QLineEdit* IpAddressEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new IpAddressValidator(edit));
    return edit;
}

QPushButton* DialogButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void FitButtonToTexts(QPushButton* button, std::initializer_list<QString> texts) {
    constexpr int kRoom = 40;
    int width = button->minimumWidth();
    for (QString text : texts)
        width = std::max(width, button->fontMetrics().horizontalAdvance(text.remove('&')) + kRoom);
    button->setMinimumWidth(width);
}

QRadioButton* GroupRadio(QWidget* parent, QButtonGroup* group, int index, const QString& text,
                         const char* name) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    group->addButton(radio, index);
    return radio;
}

QWidget* AddRadioPair(QWidget* parent, QBoxLayout* layout, const QString& title,
                      QButtonGroup*& group, const QString& text0, const char* name0,
                      const QString& text1, const char* name1, Qt::Orientation orientation) {
    auto* box = new QGroupBox(title, parent);
    QBoxLayout* boxLayout = nullptr;
    if (orientation == Qt::Vertical) {
        boxLayout = new QVBoxLayout(box);
    } else {
        // One line of choices: no more room above and below it than between lines of a form.
        boxLayout = new QHBoxLayout(box);
        const QMargins margins = boxLayout->contentsMargins();
        boxLayout->setContentsMargins(margins.left(), 2, margins.right(), 2);
    }
    group = new QButtonGroup(box);
    boxLayout->addWidget(GroupRadio(box, group, 0, text0, name0));
    boxLayout->addWidget(GroupRadio(box, group, 1, text1, name1));
    layout->addWidget(box);
    return box;
}

void AddModbusOrderGroups(QWidget* parent, QBoxLayout* layout, QButtonGroup*& byteOrder,
                          QButtonGroup*& wordOrder, QButtonGroup*& charOrder,
                          Qt::Orientation orientation) {
    AddRadioPair(parent, layout, "Byte Order", byteOrder, "Low Byte, High Byte", "1030",
                 "High Byte, Low Byte (Default)", "1031", orientation);
    AddRadioPair(parent, layout, "Word Order", wordOrder, "Low Word, High Word (Default)", "1032",
                 "High Word, Low Word", "1033", orientation);
    AddRadioPair(parent, layout, "Character Order in Registers", charOrder,
                 "Char 1, Char 2 (Default)", "1035", "Char 2, Char 1", "1036", orientation);
}

void CheckGroupIndex(QButtonGroup* group, int index) {
    // An exclusive group cannot uncheck its last button: lift that while setting.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == index);
    group->setExclusive(true);
}

QComboBox* ListCombo(QWidget* parent, const char* name, const QStringList& items, bool enabled) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setEnabled(enabled);
    return combo;
}

QStringList NumberTexts(int first, int last) {
    QStringList texts;
    texts.reserve(std::max(0, last - first + 1));
    for (int n = first; n <= last; ++n)
        texts.append(QString::number(n));
    return texts;
}

QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control);
    row->addWidget(new QLabel(unit, box));
    return box;
}

void AddLabelledRow(QGridLayout* grid, int row, const QString& label, QWidget* control) {
    auto* text = new QLabel(label, grid->parentWidget());
    grid->addWidget(text, row, 0);
    grid->addWidget(control, row, 1);
    NameByLabel(text, control);
}

void NameByLabel(QLabel* label, QWidget* control) {
    QWidget* field = control;
    if (!(field->focusPolicy() & Qt::TabFocus) && !field->focusProxy()) {
        for (QWidget* child : control->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus) {
                field = child;
                break;
            }
    }
    label->setBuddy(field);
    // A screen reader finds a label by its buddy only among the field's siblings, and never
    // for a list: a field inside a box of its own (or not yet placed), and a list, are named
    // outright.
    const QString name = LabelName(label);
    const bool siblings = label->parentWidget() && label->parentWidget() == field->parentWidget();
    const bool list = qobject_cast<QAbstractItemView*>(field) != nullptr;
    if ((!siblings || list) && field->accessibleName().isEmpty())
        field->setAccessibleName(name);
    // The text field of an editable combo is where a screen reader finds the focus, and a
    // child of the combo, beside no label: it is named outright too.
    if (auto* combo = qobject_cast<QComboBox*>(field);
        combo && combo->lineEdit() && combo->lineEdit()->accessibleName().isEmpty())
        combo->lineEdit()->setAccessibleName(name);
}

QString LabelName(const QLabel* label) {
    QString name = SpokenName(label->text());
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString IpAddressText(const uint8_t ip[4]) {
    return QString::asprintf("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
}

bool ParseIpAddress(const QString& text, uint8_t ip[4]) {
    const QStringList parts = text.trimmed().split('.');
    uint8_t out[4] = {0, 0, 0, 0};
    bool valid = parts.size() == 4;
    for (int i = 0; valid && i < 4; ++i) {
        // One to three decimal digits: no sign, no blank, no other notation.
        const QString& part = parts[i];
        valid = !part.isEmpty() && part.size() <= 3 && AllDigits(part) && part.toInt() <= 255;
        if (valid)
            out[i] = static_cast<uint8_t>(part.toInt());
    }
    if (!valid)
        std::fill(out, out + 4, 0);
    std::copy(out, out + 4, ip);
    return valid;
}

QString IpAddressFieldMessage(const QString& field) {
    return field + ": please enter four numbers from 0 to 255, separated by dots.";
}

bool ReadIpAddressField(QLineEdit* edit, const QString& field, uint8_t ip[4]) {
    uint8_t read[4];
    if (!ParseIpAddress(edit->text(), read)) {
        Prompt(FromQString(IpAddressFieldMessage(field)), MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    std::copy(read, read + 4, ip);
    return true;
}

int LeadingNumber(const QString& text) {
    long long value = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<long long>(value * 10 + (c.unicode() - '0'), 1000000000LL);
    }
    return static_cast<int>(value);
}

int LeadingInteger(const QString& text) {
    if (text.startsWith('-'))
        return -LeadingNumber(text.mid(1));
    return LeadingNumber(text.startsWith('+') ? text.mid(1) : text);
}

QString FileDialogFilter(const QString& description, const QString& pattern) {
    const auto words = [](QString patterns) {
        patterns.replace(';', ' ');
        return patterns.simplified();
    };
    QString text = description.trimmed();
    const qsizetype open = text.lastIndexOf('(');
    if (text.endsWith(')') && open >= 0) {
        const QString inside = text.mid(open + 1, text.size() - open - 2);
        if (pattern.isEmpty() || words(inside) == words(pattern))
            return inside.contains(';') ? text.left(open) + '(' + words(inside) + ')' : text;
    }
    if (pattern.isEmpty())
        return text;
    return text + " (" + words(pattern) + ')';
}

QString RangeMessage(int low, int high) {
    return QString::asprintf("Please enter an integer between %d and %d.", low, high);
}

bool ReadIntInRange(QLineEdit* edit, int low, int high, int& value) {
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok || v < low || v > high) {
        Prompt(RangeMessage(low, high).toStdString(), MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

DIALOG_BUTTONS AddOkCancelHelp(QDialog* dialog, QBoxLayout* layout,
                               const std::function<void()>& onHelp, const char* okName,
                               const char* cancelName, const char* helpName) {
    DIALOG_BUTTONS b;
    auto* row = new QHBoxLayout;
    row->addStretch();
    b.ok = DialogButton(dialog, QStringLiteral("OK"), okName);
    b.ok->setDefault(true);
    b.cancel = DialogButton(dialog, QStringLiteral("Cancel"), cancelName);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    QObject::connect(b.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (onHelp) {
        b.help = DialogButton(dialog, QStringLiteral("Help"), helpName);
        row->addWidget(b.help);
        QObject::connect(b.help, &QPushButton::clicked, dialog, onHelp);
        QObject::connect(new QShortcut(QKeySequence::HelpContents, dialog), &QShortcut::activated,
                         dialog, onHelp);
    }
    layout->addLayout(row);
    return b;
}

void PressHelpOnF1(QWidget* window, QAbstractButton* help) {
    auto* f1 = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(f1, &QShortcut::activated, help, [help] {
        if (help->isVisible() && help->isEnabled())
            help->click();
    });
}

QTableWidget* ReportList(QWidget* parent, const char* name,
                         std::initializer_list<LIST_COLUMN> columns) {
    auto* list = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    list->setObjectName(QString::fromLatin1(name));
    QStringList headers;
    for (const LIST_COLUMN& c : columns)
        headers << QString::fromLatin1(c.header);
    list->setHorizontalHeaderLabels(headers);
    int column = 0;
    for (const LIST_COLUMN& c : columns) {
        // A header is never cut: its column is at least as wide as its text.
        list->setColumnWidth(column, std::max(c.width, HeaderTextWidth(list, column)));
        ++column;
    }
    FitListWidthToColumns(list);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    // Tab and Shift+Tab leave the list for the buttons, rather than moving from cell to cell.
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    // A screen reader names a list only by its own name: that of the group it stands in.
    if (auto* group = qobject_cast<QGroupBox*>(parent))
        list->setAccessibleName(SpokenName(group->title()));
    return list;
}

void FitListColumn(QTableWidget* list, int column, const QStringList& texts) {
    int width = std::max(list->columnWidth(column), HeaderTextWidth(list, column));
    for (const QString& text : texts)
        width = std::max(width, list->fontMetrics().horizontalAdvance(text) + kCellPadding);
    list->setColumnWidth(column, width);
    FitListWidthToColumns(list);
}

int SetListRow(QTableWidget* list, int row, std::initializer_list<QString> texts) {
    if (row < 0 || row >= list->rowCount()) {
        row = list->rowCount();
        list->insertRow(row);
    }
    int column = 0;
    for (const QString& text : texts)
        list->setItem(row, column++, new QTableWidgetItem(text));
    return row;
}

std::vector<int> SelectedRows(const QTableWidget* list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FillFreePlcIds(QComboBox* box, const std::vector<int>& usedIds, int keepId) {
    box->clear();
    for (int id = 1; id <= 64; ++id)
        if (id == keepId || std::find(usedIds.begin(), usedIds.end(), id) == usedIds.end())
            box->addItem(QString::number(id), id);
    const int keep = box->findData(keepId);
    box->setCurrentIndex(keep >= 0 ? keep : (box->count() > 0 ? 0 : -1));
}

bool TellPlcListFullAfterAdd(QWidget* owner, int count, int maxPlcs) {
    if (count < maxPlcs)
        return false;
    const bool enabled = owner && owner->isEnabled();
    if (owner)
        owner->setEnabled(false);
    Prompt("PLC added. The PLC list is now full: it holds the maximum of " +
               std::to_string(maxPlcs) + (maxPlcs > 1 ? " PLCs." : " PLC."),
           MB_OK | MB_ICONINFORMATION);
    if (owner)
        owner->setEnabled(enabled);
    return true;
}

std::string DeletePlcsQuestion(int count) {
    return "You are about to delete " + std::to_string(count) + (count > 1 ? " PLCs" : " PLC") +
           ".\nAre you sure you want to continue? ";
}

IP_PLC_GROUP AddIpPlcGroup(QWidget* parent, QBoxLayout* layout, bool namedCaptions) {
    IP_PLC_GROUP g{};
    auto* group = new QGroupBox("PLC Details", parent);
    if (namedCaptions)
        group->setObjectName("17002");
    auto* groupLayout = new QVBoxLayout(group);
    g.list = ReportList(group, "17003", {{"PLC Id", 70}, {"IP Address", 150}, {"Port Number", 95}});
    groupLayout->addWidget(g.list);
    auto* counts = new QGridLayout;
    counts->addWidget(NamedLabel(group, "Maximum Number of PLCs:", namedCaptions ? "17006" : ""),
                      0, 0);
    g.maxPlcs = NamedLabel(group, "", "17008");
    counts->addWidget(g.maxPlcs, 0, 1);
    counts->addWidget(NamedLabel(group, "Number of PLCs defined:", namedCaptions ? "17007" : ""),
                      1, 0);
    g.count = NamedLabel(group, "0", "17009");
    counts->addWidget(g.count, 1, 1);
    groupLayout->addLayout(counts);
    auto* buttons = new QHBoxLayout;
    g.add = DialogButton(group, "Add", "17004");
    g.edit = DialogButton(group, "Edit", "17028");
    g.remove = DialogButton(group, "Delete", "17005");
    buttons->addWidget(g.add);
    buttons->addWidget(g.edit);
    buttons->addWidget(g.remove);
    groupLayout->addLayout(buttons);
    layout->addWidget(group);
    return g;
}

bool ConfirmDeletePlcs(int count) {
    return Prompt(DeletePlcsQuestion(count), MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

void EnableAddEditDelete(const QTableWidget* list, QPushButton* add, QPushButton* edit,
                         QPushButton* remove, bool roomLeft) {
    const size_t selected = SelectedRows(list).size();
    add->setEnabled(selected == 0 && roomLeft);
    edit->setEnabled(selected == 1);
    remove->setEnabled(selected >= 1);
}

bool ReadSettingInRange(QLineEdit* edit, int low, int high, const char* message, int& value) {
    const int typed = LeadingInteger(edit->text());
    if (typed < low || typed > high) {
        Prompt(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    value = typed;
    return true;
}
