#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QLabel;
class QWidget;
class QLineEdit;
class QSpinBox;

namespace quellmar {

class EditorSession;
class FlatButton;
class ToolWindow;
class WordListView;

// The editor's column for hints, opened by the button "Podpowiedzi »" at the left of its button
// panel: the window grows to the right by the column and shrinks back when it is closed, so the
// editor keeps its size and every control its place until a teacher opens it. The column writes
// the hint of the word selected in the list and the misses after which a hint costs nothing.
// Its controls exist while it is open, and are gone with it.
class HintColumn : public QObject {
    Q_OBJECT
  public:
    static constexpr int kWidth = 216;

    // `watchKeys` gives the editor's own key handling (Esc closes it) to a control of the column.
    HintColumn(ToolWindow& editor, EditorSession& session, WordListView& words, QWidget& buttonPanel,
               std::function<void(QWidget*)> watchKeys);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // Shows the selected word's hint and the category's free count afresh.
    void refresh();
    // "Zapisz podpowiedź" and Enter in the hint edit.
    void saveHint();
    void saveFreeAfter(int misses);

    FlatButton* toggleButton = nullptr;
    QWidget* column = nullptr;  // while open: the frame that holds the controls below
    QLabel* hintWordLabel = nullptr;
    QLabel* selectedWordLabel = nullptr;
    QLineEdit* hintEdit = nullptr;
    FlatButton* saveHintButton = nullptr;
    QLabel* freeAfterLabel = nullptr;
    QSpinBox* freeAfterSpin = nullptr;
    QLabel* freeAfterNote = nullptr;
    QLabel* hintCountLabel = nullptr;

  private:
    void build();
    qsizetype selectedRow() const;

    ToolWindow& m_editor;
    EditorSession& m_session;
    WordListView& m_words;
    QWidget& m_buttonPanel;
    std::function<void(QWidget*)> m_watchKeys;
    QSize m_closedSize;
    QPoint m_closedAt;
    bool m_moved = false;  // moved left to fit the screen while open
    int m_closedPanelWidth;
    bool m_open = false;
    bool m_refreshing = false;
};

}  // namespace quellmar
