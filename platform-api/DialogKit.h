#pragma once

// The building blocks that the settings dialogs of the program and of the plug-ins repeat:
// named controls, a digits-only edit, radio groups bound to an index, IP address text, the
// OK / Cancel / Help row and the range check of a numeric edit. Each dialog then reads as the
// list of its controls.

#include "ToolboxExport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

// The name filter of a file dialog from one filter entry: the description the user reads and
// the pattern the dialog matches ("*.lcm", "*.xls;*.xlsx"). A description that already ends
// with its patterns in brackets ("Lumicade Projects ( *.lcm )") is shown as written, not
// followed by a second bracket; patterns separated by ';' are given to the dialog apart, since
// it matches a bracket's words separated by blanks.
TOOLBOX_API QString FileDialogFilter(const QString& description, const QString& pattern = {});

// A label with that text, named `name`.
TOOLBOX_API QLabel* NamedLabel(QWidget* parent, const QString& text, const char* name);
// A line edit that takes decimal digits only, named `name`.
TOOLBOX_API QLineEdit* NumberEdit(QWidget* parent, const char* name);
// A line edit for a dotted IPv4 address: it takes at most four dot-separated parts of digits,
// none above 255. A part may stay empty while the user edits; ReadIpAddressField refuses it.
TOOLBOX_API QLineEdit* IpAddressEdit(QWidget* parent, const char* name);
// A push button that never becomes the default by focus alone.
TOOLBOX_API QPushButton* DialogButton(QWidget* parent, const QString& text, const char* name);
// F1 in `window` presses `help`, the Help button of a window that lays out its own buttons
// (the kit's OK / Cancel / Help row has F1 already).
TOOLBOX_API void PressHelpOnF1(QWidget* window, QAbstractButton* help);
// Keeps a button wide enough for each of the texts it shows in turn, with room around them.
TOOLBOX_API void FitButtonToTexts(QPushButton* button, std::initializer_list<QString> texts);
// A radio button that stands for `index` in `group`.
TOOLBOX_API QRadioButton* GroupRadio(QWidget* parent, QButtonGroup* group, int index,
                                     const QString& text, const char* name);
// A titled box of two radio buttons standing for 0 and 1 in a new group (returned in
// `group`), added to `layout`; the two one above the other, or side by side on one low line
// (Qt::Horizontal).
TOOLBOX_API QWidget* AddRadioPair(QWidget* parent, QBoxLayout* layout, const QString& title,
                                  QButtonGroup*& group, const QString& text0, const char* name0,
                                  const QString& text1, const char* name1,
                                  Qt::Orientation orientation = Qt::Vertical);
// The byte, word and character order groups of Modbus settings (ids 1030/1031, 1032/1033,
// 1035/1036), each radio standing for 0 and 1; each group's two radios laid out as
// `orientation` says.
TOOLBOX_API void AddModbusOrderGroups(QWidget* parent, QBoxLayout* layout, QButtonGroup*& byteOrder,
                                      QButtonGroup*& wordOrder, QButtonGroup*& charOrder,
                                      Qt::Orientation orientation = Qt::Vertical);
// Tab and Shift+Tab come to a choice of radio buttons (an exclusive group, or the
// auto-exclusive buttons of one parent) at its checked button, in every window of the
// application from now on, the plug-ins' too.
TOOLBOX_API void TabToCheckedButtons();
// Checks the button of `index` (none when no button has it).
TOOLBOX_API void CheckGroupIndex(QButtonGroup* group, int index);
// A drop-down list of fixed items, named `name`; a disabled one only shows its setting.
TOOLBOX_API QComboBox* ListCombo(QWidget* parent, const char* name, const QStringList& items,
                                 bool enabled = true);
// The whole numbers from `first` to `last` as texts, the items of a drop-down list of them.
TOOLBOX_API QStringList NumberTexts(int first, int last);
// A control followed by its unit ("(tenths of a second)"), as one widget for a grid row.
TOOLBOX_API QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit);
// A label and its control on one row of a grid; the label names the control (NameByLabel).
TOOLBOX_API void AddLabelledRow(QGridLayout* grid, int row, const QString& label, QWidget* control);
// Makes `label` the label of `control` (or of the control inside it that takes the focus, where
// `control` is a box holding it and its unit): its mnemonic moves the focus there, and a screen
// reader says its text as the control's name (and as the name of an editable combo's text).
TOOLBOX_API void NameByLabel(QLabel* label, QWidget* control);
// The name a label gives its control: its text as a screen reader says it, without a colon at
// its end.
TOOLBOX_API QString LabelName(const QLabel* label);

// A report-style list: the column headers and widths, grid lines, whole rows selected (several
// at once), not editable in place, no row numbers. A column is at least as wide as its header
// and the list as wide as its columns.
struct LIST_COLUMN {
    const char* header;
    int width;
};
TOOLBOX_API QTableWidget* ReportList(QWidget* parent, const char* name,
                                     std::initializer_list<LIST_COLUMN> columns);
