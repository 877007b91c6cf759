#pragma once

#include "windows/ToolWindow.h"

class QLabel;
class QTreeWidget;

namespace quellmar {

class FlatButton;
class RecordModel;

// "Wyniki": the player's record at a glance, per category the games won and lost and beneath it
// the words lost, with the day and how far each is in the practice; "Wyczyść" forgets it all
// after a question.
class RecordWindow : public ToolWindow {
    Q_OBJECT
  public:
    RecordWindow(RecordModel& record, QWidget& owner);

    QLabel* summary = nullptr;
    QTreeWidget* recordTable = nullptr;
    FlatButton* clearButton = nullptr;
    FlatButton* okButton = nullptr;

    static inline const QString kClearQuestion =
        QStringLiteral("Czy na pewno usunąć wszystkie wyniki i słowa do powtórki?");

    // Fills the table with what the record holds now.
    void showRecord();
    // "Wyczyść", after the question.
    void clearRecord();

  protected:
    void onShown() override;

  private:
    RecordModel& m_record;
};

}  // namespace quellmar
