#pragma once

class QComboBox;

namespace quellmar {

// A row selected in the combo box's list while the list is closed, as a screen reader selects
// it, is chosen as a click on that row in the open list chooses it: it becomes the current
// entry and the combo box reports it activated.
void chooseSelectedRows(QComboBox& combo);

}  // namespace quellmar
