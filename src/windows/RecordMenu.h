#pragma once

#include <functional>

class QActionGroup;
class QMenu;

namespace quellmar {

class RecordModel;

// The menu of what to play, after "Wszystkie kategorie": "Powtórka" (in `group`, chosen by
// `choose`) and "Wyniki…" (`showRecord`), while the record is kept and holds a game. Greyed,
// "Powtórka" says that nothing is left to practise. Returns whether the practice is the choice.
bool addRecordEntries(QMenu& menu, QActionGroup& group, RecordModel& record,
                      const std::function<void()>& choose, const std::function<void()>& showRecord);

}  // namespace quellmar
