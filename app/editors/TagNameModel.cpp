#include "TagNameModel.h"

#include "Codepage.h"
#include "TagDatabase.h"
#include "TagTypes.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The names listed for one address type, in list order, with the tag index of each.
struct TagNames {
    std::vector<QString> names;
    std::vector<uint32_t> indexes;
    std::unordered_map<uint32_t, int> rowOf; // the row a tag index selects
};

// A read-only list of tag names: the text of each row and its tag index as the item data.
class TagNameModel final : public QAbstractListModel {
public:
    TagNameModel(std::shared_ptr<const TagNames> names, QObject* parent)
        : QAbstractListModel(parent), m_names(std::move(names)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_names->names.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const size_t row = static_cast<size_t>(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_names->names[row];
        if (role == Qt::UserRole)
            return QVariant::fromValue<uint>(m_names->indexes[row]);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    const TagNames* Names() const { return m_names.get(); }

private:
    std::shared_ptr<const TagNames> m_names;
};

// What of a tag decides whether and how a combo lists it (FillTagCombo reads these).
struct TagKey {
    uint32_t index;
    uint32_t dataType;
    uint32_t ioType;
    std::string name;
};

// The tags as the combos last saw them, and the names made from them by address type.
struct NameCache {
    std::vector<TagKey> tags;
    std::map<uint32_t, std::shared_ptr<const TagNames>> byAddressType;
};

NameCache& Cache() {
    static NameCache cache;
    return cache;
}

bool SameTags(const std::vector<TagKey>& seen, const TagPtrList& tags) {
    if (seen.size() != tags.size())
        return false;
    // The tags lie scattered over the heap: each is asked for some tags ahead of the compare.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i + kAhead < tags.size())
            PrefetchTag(tags[i + kAhead].get());
        const Tag& tag = *tags[i];
        const TagKey& key = seen[i];
        if (key.index != tag.index || key.dataType != tag.dataType || key.ioType != tag.ioType ||
            key.name != tag.name)
            return false;
    }
    return true;
}

std::shared_ptr<const TagNames> NamesFor(const TagDatabase& tags, uint32_t addressType) {
    NameCache& cache = Cache();
    const TagPtrList& list = tags.ListToRead(true);
    if (!SameTags(cache.tags, list)) {
        cache.byAddressType.clear();
        cache.tags.clear();
        cache.tags.reserve(list.size());
        for (const auto& tag : list)
            cache.tags.push_back({tag->index, tag->dataType, tag->ioType, tag->name});
    }
    std::shared_ptr<const TagNames>& slot = cache.byAddressType[addressType];
    if (!slot) {
        auto names = std::make_shared<TagNames>();
        const ComboFill fill = tags.FillTagCombo(0, addressType, false);
        names->names.reserve(fill.entries.size());
        names->indexes.reserve(fill.entries.size());
        for (const ComboEntry& entry : fill.entries) {
            // Of two entries with one index, the later is the one selected.
            names->rowOf[entry.data] = static_cast<int>(names->names.size());
            names->names.push_back(ToQString(entry.text));
            names->indexes.push_back(entry.data);
        }
        slot = std::move(names);
    }
    return slot;
}

} // namespace

void ShowTagNames(QComboBox* box, TagDatabase& tags, uint32_t selectIndex, uint32_t addressType) {
    if (!box)
        return;
    const std::shared_ptr<const TagNames> names = NamesFor(tags, addressType);
    const QSignalBlocker blocker(box);
    const auto* shown = dynamic_cast<const TagNameModel*>(box->model());
    if (!shown || shown->Names() != names.get())
        box->setModel(new TagNameModel(names, box)); // the combo deletes the model it had
    if (box->isEditable() && box->lineEdit())
        box->lineEdit()->setMaxLength(static_cast<int>(kMaxTagNameLength));
    int selected = -1;
    if (selectIndex != 0) {
        const auto it = names->rowOf.find(selectIndex);
        if (it != names->rowOf.end())
            selected = it->second;
    }
    // From no entry to the selected one, so that the edit text is the entry's even when the
    // combo already had it selected.
    box->setCurrentIndex(-1);
    box->setCurrentIndex(selected);
    if (selected < 0 && box->isEditable())
        box->setEditText(QString());
    box->setEnabled(true);
}
