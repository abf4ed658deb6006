#pragma once

#include "ToolboxExport.h"

#include <QComboBox>

// A drop-down list whose width its items never change (a list of serial ports, whose names
// can be long): it is as wide as `columns` characters; an item too long for the box shows
// shortened there, keeping what tells it from the other long items (for two USB adapters'
// /dev/serial/by-id names, the adapter and its serial number), else shortened in the middle;
// whole in the open list and in the tooltip. An editable box (made editable here) shows the
// whole text while the user edits it.
class TOOLBOX_API ElidedComboBox : public QComboBox {
public:
    explicit ElidedComboBox(QWidget* parent = nullptr, int columns = 16, bool editable = false);

    // The current text as the box shows it: shortened where it is too long.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Each item's whole text as its tooltip, the open list as wide as the widest item, and the
    // box's tooltip the current item.
    void FollowItems();
};
