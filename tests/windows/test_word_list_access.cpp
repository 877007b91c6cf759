/*
 * Checks what a screen reader gets from the editor's word list and category combo box, by reading
 * the accessible interfaces and by recording the events sent while the list is used. A test writes
 * its category files first, then starts the editor on one category and compares what the
 * interfaces say with what the widgets show. Events reach a test through one file-wide pointer,
 * which the recorder object sets while it lives and the listener function fills. Some tests use
 * 60000 words, so that the rows in view are a small part of the model and child indexes differ
 * from row numbers.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <vector>

#include "EditorFixture.h"
#include "windows/WordListAccess.h"

namespace quellmar::test {
namespace {

// What one accessibility event told, read while it was sent.
struct Told {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    bool selected;
    bool focused;
};

// The listener receives nothing but the event, so it finds the recorder's vector through this
// pointer. It is null while no recorder lives. There is one pointer, so a test may have only one
// recorder at a time.
std::vector<Told>* g_told = nullptr;

void record(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    if (g_told && face) {
        // Name and state are copied at once, because the item may change or be deleted before the
        // test looks. The state flags are integer bit-fields: comparing them with 0 gives the bool
        // that the braces accept without narrowing.
        g_told->push_back({event->type(), face->role(), face->text(QAccessible::Name),
                           face->state().selected != 0, face->state().focused != 0});
    }
}

// Records every event the word list tells while it lives.
class ToldEvents {
  public:
    // The vector is in place before the listener can be called, and the destructor goes the other
    // way round, so the listener never runs on behalf of a recorder that is half gone.
    ToldEvents() {
        g_told = &told;
        WordListAccess::setListener(&record);
    }
    ~ToldEvents() {
        WordListAccess::setListener(nullptr);
        g_told = nullptr;
    }
    // Returns copies in the order the events were sent, so back() is the latest one of that type.
    std::vector<Told> of(QAccessible::Event type) const {
        std::vector<Told> found;
        for (const Told& t : told) {
            if (t.type == type) {
                found.push_back(t);
            }
        }
        return found;
    }
    std::vector<Told> told;
};

// Pads each number to six digits: stem KOT and count 3 give KOT000000, KOT000001, KOT000002. With
// equal widths the order by text is also the order by number, so the word in row n can be compared
// with element n.
QStringList numbered(const QString& stem, int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) {
        words.append(stem + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    }
    return words;
}

class WordListAccessTest : public EditorTest {
  public:
    // Writes three categories and their index; only the animals vary. Call it before openOn, which
    // starts the editor on these files.
    void writeLesson(const QStringList& animals) {
        dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ANANAS"), QStringLiteral("MANGO")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
        dir.writeWords(QStringLiteral("zwierzeta.kat"), animals);
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("zwierzeta.kat=Zwierzęta"),
                        QStringLiteral("owoce.kat=Owoce"),
                        QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    }
    // Returns void because the ASSERT macros need that. indexOf gives -1 for a category that is
    // not among the entries, which the first check catches before it is used as a row.
    void openOn(const QString& category) {
        start();
        openEditor();
        const int at = comboEntries().indexOf(category);
        ASSERT_GE(at, 0);
        chooseEntry(at);
        ASSERT_EQ(editor().currentFile().isEmpty(), false);
    }
    // Qt keeps one interface for each object, so repeated calls give the same pointer and tests
    // can compare it with an item's parent.
    QAccessibleInterface* list() { return QAccessible::queryAccessibleInterface(editor().wordListView); }
    QStringList childNames() {
        QStringList names;
        for (int i = 0; i < list()->childCount(); ++i) {
            names.append(list()->child(i)->text(QAccessible::Name));
        }
        return names;
    }
    // Gives child indexes, which count from the first row in view. They equal model rows only
    // while the list is at its top: with row 100 shown first, child 1 is row 101.
    std::vector<int> selectedChildren() {
        std::vector<int> rows;
        for (int i = 0; i < list()->childCount(); ++i) {
            if (list()->child(i)->state().selected) {
                rows.push_back(i);
            }
        }
        return rows;
    }
    // A widget has focus only in the active window, so the window is activated first and the
    // pending events are handled before the check.
    void focusList() {
        editor().activateWindow();
        editor().wordListView->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(editor().wordListView->hasFocus());
    }
};

TEST_F(WordListAccessTest, TheRowsAreItemsNamedByTheirWordsAndTheSelectedOneIsSelected) {
    writeLesson(
        {QStringLiteral("KOT"), QStringLiteral("PIES"), QStringLiteral("ŻÓŁW"), QStringLiteral("ŹREBIĘ")});
    openOn(QStringLiteral("Zwierzęta"));
    ASSERT_EQ(list()->role(), QAccessible::List);
    EXPECT_EQ(list()->text(QAccessible::Name), QStringLiteral("Wyrazy wybranej kategorii"));
    EXPECT_EQ(childNames(), words());
    // Two empty lists would also be equal, so the count is checked as well.
    EXPECT_EQ(childNames().size(), 4);
    // Each item must be found again by every way back: from item to parent, from item to index,
    // and from the middle of its rectangle to the item.
    for (int i = 0; i < list()->childCount(); ++i) {
        QAccessibleInterface* item = list()->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), list());
        EXPECT_EQ(list()->indexOfChild(item), i);
        EXPECT_FALSE(item->state().invisible) << i;
        EXPECT_TRUE(list()->rect().contains(item->rect())) << i;
        EXPECT_EQ(list()->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    EXPECT_TRUE(selectedChildren().empty());
    selectWord(2);
    EXPECT_EQ(selectedChildren(), std::vector<int>{2});
    selectWord(0);
    EXPECT_EQ(selectedChildren(), std::vector<int>{0});
    editor().wordListView->selectionModel()->clear();
    EXPECT_TRUE(selectedChildren().empty());
}

TEST_F(WordListAccessTest, TheCountOfWordsIsTheListsDescriptionAndFollowsEveryChange) {
    writeLesson({QStringLiteral("KOT"), QStringLiteral("PIES")});
    openOn(QStringLiteral("Zwierzęta"));
    EXPECT_EQ(list()->text(QAccessible::Description), QStringLiteral("Wyrazów w tej kategorii: 2"));
    EXPECT_EQ(list()->text(QAccessible::Description), editor().wordCountLabel->text());
    editor().newWordEdit->setText(QStringLiteral("MYSZ"));
    click(editor().addWordButton);
    EXPECT_EQ(list()->text(QAccessible::Description), QStringLiteral("Wyrazów w tej kategorii: 3"));
    EXPECT_EQ(childNames(), words());
    // Owoce has two words while the category before it now has three, so a description left from
    // the earlier category would fail here.
    chooseEntry(comboEntries().indexOf(QStringLiteral("Owoce")));
    EXPECT_EQ(list()->text(QAccessible::Description), QStringLiteral("Wyrazów w tej kategorii: 2"));
    EXPECT_EQ(childNames(), (QStringList{QStringLiteral("ANANAS"), QStringLiteral("MANGO")}));
}

TEST_F(WordListAccessTest, AHugeCategoryShowsOnlyTheRowsInViewWhereverItIsScrolled) {
    const QStringList animals = numbered(QStringLiteral("KOT"), 60000);
    writeLesson(animals);
    openOn(QStringLiteral("Zwierzęta"));
    WordListView* view = editor().wordListView;
    // Integer division leaves out a row that is cut off at the bottom: a height of 200 gives 15,
    // with 5 left over.
    const int shown = view->viewport()->height() / 13;
    ASSERT_GT(shown, 10);
    struct Case {
        const char* what;
        int row;
        QAbstractItemView::ScrollHint hint;
    };
    const std::vector<Case> cases = {
        {"the top", 0, QAbstractItemView::PositionAtTop},
        {"the middle", 30000, QAbstractItemView::PositionAtTop},
        {"the end", 59999, QAbstractItemView::PositionAtBottom},
    };
    for (const Case& c : cases) {
        view->scrollTo(view->model()->index(c.row, 0), c.hint);
        const int first = view->firstShownRow();
        // Near the end fewer rows may remain than fit: with room for 15 and row 59990 first,
        // min(15, 10) expects 10 children.
        ASSERT_EQ(list()->childCount(), std::min(shown, 60000 - first)) << c.what;
        EXPECT_EQ(childNames(), animals.mid(first, list()->childCount())) << c.what;
        EXPECT_TRUE(childNames().contains(animals[c.row])) << c.what;
    }
    // Items named earlier, now out of view, say so, and the view's own rows read right.
    view->scrollTo(view->model()->index(0, 0), QAbstractItemView::PositionAtTop);
    // row() belongs to WordListAccess and not to Qt's interface, hence the cast. It takes a model
    // row, in view or not, while child() counts only the rows in view. Rows run from 0 to 59999,
    // so 60000 gives null.
    auto* access = static_cast<WordListAccess*>(list());
    QAccessibleInterface* far = access->row(40000);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->text(QAccessible::Name), animals[40000]);
    EXPECT_TRUE(far->state().invisible);
    EXPECT_EQ(list()->indexOfChild(far), -1);
    EXPECT_EQ(access->row(60000), nullptr);
    EXPECT_EQ(childNames(), animals.mid(0, shown));
}

TEST_F(WordListAccessTest, WalkingThroughAHugeCategoryKeepsOnlyTheItemsInView) {
    const QStringList animals = numbered(QStringLiteral("KOT"), 60000);
    writeLesson(animals);
    openOn(QStringLiteral("Zwierzęta"));
    ToldEvents events;
    focusList();
    auto* access = static_cast<WordListAccess*>(list());
    // The id is kept instead of the pointer, because the item is expected to be deleted. Looking
    // up the id of a deleted interface gives null, where a kept pointer would dangle.
    const QAccessible::Id first = QAccessible::uniqueId(access->row(0));
    // Each page leaves an item behind: far more of them than rows in view.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(editor().wordListView, Qt::Key_PageDown);
    }
    const int current = editor().wordListView->currentIndex().row();
    // Passing row 2000 in 100 presses takes over 20 rows a press on average, which puts row 0 far
    // out of view.
    ASSERT_GT(current, 2000);
    // The first row's item went once the list left it far behind; the cursor's own is read.
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr);
    ASSERT_FALSE(events.of(QAccessible::Focus).empty());
    EXPECT_EQ(events.of(QAccessible::Focus).back().name, animals[current]);
    EXPECT_EQ(list()->focusChild()->text(QAccessible::Name), animals[current]);
    EXPECT_EQ(childNames(), animals.mid(editor().wordListView->firstShownRow(), list()->childCount()));
}

TEST_F(WordListAccessTest, EveryArrowKeyTellsTheWordNowFocusedAndSelected) {
    writeLesson({QStringLiteral("KOT"), QStringLiteral("PIES"), QStringLiteral("ŻÓŁW")});
    openOn(QStringLiteral("Zwierzęta"));
    ToldEvents events;
    focusList();
    struct Step {
        Qt::Key key;
        QString word;
    };
    // A category just chosen leaves the list without a cursor: the first Down reads the first word.
    const std::vector<Step> steps = {
        {Qt::Key_Down, QStringLiteral("KOT")},  {Qt::Key_Down, QStringLiteral("PIES")},
        {Qt::Key_Down, QStringLiteral("ŻÓŁW")}, {Qt::Key_Up, QStringLiteral("PIES")},
        {Qt::Key_Home, QStringLiteral("KOT")},  {Qt::Key_End, QStringLiteral("ŻÓŁW")},
    };
    for (const Step& step : steps) {
        // Forgets what focusing the list or the previous key sent, so the counts below belong to
        // this key alone.
        events.told.clear();
        QTest::keyClick(editor().wordListView, step.key);
        const std::vector<Told> focus = events.of(QAccessible::Focus);
        ASSERT_EQ(focus.size(), 1u) << step.word.toStdString();
        EXPECT_EQ(focus[0].role, QAccessible::ListItem);
        EXPECT_EQ(focus[0].name, step.word);
        EXPECT_TRUE(focus[0].focused);
        const std::vector<Told> added = events.of(QAccessible::SelectionAdd);
        ASSERT_EQ(added.size(), 1u) << step.word.toStdString();
        EXPECT_EQ(added[0].name, step.word);
        EXPECT_TRUE(added[0].selected);
        // The loop may run zero times, as when the first Down finds nothing selected. Where an
        // event does come, it must name another word, already unselected when the event was sent.
        for (const Told& removed : events.of(QAccessible::SelectionRemove)) {
            EXPECT_NE(removed.name, step.word);
            EXPECT_FALSE(removed.selected);
        }
        EXPECT_EQ(list()->focusChild()->text(QAccessible::Name), step.word);
    }
    // "Usuń wyraz" acts on the word the reader said last.
    MessageBoxes boxes({QMessageBox::Ok});
    click(editor().deleteWordButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    // The last step was End, so ŻÓŁW was selected and is the word that went.
    EXPECT_EQ(words(), (QStringList{QStringLiteral("KOT"), QStringLiteral("PIES")}));
}

TEST_F(WordListAccessTest, PressingAnItemSelectsItsWordAsAClickDoes) {
    writeLesson({QStringLiteral("KOT"), QStringLiteral("PIES"), QStringLiteral("ŻÓŁW")});
    openOn(QStringLiteral("Zwierzęta"));
    QAccessibleInterface* item = list()->child(1);
    ASSERT_NE(item->actionInterface(), nullptr);
    ASSERT_TRUE(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The delete button starts disabled, so finding it enabled later shows that the press reached
    // the editor and not just the item's state.
    EXPECT_FALSE(editor().deleteWordButton->isEnabled());
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selectedChildren(), std::vector<int>{1});
    EXPECT_TRUE(editor().deleteWordButton->isEnabled());
    // The second press replaces the selection: the result is {2}, not {1, 2}.
    list()->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selectedChildren(), std::vector<int>{2});
}

TEST_F(WordListAccessTest, TheCategoryChoiceIsLabelledByItsCaption) {
    writeLesson({QStringLiteral("KOT")});
    start();
    openEditor();
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(editor().categoryCombo);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(editor().chooseCategoryLabel);
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Wybierz kategorię:"));
    // The link is read from both ends, combo to label and label to combo. The size checks come
    // first because [0] needs an element.
    const auto labels = combo->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first, label);
    const auto labelled = label->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].first, combo);
}

// The ways a screen reader chooses an entry of the combo box's closed list.
struct Route {
    const char* what;
    // Gets the combo box's list and the row to choose. An ASSERT that fails inside one of these
    // functions ends that function only.
    std::function<void(QAccessibleInterface* list, int row)> choose;
};

TEST_F(WordListAccessTest, AnEntryChosenThroughTheScreenReaderShowsItsCategoryAsTheMouseDoes) {
    writeLesson({QStringLiteral("KOT"), QStringLiteral("PIES")});
    const std::vector<Route> routes = {
        {"the row's toggle",
         [](QAccessibleInterface* list, int row) {
             // The row serves directly as the child index, which fits a list with one cell per
             // row.
             QAccessibleInterface* cell = list->child(row);
             ASSERT_NE(cell, nullptr);
             ASSERT_NE(cell->actionInterface(), nullptr);
             cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
        {"the list's row selection",
         [](QAccessibleInterface* list, int row) {
             ASSERT_NE(list->tableInterface(), nullptr);
             ASSERT_TRUE(list->tableInterface()->selectRow(row));
         }},
    };
    start();
    openEditor();
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(editor().categoryCombo);
    QAccessibleInterface* popup = nullptr;
    // The list is looked up by its role, so the test does not depend on the order of the combo
    // box's children. The popup is not opened for this.
    for (int i = 0; i < combo->childCount(); ++i) {
        if (combo->child(i)->role() == QAccessible::List) {
            popup = combo->child(i);
        }
    }
    ASSERT_NE(popup, nullptr);
    for (const Route& route : routes) {
        for (const QString& category : comboEntries()) {
            // What the mouse shows for the entry, then the same entry from another one.
            const int row = comboEntries().indexOf(category);
            chooseEntry(row);
            const QString file = editor().currentFile();
            const QStringList shown = words();
            const QString title = editor().categoryTitle->text();
            // Moves to the next entry, wrapping at the end: with three entries, row 2 goes to row
            // 0. The file must then differ, or a route that does nothing would pass.
            chooseEntry((row + 1) % comboEntries().size());
            ASSERT_NE(editor().currentFile(), file);
            route.choose(popup, row);
            QCoreApplication::processEvents();
            EXPECT_EQ(editor().currentFile(), file) << route.what << " " << category.toStdString();
            EXPECT_EQ(editor().categoryCombo->currentText(), category) << route.what;
            EXPECT_EQ(editor().categoryTitle->text(), title) << route.what;
            EXPECT_EQ(words(), shown) << route.what;
            EXPECT_EQ(childNames(), shown) << route.what;
            EXPECT_TRUE(editor().addWordButton->isEnabled() == !editor().newWordEdit->text().isEmpty())
                << route.what;
        }
    }
    // Typed text that names no entry gives way to the entry chosen.
    typeInCombo(QStringLiteral("Zwie"));
    // The title must not show Zwierzęta already, or the choice that follows would prove nothing.
    ASSERT_TRUE(editor().categoryTitle->text() != QStringLiteral("Kategoria: Zwierzęta"));
    routes[1].choose(popup, comboEntries().indexOf(QStringLiteral("Zwierzęta")));
    EXPECT_EQ(editor().categoryCombo->currentText(), QStringLiteral("Zwierzęta"));
    EXPECT_EQ(words(), (QStringList{QStringLiteral("KOT"), QStringLiteral("PIES")}));
}

}  // namespace
}  // namespace quellmar::test
