// Lower case for the youngest and a girl's forms of address: switched in the options window, shown
// at once by the main window and the category editor, and never changing what is played or stored.

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTest>

#include <cmath>

#include "WindowFixture.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "text/PolishText.h"
#include "windows/FileNameEdit.h"

namespace quellmar::test {
namespace {

using S = GameModel::Switch;

const QByteArray kHeader = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n";

class FormsTest : public WindowTest {
  protected:
    SettingsKey key() const { return SettingsKey(dir.settingsFile()); }
    void storeValues(const QByteArray& lines) const {
        QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath());
        QFile f(dir.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHeader + lines + "\r\n");
    }
    QByteArray settingsBytes() const {
        QFile f(dir.settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray wordFileBytes() const {
        QFile f(dir.path() + QStringLiteral("/Kat/uzytkownik.kat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void openOptions() {
        click(mainWindow().optionsButton);
        ASSERT_TRUE(optionsWindow().isVisible());
    }
    // Whether every letter of the keyboard and every slot draws its letter in lower case.
    bool keyboardInLowerCase() {
        for (const FlatButton* b : mainWindow().letterButtons) {
            if (b->shownText() != polishLower(b->text()) || b->shownText() == b->text()) {
                return false;
            }
        }
        return true;
    }
    bool keyboardAsStored() {
        for (const FlatButton* b : mainWindow().letterButtons) {
            if (b->shownText() != b->text()) {
                return false;
            }
        }
        return true;
    }
};

// The options window shows what is stored and stores each change at once, 0 or 1 under the
// option's own name, whether clicked or reached by its access letter.
TEST_F(FormsTest, TheOptionsShowTheStoredFormsAndStoreEachChange) {
    struct Case {
        const char* name;
        QByteArray stored;
        bool lowerCase, girl;
    };
    const Case cases[] = {
        {"nothing stored", "", false, false},
        {"lower case", "\"LowerCase\"=dword:00000001\r\n", true, false},
        {"a girl", "\"GirlForms\"=dword:00000001\r\n", false, true},
        {"both", "\"LowerCase\"=dword:00000001\r\n\"GirlForms\"=dword:00000001\r\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeValues(c.stored);
        start();
        EXPECT_EQ(keyboardInLowerCase(), c.lowerCase);
        openOptions();
        OptionsWindow& w = optionsWindow();
        EXPECT_EQ(w.lowerCaseBox->isChecked(), c.lowerCase);
        EXPECT_EQ(w.girlButton->isChecked(), c.girl);
        EXPECT_EQ(w.boyButton->isChecked(), !c.girl);

        click(w.lowerCaseBox);
        EXPECT_EQ(key().readInteger(settings::kLowerCase), c.lowerCase ? 0 : 1);
        EXPECT_EQ(keyboardInLowerCase(), !c.lowerCase);
        EXPECT_EQ(keyboardAsStored(), c.lowerCase);
        click(c.girl ? w.boyButton : w.girlButton);
        EXPECT_EQ(key().readInteger(settings::kGirlForms), c.girl ? 0 : 1);
        EXPECT_EQ(model().isOn(S::GirlForms), !c.girl);
        EXPECT_NE(w.girlButton->isChecked(), w.boyButton->isChecked());
        // A screen reader hears the question with each answer, and which one is chosen.
        for (QRadioButton* answer : {w.boyButton, w.girlButton}) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(answer);
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->role(), QAccessible::RadioButton);
            EXPECT_TRUE(spoken->text(QAccessible::Name).startsWith(QStringLiteral("Zwracaj się do mnie: ")));
            EXPECT_EQ(bool(spoken->state().checked), answer->isChecked());
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w.girlButton)->text(QAccessible::Name),
                  QStringLiteral("Zwracaj się do mnie: dziewczynka"));

        // The access letters: M for the letters, C for the boy, E for the girl.
        QTest::keyClick(w.soundBox, Qt::Key_M);
        EXPECT_EQ(model().isOn(S::LowerCase), c.lowerCase);
        EXPECT_TRUE(w.lowerCaseBox->hasFocus());
        QTest::keyClick(w.lowerCaseBox, Qt::Key_E);
        EXPECT_TRUE(w.girlButton->isChecked());
        EXPECT_EQ(key().readInteger(settings::kGirlForms), 1);
        QTest::keyClick(w.girlButton, Qt::Key_C);
        EXPECT_TRUE(w.boyButton->isChecked());
        EXPECT_EQ(key().readInteger(settings::kGirlForms), 0);
        optionsWindow().close();
    }
}

// Lower case is only shown: the keyboard's buttons, the slots and the word keep their letters,
// typed letters of either case still guess, and the word file stays as it was.
TEST_F(FormsTest, LowerCaseShowsEverywhereAndChangesNothingPlayedOrStored) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ŻÓŁW")});
    const QByteArray wordsBefore = wordFileBytes();
    storeValues("\"LowerCase\"=dword:00000001\r\n");
    start({0, 0, 0, 0});
    EXPECT_TRUE(keyboardInLowerCase());
    for (const FlatButton* b : mainWindow().letterButtons) {
        EXPECT_EQ(b->accessibleName(), QStringLiteral("Litera ") + b->text());
    }
    mainWindow().startNewGame();
    // Typed in lower and in upper case, as before.
    EXPECT_TRUE(mainWindow().typeLetter(QStringLiteral("ż")));
    EXPECT_TRUE(mainWindow().typeLetter(QStringLiteral("Ó")));
    BevelPanel* first = mainWindow().letterSlots[0];
    EXPECT_EQ(first->caption(), QStringLiteral("Ż"));
    EXPECT_EQ(first->shownCaption(), QStringLiteral("ż"));
    EXPECT_EQ(mainWindow().letterSlots[1]->shownCaption(), QStringLiteral("ó"));
    EXPECT_FALSE(mainWindow().letterButton(QStringLiteral("Ż"))->isEnabled());
    EXPECT_EQ(revealed(), QStringLiteral("ŻÓ__"));
    for (BevelPanel* slot : mainWindow().letterSlots) {
        EXPECT_TRUE(slot->showsLowerCase());
    }
    playLetters(QStringLiteral("ABCDEFGHIJKLM"));
    ASSERT_EQ(mainWindow().session().state(), GameSession::State::Lost);
    EXPECT_EQ(mainWindow().endWord->text(), QStringLiteral("żółw"));

    // Switched off over the lost game: the word and the keyboard come back in upper case at once.
    openOptions();
    click(optionsWindow().lowerCaseBox);
    EXPECT_EQ(mainWindow().endWord->text(), QStringLiteral("ŻÓŁW"));
    EXPECT_TRUE(keyboardAsStored());
    EXPECT_EQ(first->shownCaption(), QStringLiteral("Ż"));
    EXPECT_EQ(wordFileBytes(), wordsBefore);
}

// The editor's list draws its words in lower case while the list itself, which a screen reader
// and every edit read, keeps them as stored.
TEST_F(FormsTest, TheEditorsListShowsTheWordsInLowerCase) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ŻÓŁW"), QStringLiteral("KOT")});
    start();
    mainWindow().openCategoryEditor();
    WordListView* view = categoryEditor().wordListView;
    ASSERT_GT(view->model()->rowCount(), 0);
    const QModelIndex index = view->model()->index(0, 0);
    const QString stored = index.data().toString();
    auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->displayText(index.data(), QLocale()), stored);
    const QImage upper = view->viewport()->grab().toImage();

