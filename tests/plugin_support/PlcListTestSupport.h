#pragma once

// Support for the tests of the plug-ins that keep a PLC list: a fixture that checks addresses
// against an attributes file of the test's own, and readers of the list dialogs' controls.

#include "FileUtil.h"
#include "PluginLoader.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableWidget>

#include <initializer_list>
#include <string>
#include <vector>

// Tests of one plug-in that check addresses against the attributes file m_atr.
template <typename Derived> class PlcListFixture : public PluginFixture<Derived> {
protected:
    void SetUp() override {
        PluginFixture<Derived>::SetUp();
        m_count = this->s_plugin->template Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
        ASSERT_NE(m_count, nullptr);
    }
    // Writes the file m_atr and has the plug-in read it afresh (it keeps the set of the path
    // it read last); the file must list `plcs` PLCs.
    void UseAtrFile(const std::string& name, const Bytes& bytes, int plcs) {
        m_atr = PrivateTempFolder() + name;
        ASSERT_TRUE(WriteFileAtomic(m_atr, bytes));
        ASSERT_EQ(m_count(m_atr.c_str()), plcs);
    }
    ValidateResult Validate(const char* text, int dataType, bool quiet = false) {
        return ValidateAsHost(quiet ? this->m_validateQuiet : this->m_validate, text, dataType,
                              m_atr.c_str(), Derived::kAddressSize);
    }

    PFN_GetNoOfPlcsMapped m_count = nullptr;
    std::string m_atr;
};

// Selects exactly these rows of a list.
inline void SelectListRows(QTableWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

inline std::vector<std::string> ListColumn(QTableWidget* list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts.push_back(list->item(row, column)->text().toStdString());
    return texts;
}

inline std::vector<std::string> ComboItems(QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i)
        texts.push_back(box->itemText(i).toStdString());
    return texts;
}

// The texts `first` followed by the numbers from..to.
inline std::vector<std::string> NumberTexts(std::vector<std::string> first, int from, int to) {
    for (int n = from; n <= to; ++n)
        first.push_back(std::to_string(n));
    return first;
}
