#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// Writes to the settings only the values that differ from those stored: a write that changes
// nothing leaves the file as it is, since every write of it is flushed to the disk twice (its
// lock and the file itself). The values are ints and texts, stored as their text.
class ChangedSettings {
public:
    explicit ChangedSettings(QSettings& settings) : m_s(settings) {}
    void setValue(const QString& key, const QVariant& value) {
        const QVariant stored = m_s.value(key);
        if (!IntOrText(stored) || !IntOrText(value) || stored.toString() != value.toString())
            m_s.setValue(key, value);
    }
    void beginGroup(const QString& group) { m_s.beginGroup(group); }
    void endGroup() { m_s.endGroup(); }

private:
    // Read from the file a value is a text; written in this run it keeps its type.
    static bool IntOrText(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    }

    QSettings& m_s;
};
