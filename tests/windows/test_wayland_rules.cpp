#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include "windows/WaylandRules.h"

namespace quellmar::test {
namespace {

// An owner window and a window that belongs to it, with the rules as native Wayland applies them.
struct OwnedPair {
    explicit OwnedPair(Qt::WindowFlags flags) : owned(&owner, flags) {
        owner.resize(300, 200);
        owned.resize(100, 80);
        rules = new OwnedWindowRules(
            owned, [this] { ++comeBacks; }, true);
        owner.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
        owned.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owned));
    }
    QWidget owner;
    QWidget owned;
    OwnedWindowRules* rules = nullptr;
    int comeBacks = 0;
};

constexpr Qt::WindowFlags kToolFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

TEST(WaylandRules, TheWindowIsATransientChildOfTheOwnerItIsGiven) {
    OwnedPair pair(kToolFlags);
    EXPECT_EQ(pair.owned.windowHandle()->transientParent(), pair.owner.windowHandle());
    // A box made for another window than its parent widget's follows the window it was made for.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    pair.owned.hide();
    pair.rules->setOwner(&other);
    pair.owned.show();
    EXPECT_EQ(pair.owned.windowHandle()->transientParent(), other.windowHandle());
}

// Qt's own title bar asks for minimise and maximise on every window; a window whose frame has
// neither comes back or keeps its size, one that has the button keeps the compositor's state.
TEST(WaylandRules, TitleBarButtonsTheWindowLacksChangeNothing) {
    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        Qt::WindowState asked;
        bool comesBack;
        bool stateKept;
    };
    const Case cases[] = {
        {"minimised tool window", kToolFlags, Qt::WindowMinimized, true, false},
        {"maximised tool window", kToolFlags, Qt::WindowMaximized, false, false},
        {"minimised window with the button", kToolFlags | Qt::WindowMinimizeButtonHint, Qt::WindowMinimized,
         0, true},
        {"maximised window with the button", kToolFlags | Qt::WindowMaximizeButtonHint, Qt::WindowMaximized,
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedPair pair(c.flags);
        // As Qt's title bar asks: on the window, not the widget.
        pair.owned.windowHandle()->setWindowState(c.asked);
        QTest::qWait(50);
        EXPECT_EQ(pair.comeBacks > 0, c.comesBack);
        EXPECT_TRUE(pair.owned.isVisible());
        EXPECT_EQ(pair.owned.windowHandle()->windowState() == c.asked, c.stateKept);
    }
}

TEST(WaylandRules, OffWaylandTheRulesDoNothing) {
    QWidget owner;
    QWidget owned(&owner, kToolFlags);
    int comeBacks = 0;
    new OwnedWindowRules(
        owned, [&comeBacks] { ++comeBacks; }, false);
    owner.show();
    owned.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
    owned.windowHandle()->setWindowState(Qt::WindowMinimized);
    QTest::qWait(50);
    EXPECT_EQ(comeBacks, 0);
}

// The compositor activates a clicked window even while it waits: the keyboard goes back to the
// window that holds the input, the owned window itself or a modal box over it.
TEST(WaylandRules, ActivatingTheWaitingOwnerHandsTheKeyboardBack) {
    OwnedPair pair(kToolFlags);
    pair.owner.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &pair.owned);

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::Ok,
                    &pair.owned);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    pair.owned.activateWindow();
    QTest::qWait(50);
    pair.owner.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &box);
}

}  // namespace
}  // namespace quellmar::test
