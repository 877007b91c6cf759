/*
 * Adds the practice and results entries to a menu, provided the record is on, readable and not
 * empty.
 */
#include "windows/RecordMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "errors/Errors.h"
#include "model/RecordModel.h"
#include "windows/ErrorReport.h"

namespace quellmar {

bool addRecordEntries(QMenu& menu, QActionGroup& group, RecordModel& record,
                      const std::function<void()>& choose, const std::function<void()>& showRecord) {
    qsizetype left = 0;
    try {
        // All reading comes before the first addAction, so an early return leaves the menu
        // untouched.
        if (!record.isOn() || record.read().isEmpty()) {
            return false;
        }
        left = record.practiceWords().size();
    } catch (const FileError&) {
        return false;  // a record that cannot be read offers nothing; the categories still play
    }
    QAction* practice = menu.addAction(practiceEntryText(left));
    practice->setObjectName(QStringLiteral("practiceEntry"));
    practice->setCheckable(true);
    practice->setEnabled(left > 0 && record.canChoosePractice());
    group.addAction(practice);
    // With no words left the entry is neither enabled nor checked, even if the record still has
    // practice chosen.
    const bool chosen = left > 0 && record.isPracticeChosen();
    practice->setChecked(chosen);
    // The lambda holds its own copy of the function, since the caller's may be gone by the time
    // the entry is picked.
    QObject::connect(practice, &QAction::triggered, &menu, [choose] { guarded(choose); });
    QAction* results = menu.addAction(QStringLiteral("Wyniki…"));
    results->setObjectName(QStringLiteral("recordEntry"));
    QObject::connect(results, &QAction::triggered, &menu, [showRecord] { guarded(showRecord); });
    return chosen;
}

}  // namespace quellmar
