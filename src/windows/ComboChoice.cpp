/*
 * Turns a selection change in a closed combo box's list into a full choice: the current index
 * moves first, then both activation signals go out, so their receivers already see the new entry.
 */
#include "windows/ComboChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace quellmar {

void chooseSelectedRows(QComboBox& combo) {
    QAbstractItemView* list = combo.view();
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &combo,
                     [&combo, list](const QItemSelection& selected) {
                         // In the open list the selection follows the mouse; a click there
                         // chooses by itself.
                         if (list->isVisible() || selected.isEmpty()) {
                             return;
                         }
                         const int row = selected.indexes().constFirst().row();
                         // An editable combo box can hold typed text while its index still points
                         // at this row, so an equal index alone does not mean the row is already
                         // chosen.
                         if (row == combo.currentIndex() && combo.currentText() == combo.itemText(row)) {
                             return;
                         }
                         combo.setCurrentIndex(row);
                         Q_EMIT combo.activated(row);
                         Q_EMIT combo.textActivated(combo.itemText(row));
                     });
}

}  // namespace quellmar