    model().setSwitch(S::LowerCase, true);
    EXPECT_TRUE(view->showsLowerCase());
    EXPECT_EQ(delegate->displayText(index.data(), QLocale()), polishLower(stored));
    EXPECT_NE(polishLower(stored), stored);
    EXPECT_EQ(index.data().toString(), stored);
    EXPECT_NE(view->viewport()->grab().toImage(), upper);
    model().setSwitch(S::LowerCase, false);
    EXPECT_EQ(view->viewport()->grab().toImage(), upper);
}

// The end panel speaks to a girl as soon as she says so, and a screen reader hears the same.
TEST_F(FormsTest, AGirlsFormsShowOnTheEndPanelAtOnce) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start({0, 0, 0});
    mainWindow().startNewGame();
    playLetters(QStringLiteral("KOT"));
    EXPECT_EQ(mainWindow().endMessage->text(), QStringLiteral("Gratuluję. Odgadłeś hasło"));
    openOptions();
    click(optionsWindow().girlButton);
    EXPECT_EQ(mainWindow().endMessage->text(), QStringLiteral("Gratuluję. Odgadłaś hasło"));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(mainWindow().endMessage);
    ASSERT_NE(spoken, nullptr);
    EXPECT_TRUE(spoken->text(QAccessible::Name).contains(QStringLiteral("Odgadłaś")));
    optionsWindow().close();

    mainWindow().startNewGame();
    playLetters(QStringLiteral("ABCDEFGHIJLMN"));
    ASSERT_EQ(mainWindow().session().state(), GameSession::State::Lost);
    EXPECT_EQ(mainWindow().endMessage->text(), QStringLiteral("Niestety przegrałaś.  Hasło to:"));
    EXPECT_EQ(mainWindow().endWord->text(), QStringLiteral("KOT"));
    EXPECT_EQ(mainWindow().endQuestion->text(), QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));
}

