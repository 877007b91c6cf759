#include "windows/KeyboardReach.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "windows/BevelPanel.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/FocusFrame.h"
#include "windows/HintPanel.h"
#include "windows/LinkLabel.h"
#include "windows/MainWindow.h"

namespace quellmar {
namespace {

// Another window holds the input while it is open (a tool window over the main window, a message
// over a tool window): the mouse cannot reach this one.
bool waitsForAnotherWindow(const QWidget& control) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        return false;
    }
    for (const QWidget* w = control.window(); w; w = w->parentWidget()) {
        if (w == modal) {
            return false;
        }
    }
    return true;
}

// Another control lies over the middle of this one, so that a click there goes to that control.
bool coveredByAnother(const QWidget& control) {
    QWidget* window = control.window();
    const QWidget* top = window->childAt(control.mapTo(window, control.rect().center()));
    return top != &control && !control.isAncestorOf(top);
}

// Where a click on the control would press it.
bool clickReaches(const QWidget& control) {
    return control.isEnabled() && control.isVisible() && !waitsForAnotherWindow(control) &&
           !coveredByAnother(control);
}

// The key that presses a button from anywhere in its window, as a screen reader reads it.
constexpr const char* kKeyBinding = "quellmarKeyBinding";

// Ctrl with a letter presses its button where a click could, wherever the focus is in the window.
// A key event of its own, not a shortcut: a screen reader hears the key before the game answers it.
class ButtonKeys : public QObject {
  public:
    explicit ButtonKeys(QWidget& window) : QObject(&window) { window.installEventFilter(this); }
    void bind(QKeySequence keys, FlatButton* button) {
        button->setProperty(kKeyBinding, keys);
        m_keys.push_back({keys, button});
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const auto& [keys, button] : m_keys) {
            if (pressed == keys) {
                if (button->isEnabled() && button->isVisible()) {
                    button->click();
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::vector<std::pair<QKeySequence, FlatButton*>> m_keys;
};

// A focus spot reads as a button that opens a menu, pressed through its action as by Space.
class FocusSpotAccessible : public QAccessibleWidget {
  public:
    explicit FocusSpotAccessible(FocusSpot* spot) : QAccessibleWidget(spot, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<FocusSpot*>(widget())->spokenName();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (widget()->isEnabled() && widget()->isVisible() && !waitsForAnotherWindow(*widget())) {
                Q_EMIT static_cast<FocusSpot*>(widget())->pressed();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// What a click presses: to assistive technology it is disabled, with no action, wherever a click
// cannot reach it, and pressed through its action as by a click where one can.
class ClickableAccessible : public QAccessibleWidget {
  public:
    ClickableAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return caption();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!reachable()) {
            s.disabled = true;
            s.focusable = false;
        }
        return s;
    }
    QStringList actionNames() const override {
        if (!reachable()) {
            return {};
        }
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (!reachable()) {
            return;
        }
        if (action == pressAction()) {
            press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  protected:
    virtual QString caption() const = 0;
    virtual void press() = 0;
    virtual bool reachable() const = 0;
};

class FlatButtonAccessible : public ClickableAccessible {
  public:
    explicit FlatButtonAccessible(FlatButton* button) : ClickableAccessible(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = ClickableAccessible::state();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const auto keys = button()->property(kKeyBinding).value<QKeySequence>();
        if (action == pressAction() && !keys.isEmpty()) {
            return {keys.toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  protected:
    QString caption() const override { return button()->text(); }
    void press() override { button()->click(); }
    bool reachable() const override { return clickReaches(*button()); }

  private:
    FlatButton* button() const { return static_cast<FlatButton*>(widget()); }
};

// A link reads as a link, with its text for a name, and is pressed as by a click or Enter.
class LinkLabelAccessible : public ClickableAccessible {
  public:
    explicit LinkLabelAccessible(LinkLabel* link) : ClickableAccessible(link, QAccessible::Link) {}

  protected:
    QString caption() const override { return link()->text(); }
    void press() override { Q_EMIT link()->clicked(); }
    bool reachable() const override { return clickReaches(*link()); }

  private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* flatButtonInterface(const QString& className, QObject* object) {
    if (!object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String(FlatButton::staticMetaObject.className())) {
        return new FlatButtonAccessible(static_cast<FlatButton*>(object));
    }
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

QAccessibleInterface* focusSpotInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(FocusSpot::staticMetaObject.className()) && object->isWidgetType()) {
        return new FocusSpotAccessible(static_cast<FocusSpot*>(object));
    }
    return nullptr;
}

// Text an input method (or a dead key) composes while a button of the main window has the focus
// guesses as typed text does on the window itself.
class ComposedLetters : public QObject {
  public:
    explicit ComposedLetters(MainWindow& window) : QObject(&window), m_window(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
            if (!text.isEmpty()) {
                guarded([this, &text] { m_window.typeLetter(text); });
            }
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    MainWindow& m_window;
};

}  // namespace

void guardAssistivePresses() {
    static const bool installed = [] {
        QAccessible::installFactory(flatButtonInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

FocusSpot::FocusSpot(QWidget* parent, const QString& name) : QWidget(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(focusSpotInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(name);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString FocusSpot::spokenName() const {
    QStringList texts;
    for (const QLabel* label : m_labels) {
        if (!label->text().isEmpty()) {
            texts.append(label->text());
        }
    }
    return texts.join(u' ');
}

void FocusSpot::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            Q_EMIT pressed();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusSpot::paintEvent(QPaintEvent*) {
    if (showsFocusFrame(*this)) {
        QPainter p(this);
        drawFocusFrame(p, rect());
    }
}

void setUpMainWindowKeys(MainWindow& window) {
    for (FlatButton* letter : window.letterButtons) {
        letter->setFocusPolicy(Qt::NoFocus);
    }
    // Over the heading and the name, which open the menu of what to play on a click.
    auto* choice = new FocusSpot(window.categoryPanel, QStringLiteral("categoryChoice"));
    choice->setGeometry(4, 3, 314, 51);
    // Read as the player sees it: the heading and the category being played.
    choice->readAs({window.categoryHeading, window.categoryName});
    window.categoryChoice = choice;
    QObject::connect(choice, &FocusSpot::pressed, &window, [&window] {
        if (window.inputEnabled()) {
            guarded([&window] { window.openCategoryMenu(); });
        }
    });

    // The toolbar's buttons left to right, whichever it holds, then the category choice, the end
    // panel's buttons and, below the letters, the hint's.
    QList<FlatButton*> tools = window.toolbar->findChildren<FlatButton*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(tools.begin(), tools.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    std::vector<QWidget*> order(tools.begin(), tools.end());
    order.insert(order.end(), {choice, window.yesButton, window.noButton});
    if (window.hintPanel) {
        order.push_back(window.hintPanel->hintButton);
    }
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    auto* composed = new ComposedLetters(window);
    for (QWidget* control : order) {
        control->setAttribute(Qt::WA_InputMethodEnabled);
        control->installEventFilter(composed);
    }

    auto* keys = new ButtonKeys(window);
    keys->bind(QKeySequence(Qt::CTRL | Qt::Key_N), window.newGameButton);
    keys->bind(QKeySequence(Qt::CTRL | Qt::Key_Q), window.quitButton);
    // The window itself has the focus when it opens, as before: Space or Enter press nothing until
    // Tab has shown where the focus is.
    window.setFocus(Qt::OtherFocusReason);
}

}  // namespace quellmar
