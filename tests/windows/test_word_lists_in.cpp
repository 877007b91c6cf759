#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "EditorFixture.h"
#include "categories/CategoryStore.h"

namespace quellmar::test {
namespace {

// Lists of words brought into the editor in one step: pasted, or dropped as files.
class WordListsIn : public EditorTest {
  protected:
    // The files and the index must exist before start(). ŚLIWKA is written ahead of ANANAS on
    // purpose of order: the lists expected in the tests come out sorted.
    void SetUp() override {
        dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ŚLIWKA"), QStringLiteral("ANANAS")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("owoce.kat=Owoce"),
                        QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
        start();
        openEditor();
    }
    // A text file beside the categories, as a teacher keeps her lists.
    QString listFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + u'/' + name;
        // The file is flushed and closed when this object goes out of scope, so the bytes are on
        // disk by the time the caller uses the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Drops `data` on `target` at `at` (in the target's own coordinates) and lets the editor take it.
    static void drop(QWidget* target, QPoint at, QMimeData* data) {
        // The enter event comes first, as in a real drag, and carries the same data as the drop.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        // Work the drop has queued runs here, before the caller checks any result.
        QCoreApplication::processEvents();
        // The data belongs to this function once passed in. It is deleted only after the queued
        // events have run, since they may still read it.
        delete data;
    }
    // The caller owns the result: drop() deletes it, and a test that sends its own events has to
    // hold it itself.
    static QMimeData* files(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths) {
            urls.append(QUrl::fromLocalFile(p));
        }
        data->setUrls(urls);
        // File managers give the names as text too: an edit must not take them as a word.
        data->setText(paths.join(u'\n'));
        return data;
    }
    static void pasteByKeys(QWidget* edit, const QString& text) {
        // Replaces whatever an earlier paste left on the clipboard.
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // The point is in the coordinates of the list's parent and is used for events sent to the
    // editor itself, not to the list. The editor therefore has to tell from the position where the
    // files were dropped.
    QPoint overTheList() { return editor().wordListView->geometry().center(); }
};

// Three usable words, one line with a space in it and one empty line. The last line break ends the
// fifth line and does not count as a sixth, empty one.
const QString kFiveLines = QStringLiteral("mango\r\nkiwi\r\nbanan dojrzały\r\n\r\nżurawina\r\n");

TEST_F(WordListsIn, APasteOfSeveralLinesAddsEachLineAsAWordInOneSave) {
    CategoryEditor& e = editor();
    MessageBoxes boxes;
    pasteByKeys(e.newWordEdit, kFiveLines);
    ASSERT_EQ(boxes.seen.size(), 1u);
    // The counts add up to the five lines: 3 added and 2 skipped, one for the space in it and one
    // for being empty.
    EXPECT_EQ(
        boxes.seen[0].text,
        QStringLiteral("Dodano do kategorii wyrazów: 3 !!!\r\rPominięto wierszy: 2 – ze znakami, które nie "
                       "są literami: 1, puste: 1."));
    // Two words were there and three are added, so five are saved, in capitals, sorted, and in the
    // code page and line ends of a category file.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")),
              cp1250(QStringLiteral("ANANAS\r\nKIWI\r\nMANGO\r\nŚLIWKA\r\nŻURAWINA\r\n")));
    EXPECT_EQ(words(), (QStringList{"ANANAS", "KIWI", "MANGO", "ŚLIWKA", "ŻURAWINA"}));
    EXPECT_EQ(e.wordCountLabel->text(), QStringLiteral("Wyrazów w tej kategorii: 5"));
    EXPECT_TRUE(e.newWordEdit->text().isEmpty());

    // One line is a word to look at first, as typed: nothing is saved yet.
    pasteByKeys(e.newWordEdit, QStringLiteral("gruszka 2\n"));
    // A single line ending in a line break is still one word. The space and the digit are dropped
    // as they would be when typed, whereas in a list such a line is skipped whole.
    EXPECT_EQ(e.newWordEdit->text(), QStringLiteral("GRUSZKA"));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(words().size(), 5);
}

TEST_F(WordListsIn, TheEditsMenuPastesAListTheSameWay) {
    CategoryEditor& e = editor();
    QGuiApplication::clipboard()->setText(QStringLiteral("figa\ndaktyl"));
    // A context menu event needs the screen position too, which is where the menu is opened.
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), e.newWordEdit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(e.newWordEdit, &open);
    // The menu has to open without blocking, or the call above would not return while it is up.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        // The label is looked up in Qt's own translation context, so it matches in whatever
        // language is loaded. Only its start is compared, because Qt may add the shortcut after
        // it.
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) {
            paste = action;
        }
    }
    ASSERT_NE(paste, nullptr);
    MessageBoxes boxes;
    paste->trigger();
    // Triggering the action from code does not close the menu as a click on it would.
    menu->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(words(), (QStringList{"ANANAS", "DAKTYL", "FIGA", "ŚLIWKA"}));
}