// Widens a column of a report list to its widest text (its header among them), and the list
// with it.
TOOLBOX_API void FitListColumn(QTableWidget* list, int column, const QStringList& texts);
// Writes the texts into the cells of a row (a new last row when row is out of range); returns
// the row.
TOOLBOX_API int SetListRow(QTableWidget* list, int row, std::initializer_list<QString> texts);
// The rows selected in a report list, in ascending order.
TOOLBOX_API std::vector<int> SelectedRows(const QTableWidget* list);

// The PLC ids 1 to 64 (item data = the id) that no PLC of usedIds has, keepId staying in;
// keepId is selected when it is there, else the first (lowest free) id.
TOOLBOX_API void FillFreePlcIds(QComboBox* box, const std::vector<int>& usedIds, int keepId);
// After an add to a PLC list with a modeless PLC Details dialog: when the add filled the
// list, tells the user so (information icon, the owner disabled meanwhile so that only the
// message takes input) and gives true; the caller then closes its PLC Details dialog rather
// than turn it to another PLC.
TOOLBOX_API bool TellPlcListFullAfterAdd(QWidget* owner, int count, int maxPlcs);
// "You are about to delete 2 PLCs.\nAre you sure you want to continue? " for a count of PLCs.
TOOLBOX_API std::string DeletePlcsQuestion(int count);

// The "PLC Details" box of the Ethernet PLC-list dialogs, added to `layout`: the list (17003:
// PLC Id, IP Address, Port Number), "Maximum Number of PLCs:" with the maximum (17008),
// "Number of PLCs defined:" with the count (17009, "0"), and Add (17004), Edit (17028) and
// Delete (17005). With namedCaptions the box (17002) and the two captions (17006, 17007) are
// named too.
struct IP_PLC_GROUP {
    QTableWidget* list;
    QLabel* maxPlcs;
    QLabel* count;
    QPushButton* add;
    QPushButton* edit;
    QPushButton* remove;
};
TOOLBOX_API IP_PLC_GROUP AddIpPlcGroup(QWidget* parent, QBoxLayout* layout, bool namedCaptions);
// Asks DeletePlcsQuestion(count) (Yes / No, information icon); true for Yes.
TOOLBOX_API bool ConfirmDeletePlcs(int count);
// The Add / Edit / Delete buttons of a PLC list whose PLCs open a details dialog one at a
// time: Add while no row is selected and the list has room, Edit for one selected row, Delete
// for any selection.
TOOLBOX_API void EnableAddEditDelete(const QTableWidget* list, QPushButton* add, QPushButton* edit,
                                     QPushButton* remove, bool roomLeft);

// "a.b.c.d" of four address bytes.
TOOLBOX_API QString IpAddressText(const uint8_t ip[4]);
// Reads "a.b.c.d" with each part 0-255; anything else gives 0.0.0.0 and false.
TOOLBOX_API bool ParseIpAddress(const QString& text, uint8_t ip[4]);
// The message for an address field whose text is not an address: "IP Address: please enter
// four numbers from 0 to 255, separated by dots." with the field's caption.
TOOLBOX_API QString IpAddressFieldMessage(const QString& field);
// Reads the address of an IP address edit captioned `field`. Text that is not four numbers
// 0-255 shows IpAddressFieldMessage(field) (exclamation icon), puts the focus on the edit
// with its text selected and gives false; `ip` is then unchanged.
TOOLBOX_API bool ReadIpAddressField(QLineEdit* edit, const QString& field, uint8_t ip[4]);
// Leading decimal digits of a text; 0 when there are none. Saturates at 1,000,000,000, far
// beyond every range a dialog accepts, so no typed number wraps.
TOOLBOX_API int LeadingNumber(const QString& text);

// A whole number at the start of a text, with an optional sign ("-1" is -1, "12ab" 12, "x"
// 0); saturates at +-1,000,000,000 like LeadingNumber.
TOOLBOX_API int LeadingInteger(const QString& text);

// Reads the leading whole number of `edit` (LeadingInteger) within [low, high]; outside it
// shows `message` (exclamation icon) and gives false, `value` then unchanged.
TOOLBOX_API bool ReadSettingInRange(QLineEdit* edit, int low, int high, const char* message,
                                    int& value);

// The text of a failed range check: "Please enter an integer between %d and %d.".
TOOLBOX_API QString RangeMessage(int low, int high);
// Reads a whole number within [low, high] from `edit`. Outside the range (or not a number)
// it shows the range message, puts the focus on the edit with its text selected and returns
// false; `value` is then unchanged.
TOOLBOX_API bool ReadIntInRange(QLineEdit* edit, int low, int high, int& value);

// The OK / Cancel / Help row at the end of a dialog. OK runs accept(), Cancel reject(); Help
// and F1 run `onHelp` (no Help button when it is empty). The names are the controls' ids.
struct DIALOG_BUTTONS {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};
TOOLBOX_API DIALOG_BUTTONS AddOkCancelHelp(QDialog* dialog, QBoxLayout* layout,
                                           const std::function<void()>& onHelp,
                                           const char* okName = "1", const char* cancelName = "2",
                                           const char* helpName = "57670");
