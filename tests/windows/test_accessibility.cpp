/*
 * Reads the names that Qt's accessibility interfaces give to a screen reader. One test walks the
 * child widgets of all four windows and wants a name on each control; the other plays a game and
 * compares the names with what the player sees at each step. Both write their word file before
 * start(), so the windows open on known words.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include "WindowFixture.h"

namespace quellmar::test {
namespace {

using Accessibility = WindowTest;

QString accessibleName(QWidget* w) {
    // Qt keeps ownership of the interface it returns, so nothing is deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Parts of a combo box are read through the combo box itself.
bool insideComboBox(QWidget* w) {
    // The walk starts at the parent, so a combo box is not inside itself and still has to have a
    // name.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p)) {
            return true;
        }
    }
    return false;
}

TEST_F(Accessibility, EveryControlOfEveryWindowHasAName) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    start();
    // The element type is spelled out because the four pointers have different types and none
    // could be deduced.
    for (QWidget* window : std::initializer_list<QWidget*>{&mainWindow(), &categoryEditor(), &aboutWindow(),
                                                           &optionsWindow()}) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // A label without text has nothing to read and is passed over, as the about window's
            // empty footer line is. Hidden widgets are included, so the windows need not be
            // opened.
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<Picture*>(w) ||
                                 (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty());
            if (!control || insideComboBox(w)) {
                continue;
            }
            EXPECT_FALSE(accessibleName(w).trimmed().isEmpty())
                << window->objectName().toStdString() << "/" << w->objectName().toStdString();
        }
    }
}

TEST_F(Accessibility, TheLettersAndTheWordAreReadAsThePlayerSeesThem) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ANANAS")});
    start();
    EXPECT_EQ(accessibleName(mainWindow().letterButton(QStringLiteral("Ą"))), QStringLiteral("Litera Ą"));
    EXPECT_EQ(accessibleName(mainWindow().letterButton(QStringLiteral("Ż"))), QStringLiteral("Litera Ż"));
    click(mainWindow().newGameButton);
    EXPECT_EQ(accessibleName(mainWindow().letterStrip), QStringLiteral("Hasło: _ _ _ _ _ _"));
    // N stands second and fourth in ANANAS, so those two blanks fill in. E is not in the word and
    // makes the one miss read further down.
    clickLetter(QStringLiteral("N"));
    clickLetter(QStringLiteral("E"));
    EXPECT_EQ(accessibleName(mainWindow().letterStrip), QStringLiteral("Hasło: _ N _ N _ _"));
    EXPECT_EQ(accessibleName(mainWindow().letterSlots[0]), QStringLiteral("puste"));
    EXPECT_EQ(accessibleName(mainWindow().letterSlots[1]), QStringLiteral("N"));
    // The word takes slots 0 to 5, so slot 6 is the first one past its end and must give no name,
    // not even the one for an empty slot.
    EXPECT_TRUE(accessibleName(mainWindow().letterSlots[6]).isEmpty());  // under the cover
    for (QLabel* label :
         {mainWindow().wordLengthLabel, mainWindow().remainingLabel, mainWindow().missesLabel}) {
        EXPECT_EQ(accessibleName(label), label->text());
    }
    EXPECT_EQ(accessibleName(mainWindow().missesLabel), QStringLiteral("Błędy: 1/13"));
    // A new game reads the new word's blanks, not the last one's letters.
    playLetters(QStringLiteral("AS"));
    // A and S filled the four blanks left, so the last game ended with the whole word showing in
    // the strip.
    click(mainWindow().yesButton);
    EXPECT_EQ(accessibleName(mainWindow().letterStrip), QStringLiteral("Hasło: _ _ _ _ _ _"));
}

}  // namespace
}  // namespace quellmar::test
