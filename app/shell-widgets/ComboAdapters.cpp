#include "ComboAdapters.h"

#include "Codepage.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QSignalBlocker>

void ApplyComboFill(QComboBox* box, const ComboFill& fill) {
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    // A combo that shows a shared list (a tag combo) gets a list of its own again.
    if (!qobject_cast<QStandardItemModel*>(box->model()))
        box->setModel(new QStandardItemModel(0, 1, box));
    box->clear();
    for (const ComboEntry& entry : fill.entries)
        box->addItem(ToQString(entry.text), QVariant::fromValue<uint>(entry.data));
    if (box->isEditable() && box->lineEdit())
        box->lineEdit()->setMaxLength(fill.textLimit > 0 ? fill.textLimit : 32767);
    box->setCurrentIndex(fill.selected >= 0 && fill.selected < box->count() ? fill.selected : -1);
    if (fill.selected < 0 && box->isEditable())
        box->setEditText(QString());
    box->setEnabled(fill.enabled);
}

std::string ComboText(const QComboBox* box) {
    if (!box)
        return {};
    if (box->isEditable())
        return FromQString(box->currentText());
    return box->currentIndex() >= 0 ? FromQString(box->currentText()) : std::string();
}

uint32_t ComboData(const QComboBox* box, uint32_t fallback) {
    if (!box || box->currentIndex() < 0)
        return fallback;
    return box->currentData().toUInt();
}

void SelectComboData(QComboBox* box, uint32_t data) {
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findData(QVariant::fromValue<uint>(data)));
}

void SelectComboDataOrFirst(QComboBox* box, uint32_t data) {
    SelectComboData(box, data);
    if (box && box->currentIndex() < 0 && box->count() > 0) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(0);
    }
}

void PrepareTagNameCombo(QComboBox* box) {
    if (!box)
        return;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setDuplicatesEnabled(true);
}
