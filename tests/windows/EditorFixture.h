#pragma once

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <vector>

#include "WindowFixture.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "windows/WordListView.h"

namespace quellmar::test {

// One message box as the player saw it.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers every message box that opens while it lives, with the buttons queued (OK when the
// queue is empty), and keeps what each one showed.
class MessageBoxes {
  public:
    explicit MessageBoxes(std::deque<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box on the stack may reuse the last one's address: mark the answered ones.
            if (!box || box->property("answered").toBool()) {
                return;
            }
            box->setProperty("answered", true);
            seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (!m_answers.empty()) {
                answer = m_answers.front();
                m_answers.pop_front();
            }
            box->button(answer)->click();
        });
        m_timer.start(5);
    }
    std::vector<SeenBox> seen;

  private:
    std::deque<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

class EditorTest : public WindowTest {
  public:
    CategoryEditor& editor() { return categoryEditor(); }
    void openEditor() {
        click(mainWindow().categoriesButton);
        ASSERT_TRUE(editor().isVisible());
    }
    // Types `text` as a player would, one key at a time, into `w`.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
        QCoreApplication::processEvents();
    }
    // Replaces the combo box's text by typing.
    void typeInCombo(const QString& text) {
        QLineEdit* edit = editor().categoryCombo->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        type(edit, text);
    }
    void chooseEntry(int i) {
        editor().categoryCombo->setCurrentIndex(i);
        Q_EMIT editor().categoryCombo->activated(i);
    }
    void selectWord(int row) {
        auto* view = editor().wordListView;
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    QStringList comboEntries() {
        QStringList entries;
        for (int i = 0; i < editor().categoryCombo->count(); ++i) {
            entries.append(editor().categoryCombo->itemText(i));
        }
        return entries;
    }
    QStringList words() { return model().wordList().items(); }
};

}  // namespace quellmar::test