// An administrator's lock greys both options; nothing the player does stores another state.
TEST_F(FormsTest, LockedFormsAreGreyedAndStayTheAdministrators) {
    sharedSettingsFile = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
    QDir().mkpath(QFileInfo(sharedSettingsFile).absolutePath());
    {
        QFile f(sharedSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHeader +
                "\"LowerCase\"=dword:00000001\r\n\"Locked:LowerCase\"=dword:00000001\r\n"
                "\"Locked:GirlForms\"=dword:00000001\r\n\r\n");
    }
    storeValues("\"LowerCase\"=dword:00000000\r\n\"GirlForms\"=dword:00000001\r\n");
    start();
    EXPECT_TRUE(keyboardInLowerCase());
    openOptions();
    OptionsWindow& w = optionsWindow();
    EXPECT_TRUE(w.lowerCaseBox->isChecked());
    EXPECT_FALSE(w.lowerCaseBox->isEnabled());
    EXPECT_TRUE(w.boyButton->isChecked());  // locked with no value of its own: the default
    EXPECT_FALSE(w.boyButton->isEnabled());
    EXPECT_FALSE(w.girlButton->isEnabled());
    const QByteArray before = settingsBytes();
    click(w.lowerCaseBox);
    click(w.girlButton);
    QTest::keyClick(w.soundBox, Qt::Key_E);
    EXPECT_TRUE(keyboardInLowerCase());
    EXPECT_FALSE(model().isOn(S::GirlForms));
    EXPECT_EQ(settingsBytes(), before);
}

// A form whose write fails goes back to what is stored, and the report says why.
TEST_F(FormsTest, AFormWhoseWriteFailsGoesBack) {
    start();
    openOptions();
    ASSERT_TRUE(QFile::remove(dir.settingsFile()));
    ASSERT_TRUE(QDir().mkpath(dir.settingsFile()));
    QStringList reports;
    const auto report = [&](QWidget* modal) { reports.append(qobject_cast<QMessageBox*>(modal)->text()); };
    whenModalOpens(report);
    click(optionsWindow().girlButton);
    EXPECT_TRUE(optionsWindow().boyButton->isChecked());
    EXPECT_FALSE(optionsWindow().girlButton->isChecked());
    whenModalOpens(report);
    click(optionsWindow().lowerCaseBox);
    EXPECT_FALSE(optionsWindow().lowerCaseBox->isChecked());
    EXPECT_TRUE(keyboardAsStored());
    EXPECT_EQ(reports, (QStringList{QStringLiteral("Nie udało się zapisać ustawienia \"GirlForms\""),
                                    QStringLiteral("Nie udało się zapisać ustawienia \"LowerCase\"")}));
}