TEST_F(WordListsIn, ADroppedFileInAnyEncodingAddsItsWordsToTheCategoryShown) {
    // The last word has 22 letters, over the limit of 17, so three of the four lines are added.
    const QString text = QStringLiteral("żółw\nźrebię\nkot\nkonstantynopolitańczyk\n");
    const QString utf8 = listFile(QStringLiteral("zwierzeta.txt"), text.toUtf8());
    MessageBoxes boxes;
    drop(&editor(), overTheList(), files({utf8}));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(
        boxes.seen[0].text,
        QStringLiteral("Dodano do kategorii wyrazów: 3 !!!\r\rPominięto wierszy: 1 – za długie (ponad 17 "
                       "liter): 1."));
    EXPECT_EQ(words(), (QStringList{"ANANAS", "KOT", "ŚLIWKA", "ŹREBIĘ", "ŻÓŁW"}));
    // The file keeps its own encoding: the words dropped are stored in it.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")),
              cp1250(QStringLiteral("ANANAS\r\nKOT\r\nŚLIWKA\r\nŹREBIĘ\r\nŻÓŁW\r\n")));

    // Dropped on the new-word edit, a file is a list too, never its name as a word.
    const QString cp = listFile(QStringLiteral("ptaki.txt"), cp1250(QStringLiteral("wróbel\r\nsójka")));
    drop(editor().newWordEdit, QPoint(3, 3), files({cp}));
    EXPECT_TRUE(editor().newWordEdit->text().isEmpty());
    EXPECT_TRUE(words().contains(QStringLiteral("WRÓBEL")));
    EXPECT_TRUE(words().contains(QStringLiteral("SÓJKA")));
}

// A category's own file dropped on it, or a list with a word twice, doubles words: they are
// added, as a word typed again is, and the notice says how many were there already. A word with
// a letter the keyboard lacks is skipped and said so.
TEST_F(WordListsIn, TheNoticeSaysHowManyWordsWereThereAlready) {
    MessageBoxes boxes;
    drop(&editor(), overTheList(), files({dir.kat(QStringLiteral("owoce.kat"))}));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(
        boxes.seen[0].text,
        QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rSpośród nich już były w kategorii (dodano je "
                       "ponownie): 2. Żaden wiersz nie został pominięty."));
    EXPECT_EQ(words(), (QStringList{"ANANAS", "ANANAS", "ŚLIWKA", "ŚLIWKA"}));

    pasteByKeys(editor().newWordEdit, QStringLiteral("taxi\nkiwi\nKiwi\nananas\nwiśnia"));
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(
        boxes.seen[1].text,
        QStringLiteral("Dodano do kategorii wyrazów: 4 !!!\r\rSpośród nich już były w kategorii (dodano je "
                       "ponownie): 2. Pominięto wierszy: 1 – z literą Q, V lub X (litery, których nie ma na "
                       "klawiaturze gry): 1."));
    EXPECT_EQ(words(),
              (QStringList{"ANANAS", "ANANAS", "ANANAS", "KIWI", "KIWI", "ŚLIWKA", "ŚLIWKA", "WIŚNIA"}));
}

// Some programs hand over their data while the drag moves and nothing at the drop itself.
TEST_F(WordListsIn, ADropThatArrivesEmptyTakesWhatTheDragCarried) {
    // The drop() helper is not used here, because it hands the same data to both events and these
    // two must differ.
    const QString path = listFile(QStringLiteral("lista.txt"), QByteArray("figa\ndaktyl\n"));
    // Held until the end of the test, since the event keeps only a pointer to the data.
    std::unique_ptr<QMimeData> carried(files({path}));
    QDragEnterEvent enter(overTheList(), Qt::CopyAction, carried.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &enter);
    // Qt delivers a drop only to a widget that accepted the drag, so without this the drop would
    // never come in real use.
    EXPECT_TRUE(enter.isAccepted());
    MessageBoxes boxes;
    std::unique_ptr<QMimeData> empty(new QMimeData);
    QDropEvent dropped(QPointF(overTheList()), Qt::CopyAction, empty.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &dropped);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dropped.isAccepted());
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(words(), (QStringList{"ANANAS", "DAKTYL", "FIGA", "ŚLIWKA"}));
    // Once dropped, the drag is forgotten: an empty drop after it brings nothing.
    std::unique_ptr<QMimeData> nothing(new QMimeData);
    // Had the first drag been kept, this drop would be accepted and would open a second box.
    QDropEvent none(QPointF(overTheList()), Qt::CopyAction, nothing.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &none);
    QCoreApplication::processEvents();
    EXPECT_FALSE(none.isAccepted());
    EXPECT_EQ(boxes.seen.size(), 1u);
}

