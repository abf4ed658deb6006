#include "DialogKit.h"

#include "MessageBox.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

#include <algorithm>

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

QLineEdit* IpAddressEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}"), edit));
    return edit;
}

QPushButton* DialogButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QRadioButton* GroupRadio(QWidget* parent, QButtonGroup* group, int index, const QString& text,
                         const char* name) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    group->addButton(radio, index);
    return radio;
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

QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control);
    row->addWidget(new QLabel(unit, box));
    return box;
}

void AddLabelledRow(QGridLayout* grid, int row, const QString& label, QWidget* control) {
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
}

QString IpAddressText(const uint8_t ip[4]) {
    return QString::asprintf("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
}

bool ParseIpAddress(const QString& text, uint8_t ip[4]) {
    const QStringList parts = text.trimmed().split('.');
    uint8_t out[4] = {0, 0, 0, 0};
    bool valid = parts.size() == 4;
    for (int i = 0; valid && i < 4; ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        valid = ok && v >= 0 && v <= 255;
        if (valid)
            out[i] = static_cast<uint8_t>(v);
    }
    if (!valid)
        std::fill(out, out + 4, 0);
    std::copy(out, out + 4, ip);
    return valid;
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