// The new options sit in the band beneath the music file, inside the window, clear of each other
// and of every control that was there before, which keeps its place.
TEST_F(FormsTest, TheNewOptionsFitWithoutMovingTheOthers) {
    start();
    openOptions();
    OptionsWindow& w = optionsWindow();
    EXPECT_EQ(w.size(), QSize(317, 230));
    const std::pair<QWidget*, QRect> kept[] = {
        {w.soundBox, {8, 16, 219, 17}},
        {w.deleteWordsBox, {8, 40, 225, 17}},
        {w.deleteCategoriesBox, {8, 64, 169, 17}},
        {w.musicBox, {8, 88, 129, 17}},
        {w.musicFileEdit, {8, 112, 305, 21}},
        {w.okButton, {224, 195, 89, 30}},
    };
    for (const auto& [widget, place] : kept) {
        EXPECT_EQ(widget->pos(), place.topLeft()) << widget->objectName().toStdString();
        EXPECT_EQ(widget->height(), place.height()) << widget->objectName().toStdString();
        EXPECT_GE(widget->width(), place.width()) << widget->objectName().toStdString();
    }
    const QWidget* added[] = {w.lowerCaseBox, w.addressLabel, w.boyButton, w.girlButton};
    for (const QWidget* a : added) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(w.rect().contains(a->geometry()));
        // Wide enough for its whole caption.
        EXPECT_GE(a->width(), a->sizeHint().width());
        for (const auto& [widget, place] : kept) {
            EXPECT_FALSE(a->geometry().intersects(widget->geometry())) << widget->objectName().toStdString();
        }
        for (const QWidget* b : added) {
            EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry())) << b->objectName().toStdString();
        }
    }
}

// The widget as a screen of the given device pixel ratio shows it.
QImage renderAt(QWidget* widget, qreal ratio) {
    const QSize pixels(int(std::ceil(widget->width() * ratio)), int(std::ceil(widget->height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget->render(&image);
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The box of the dark pixels within the bevels of a widget drawn at `ratio`: the letter drawn.
QRect inkBox(const QImage& image, int ratio) {
    const int rim = 4 * ratio;
    QRect box;
    for (int y = rim; y < image.height() - rim; ++y) {
        for (int x = rim; x < image.width() - rim; ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// At scale 2 a lower-case letter is the same drawing as at scale 1, twice as large and as sharp as
// the screen allows, in the same place; and it is another drawing than its capital.
TEST_F(FormsTest, LowerCaseLettersAreDrawnAlikeAtEveryScale) {
    start();
    for (const QString& letter :
         {QStringLiteral("Ą"), QStringLiteral("Ł"), QStringLiteral("Ż"), QStringLiteral("A")}) {
        SCOPED_TRACE(letter.toStdString());
        FlatButton* b = mainWindow().letterButton(letter);
        BevelPanel* slot = mainWindow().letterSlots[0];
        slot->setCaption(letter);
        for (QWidget* w : {static_cast<QWidget*>(b), static_cast<QWidget*>(slot)}) {
            SCOPED_TRACE(w->objectName().toStdString());
            model().setSwitch(S::LowerCase, false);
            const QRect capital = inkBox(renderAt(w, 1), 1);
            model().setSwitch(S::LowerCase, true);
            const QRect one = inkBox(renderAt(w, 1), 1);
            const QRect two = inkBox(renderAt(w, 2), 2);
            ASSERT_FALSE(one.isEmpty());
            EXPECT_NE(one, capital);
            // The small letter stands lower or narrower than its capital, on the same baseline.
            EXPECT_LT(one.height() * one.width(), capital.height() * capital.width());
            EXPECT_NEAR(one.bottom(), capital.bottom(), 5);
            for (const auto& [atOne, atTwo] :
                 {std::pair{one.left(), two.left()}, std::pair{one.top(), two.top()},
                  std::pair{one.right() + 1, two.right() + 1},
                  std::pair{one.bottom() + 1, two.bottom() + 1}}) {
                EXPECT_NEAR(2 * atOne, atTwo, 3);
            }
        }
    }
}

}  // namespace
}  // namespace quellmar::test