// Data that counts how often the drag's source is asked for it, as a program dragging from
// another process is asked over the display connection.
class CountingMimeData : public QMimeData {
  public:
    mutable int fetches = 0;

  protected:
    // A format the data does not hold is answered without the source.
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        fetches += formats().contains(format) ? 1 : 0;
        return QMimeData::retrieveData(format, type);
    }
};

// A drag is asked for its list once, and its moves and its drop ask nothing more.
TEST_F(WordListsIn, ADragIsAskedForItsListOnce) {
    const QString path = listFile(QStringLiteral("lista.txt"), QByteArray("figa\ndaktyl\n"));
    for (const bool asFiles : {true, false}) {
        SCOPED_TRACE(asFiles ? "files" : "text");
        CountingMimeData data;
        if (asFiles) {
            data.setUrls({QUrl::fromLocalFile(path)});
        } else {
            data.setText(QStringLiteral("mango\nkiwi\n"));
        }
        MessageBoxes boxes;
        QDragEnterEvent enter(overTheList(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        for (int i = 0; i < 12; ++i) {
            QDragMoveEvent move(overTheList() + QPoint(i, i), Qt::CopyAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(&editor(), &move);
            EXPECT_TRUE(move.isAccepted());
        }
        QDropEvent dropped(QPointF(overTheList()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor(), &dropped);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dropped.isAccepted());
        EXPECT_EQ(data.fetches, 1);
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    EXPECT_EQ(words(), (QStringList{"ANANAS", "DAKTYL", "FIGA", "KIWI", "MANGO", "ŚLIWKA"}));
}

// A list that takes a while is read while a progress window shows; its "Anuluj" ends the import
// and the category stays exactly as it was.
TEST_F(WordListsIn, ALongImportShowsItsProgressAndAnulujLeavesTheCategoryAsItWas) {
    const QByteArray before = dir.readKatFile(QStringLiteral("owoce.kat"));
    const QString path =
        listFile(QStringLiteral("duza.txt"), QStringLiteral("żubr\na\nkot\n").toUtf8().repeated(6 << 20));
    QString label;
    QString button;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress == nullptr || !progress->isVisible() || !label.isEmpty()) {
            return;
        }
        label = progress->labelText();
        auto* anuluj = progress->findChild<QPushButton*>();
        ASSERT_NE(anuluj, nullptr);
        button = anuluj->text();
        anuluj->click();
    });
    cancel.start(10);
    MessageBoxes boxes;
    editor().addWordsFromFiles({path});
    EXPECT_EQ(label, QStringLiteral("Wczytywanie listy wyrazów…"));
    EXPECT_EQ(button, QStringLiteral("Anuluj"));
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);
    EXPECT_EQ(words(), (QStringList{"ANANAS", "ŚLIWKA"}));
}

