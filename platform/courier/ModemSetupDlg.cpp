// The link's modem setup dialog: where the modem is and what it dials.
#include "SerialComm.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

QLineEdit* AddField(QFormLayout* form, const char* label, const std::string& value,
                    const char* name)
{
    auto* edit = new QLineEdit(QString::fromStdString(value));
    edit->setObjectName(QLatin1String(name));
    form->addRow(QLatin1String(label), edit);
    return edit;
}

} // namespace

bool SerialComm::ShowModemSetUpDlg(QWidget* parent)
{
    MODEM_OPTIONS o;
    GetModemOptions(o);
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Modem Setup"));
    auto* form = new QFormLayout(&dlg);
    QLineEdit* device = AddField(form, "Modem port", o.deviceId, "deviceId");
    QLineEdit* init = AddField(form, "Initialization command", o.initCommand, "initCommand");
    QLineEdit* country = AddField(form, "Country", o.country, "country");
    QLineEdit* area = AddField(form, "Area code", o.areaCode, "areaCode");
    QLineEdit* phone = AddField(form, "Phone number", o.phoneNumber, "phoneNumber");
    auto* useArea = new QCheckBox(QStringLiteral("Use country and area code"));
    useArea->setObjectName(QStringLiteral("useCountryAndArea"));
    useArea->setChecked(o.useCountryAndArea);
    form->addRow(useArea);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    o.deviceId = device->text().toStdString();
    o.initCommand = init->text().toStdString();
    o.country = country->text().toStdString();
    o.areaCode = area->text().toStdString();
    o.phoneNumber = phone->text().toStdString();
    o.useCountryAndArea = useArea->isChecked();
    o.displayableNumber = (o.useCountryAndArea ? o.areaCode + " " : std::string()) + o.phoneNumber;
    o.dialableNumber = (o.useCountryAndArea ? o.areaCode : std::string()) + o.phoneNumber;
    SetModemOptions(o);
    return true;
}