TEST_F(WordListsIn, AFileDroppedOnTheNewCategoryFieldsMakesACategoryOfAllItsWordsInOneClick) {
    CategoryEditor& e = editor();
    // The bytes in front are the UTF-8 byte order mark. Left in place they would become part of
    // the first line, and the first word would not read SIKORKA.
    const QString path =
        listFile(QStringLiteral("Ptaki.txt"), QByteArray("\xef\xbb\xbfsikorka\nwróbel\nbocian\n"));
    MessageBoxes boxes;
    drop(e.descriptionEdit, QPoint(3, 3), files({path}));
    // Dropping on these fields only fills them in; nothing is reported until the button is
    // clicked.
    EXPECT_TRUE(boxes.seen.empty());
    // Name and description are both taken from the file name without its extension.
    EXPECT_EQ(e.categoryNameEdit->text(), QStringLiteral("Ptaki"));
    EXPECT_EQ(e.descriptionEdit->text(), QStringLiteral("Ptaki"));
    // The first word in the order of the file, not the sorted order: the saved category begins
    // with BOCIAN.
    EXPECT_EQ(e.firstWordEdit->text(), QStringLiteral("SIKORKA"));
    EXPECT_EQ(e.firstWordLabel->text(), QStringLiteral("Wyrazów z listy do dodania: 3"));
    ASSERT_TRUE(e.addCategoryButton->isEnabled());
    click(e.addCategoryButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text,
              QStringLiteral("Dodano do kategorii wyrazów: 3 !!!\r\rŻaden wiersz nie został pominięty."));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("Ptaki.kat")),
              cp1250(QStringLiteral("BOCIAN\r\nSIKORKA\r\nWRÓBEL\r\n")));
    EXPECT_EQ(e.currentFile(), QStringLiteral("Ptaki.kat"));
    // The label is back to its usual text, so the list was used up and will not go into the next
    // category as well.
    EXPECT_EQ(e.firstWordLabel->text(), QStringLiteral("Zawartość kategorii (min. 1 wyraz):"));

    // A word typed over the list's first word makes a category of that word alone.
    drop(&e, e.firstWordLabel->geometry().center(), files({path}));
    // Ptaki.kat exists by now, so the second category gets a name of its own.
    e.categoryNameEdit->setText(QStringLiteral("Inne"));
    e.descriptionEdit->setText(QStringLiteral("Inne ptaki"));
    // Typing must replace SIKORKA, not add to it.
    e.firstWordEdit->selectAll();
    type(e.firstWordEdit, QStringLiteral("czapla"));
    EXPECT_EQ(e.firstWordLabel->text(), QStringLiteral("Zawartość kategorii (min. 1 wyraz):"));
    click(e.addCategoryButton);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("Inne.kat")), QByteArray("CZAPLA\r\n"));
}

TEST_F(WordListsIn, NothingIsHalfSavedAndEveryRefusalIsSaid) {
    const QByteArray before = dir.readKatFile(QStringLiteral("owoce.kat"));
    {
        MessageBoxes boxes;
        // The three words need 21 more bytes, 15 letters and three line ends of two bytes, and
        // only 4 are allowed. Even MANGO alone would not fit, so the save has to fail. The limit
        // ends with this block, and the later steps can write again.
        const FileSizeLimit limit(before.size() + 4);
        pasteByKeys(editor().newWordEdit, QStringLiteral("mango\nkiwi\npomelo"));
        ASSERT_GE(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("Nie można zapisać pliku na dysku !!!")));
        EXPECT_TRUE(boxes.seen[0].text.endsWith(
            QStringLiteral("Kategoria została bez zmian: nie dodano żadnego z 3 wyrazów z listy.")));
    }
    // Both the file and the list on screen are checked, since the words must not stay visible
    // after a failed save.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);
    EXPECT_EQ(words(), (QStringList{"ANANAS", "ŚLIWKA"}));

    // A new recorder, so the boxes below are counted from zero.
    MessageBoxes boxes;
    // A list of nothing but skipped lines saves nothing.
    pasteByKeys(editor().newWordEdit, QStringLiteral("1\n2\n"));
    // A folder, and a file that is gone, are said by name.
    drop(&editor(), overTheList(), files({dir.kat(QString())}));
    drop(&editor(), overTheList(), files({dir.path() + QStringLiteral("/brak.txt")}));
    // One box each for the paste, the folder and the missing file, in that order.
    ASSERT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(
        boxes.seen[0].text,
        QStringLiteral("Nie dodano żadnego wyrazu !!!\r\rPominięto wierszy: 2 – ze znakami, które nie są "
                       "literami: 2."));
    EXPECT_TRUE(boxes.seen[1].text.contains(QStringLiteral("to jest katalog")))
        << boxes.seen[1].text.toStdString();
    EXPECT_TRUE(boxes.seen[2].text.contains(QStringLiteral("brak.txt"))) << boxes.seen[2].text.toStdString();
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);

    // With no category named, a list has nowhere to go.
    typeInCombo(QStringLiteral("nie ma takiej"));
    // Neither word is at fault here: the text typed in the combo box matches no category, and that
    // is what the box reports.
    pasteByKeys(editor().newWordEdit, QStringLiteral("mango\nkiwi"));
    ASSERT_EQ(boxes.seen.size(), 4u);
    EXPECT_TRUE(boxes.seen[3].text.startsWith(QStringLiteral("Nie wybrano kategorii !!!")));
}

}  // namespace
}  // namespace quellmar::test
