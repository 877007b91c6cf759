#include "windows/MainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <utility>

#include "categories/SortedList.h"
#include "game/Rules.h"
#include "model/GameModel.h"
#include "model/GameNarration.h"
#include "model/GameSession.h"
#include "model/RecordModel.h"
#include "windows/AfterFirstPaint.h"
#include "windows/Announcer.h"
#include "windows/BevelPanel.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/HintPanel.h"
#include "windows/KeyboardReach.h"
#include "windows/Notices.h"
#include "windows/Palette.h"
#include "windows/Picture.h"
#include "windows/Placement.h"
#include "windows/RecordMenu.h"
#include "windows/WaylandRules.h"

namespace quellmar {
namespace {

// The widest a category's name is shown in the menu of what to play, in pixels.
constexpr int kMenuNameWidth = 400;

class ScrollingMenuStyle : public QProxyStyle {
  public:
    explicit ScrollingMenuStyle(QObject* owner) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Menu_Scrollable) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

MainWindow::MainWindow(GameModel& model, GameSession& session)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_model(model),
      m_session(session) {
    // Before any control is made: a reader asks for their interfaces as they are named.
    installAccessibleRoles();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kAppTitle);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(fonts::base());
    setAutoFillBackground(true);
    centreWhenFirstShown(this);
    // Letters typed on the keyboard come here, composed by dead keys or an input method too.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);

    // Created bottom to top, so later siblings lie above earlier ones.
    picturePanel = place(new BevelPanel(this, QStringLiteral("picturePanel")), 465, 0, 248, 313);
    buildPictures();
    toolbar = place(new BevelPanel(this, QStringLiteral("toolbar")), 8, 0, 448, 73);
    buildToolbar();
    categoryPanel = place(new BevelPanel(this, QStringLiteral("categoryPanel")), 8, 80, 448, 56);
    buildCategoryPanel();
    keyboard = place(new BevelPanel(this, QStringLiteral("keyboard")), 8, 144, 449, 169);
    keyboard->setFont(fonts::serif(27, true));
    buildKeyboard();
    letterStrip = place(new BevelPanel(this, QStringLiteral("letterStrip")), 8, 320, 705, 58);
    letterStrip->setFont(fonts::serif(27, true));
    buildLetterStrip();
    endPanel = place(new BevelPanel(this, QStringLiteral("endPanel")), 8, 144, 449, 169);
    endPanel->setFont(fonts::sans(13, true));
    buildEndPanel();
    hintPanel = new HintPanel(*this, m_session);
    connect(&m_session, &GameSession::missCounted, this, &MainWindow::showGuess);
    setUpMainWindowKeys(*this);

    connect(&m_session, &GameSession::gameReset, this, &MainWindow::resetBoard);
    connect(&m_session, &GameSession::categoryShown, categoryName, &QLabel::setText);
    connect(&m_session, &GameSession::wordLaidOut, this, &MainWindow::showWord);
    connect(&m_session, &GameSession::guessed, this, &MainWindow::showGuess);
    connect(&m_session, &GameSession::stateChanged, this, &MainWindow::showState);
    // Told after the window has shown each change, in the words it shows.
    announcer = new Announcer(this);
    narration = new GameNarration(m_session, this);
    connect(narration, &GameNarration::told, announcer, &Announcer::say);
    connect(&m_model, &GameModel::switchChanged, this, &MainWindow::showForms);
    showForms();
    guarded([this] { m_model.initialiseSettings(); });
    // The music starts with the window, right after its first frame: reading the settings and
    // storing the music file's name then never holds up what the player sees first.
    afterFirstPaint(*this, [this] { startMusicWithTheWindow(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPictures() {
    gallowsPicture = place(
        new Picture(picturePanel, QStringLiteral("gallowsPicture"), QStringLiteral(":/pictures/gallows.jpg")),
        8, 8, 237, 282);
    // Where each stage of the drawing lies over the empty gallows.
    static constexpr std::array<QRect, rules::kMaxMisses> stageSpots = {{{51, 11, 50, 42},
                                                                         {33, 53, 71, 74},
                                                                         {44, 126, 61, 53},
                                                                         {28, 131, 16, 44},
                                                                         {104, 130, 16, 44},
                                                                         {18, 175, 26, 27},
                                                                         {104, 174, 26, 24},
                                                                         {44, 172, 59, 29},
                                                                         {48, 199, 25, 25},
                                                                         {76, 198, 25, 27},
                                                                         {45, 223, 32, 44},
                                                                         {75, 220, 29, 46},
                                                                         {49, 74, 48, 51}}};
    for (size_t k = 0; k < stageSpots.size(); ++k) {
        auto* stage = new Picture(picturePanel, QStringLiteral("stagePicture%1").arg(k + 1),
                                  QStringLiteral(":/pictures/stage%1.jpg").arg(k + 1));
        stage->setGeometry(stageSpots[k]);
        stagePictures[k] = stage;
    }
    winPicture =
        place(new Picture(picturePanel, QStringLiteral("winPicture"), QStringLiteral(":/pictures/win.jpg")),
              10, 9, 226, 278);
    gallowsPicture->setAccessibleName(QStringLiteral("Szubienica"));
    for (size_t k = 0; k < stagePictures.size(); ++k) {
        stagePictures[k]->setAccessibleName(QStringLiteral("Błąd %1 z %2").arg(k + 1).arg(rules::kMaxMisses));
    }
    winPicture->setAccessibleName(QStringLiteral("Wygrana"));
    gallowsPicture->setAccessibleDescription(drawing::gallowsDescription());
    for (size_t k = 0; k < stagePictures.size(); ++k) {
        stagePictures[k]->setAccessibleDescription(drawing::stageDescription(int(k) + 1));
    }
    winPicture->setAccessibleDescription(drawing::winDescription());
}

void MainWindow::buildToolbar() {
    struct Tool {
        const char* name;
        QString caption;
        int left, width;
        const char* glyph;
        const char* disabledGlyph;
    };
    const std::array<Tool, 5> tools = {{
        {"newGameButton", QStringLiteral("Nowa gra"), 8, 73, "nowa_gra", nullptr},
        {"aboutButton", QStringLiteral("About"), 104, 65, "about", nullptr},
        {"categoriesButton", QStringLiteral("Kategorie"), 192, 65, "kategorie", "kategorie_disabled"},
        {"optionsButton", QStringLiteral("Opcje"), 280, 65, "opcje", nullptr},
        {"quitButton", QStringLiteral("Zakończ"), 368, 65, "zakoncz", nullptr},
    }};
    std::array<FlatButton*, 5> buttons{};
    for (size_t i = 0; i < tools.size(); ++i) {
        const Tool& t = tools[i];
        auto* b =
            place(new FlatButton(toolbar, QString::fromLatin1(t.name), t.caption), t.left, 8, t.width, 57);
        b->setGlyph(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(t.glyph)),
                    t.disabledGlyph ? QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(t.disabledGlyph))
                                    : QString());
        buttons[i] = b;
    }
    newGameButton = buttons[0];
    aboutButton = buttons[1];
    categoriesButton = buttons[2];
    optionsButton = buttons[3];
    quitButton = buttons[4];
    aboutButton->setAccessibleName(QStringLiteral("O programie"));
    connect(newGameButton, &FlatButton::clicked, this, [this] { guarded([this] { startNewGame(); }); });
    connect(aboutButton, &FlatButton::clicked, this, [this] { guarded([this] { showAbout(); }); });
    connect(categoriesButton, &FlatButton::clicked, this,
            [this] { guarded([this] { openCategoryEditor(); }); });
    connect(optionsButton, &FlatButton::clicked, this, [this] { guarded([this] { showOptions(); }); });
    connect(quitButton, &FlatButton::clicked, this, [this] { guarded([this] { quit(); }); });
    addHelpButton();
}

void MainWindow::showHelp() {
    setInputEnabled(false);
    Q_EMIT helpWanted();
}

void MainWindow::addHelpButton() {
    // The five buttons fill the toolbar; the help takes the narrow margin right of the last one.
    helpButton =
        place(new FlatButton(toolbar, QStringLiteral("helpButton"), QStringLiteral("?")), 434, 8, 12, 57);
    helpButton->setFont(fonts::sans(16, true));
    QPalette navyText = helpButton->palette();
    navyText.setColor(QPalette::ButtonText, colors::navy);
    helpButton->setPalette(navyText);
    helpButton->setToolTip(QStringLiteral("Pomoc (F1)"));
    helpButton->setAccessibleName(QStringLiteral("Pomoc"));
    connect(helpButton, &FlatButton::clicked, this, [this] { guarded([this] { showHelp(); }); });
}

void MainWindow::buildCategoryPanel() {
    categoryHeading =
        makeLabel(categoryPanel, QStringLiteral("categoryHeading"), QStringLiteral("Kategoria:"),
                  fonts::serif(20, true), colors::navy, Qt::AlignLeft | Qt::AlignTop, false);
    categoryHeading->move(16, 6);
    categoryHeading->adjustSize();
    categoryName =
        place(makeLabel(categoryPanel, QStringLiteral("categoryName"), QString(), fonts::serif(19, true),
                        colors::navy, Qt::AlignHCenter | Qt::AlignTop, false),
              7, 30, 314, 22);
    place(new Bevel(categoryPanel, QStringLiteral("categorySeparator"), Bevel::Shape::VerticalLine), 320, 8,
          1, 41);
    // The heading and the name open the menu of what to play.
    for (QLabel* label : {categoryHeading, categoryName}) {
        label->setToolTip(QStringLiteral("Kliknij, aby wybrać kategorię do gry"));
        label->installEventFilter(this);
    }
    categoryMenu = new QMenu(this);
    categoryMenu->setObjectName(QStringLiteral("categoryMenu"));
    // A long name is elided in the menu and shown whole in its tooltip; a long menu scrolls
    // within the screen instead of spreading over columns past its edge.
    categoryMenu->setToolTipsVisible(true);
    // Made after the menu, by the same owner, so that it goes after the menu.
    categoryMenu->setStyle(new ScrollingMenuStyle(this));
    const std::pair<QLabel**, const char*> statistics[] = {{&wordLengthLabel, "wordLengthLabel"},
                                                           {&remainingLabel, "remainingLabel"},
                                                           {&missesLabel, "missesLabel"}};
    int top = 6;
    for (const auto& [label, name] : statistics) {
        *label = place(makeLabel(categoryPanel, QString::fromLatin1(name), QString(), fonts::base(),
                                 colors::windowText, Qt::AlignLeft | Qt::AlignTop, false),
                       328, top, 113, 13);
        top += 15;
    }
}

void MainWindow::buildKeyboard() {
    // Eight buttons go to a row: i = 10 gives row 1 and column 2, hence x = 36 + 96 = 132 and y =
    // 8 + 40 = 48. A button keeps the index of its letter in keyboardLetters(), which letterButton
    // and typeLetter count on.
    for (int i = 0; i < rules::kLetterCount; ++i) {
        const int row = i / 8;
        const int col = i % 8;
        auto* b = place(
            new FlatButton(keyboard, QStringLiteral("letterButton") + rules::keyboardLetters()[size_t(i)],
                           rules::keyboardLetters()[size_t(i)]),
            36 + 48 * col, 8 + 40 * row, 40, 33);
        b->setFont(keyboard->font());
        b->setAccessibleName(QStringLiteral("Litera ") + rules::keyboardLetters()[size_t(i)]);
        letterButtons[size_t(i)] = b;
        connect(b, &FlatButton::clicked, this, [this, b] { guarded([this, b] { guessLetter(b); }); });
    }
}

void MainWindow::buildLetterStrip() {
    // Slots are 41 wide but start only 39 apart, so neighbours overlap by two pixels: the first
    // lies at 19, the second at 58. The caption set here lies under slotCover until startNewGame
    // empties it.
    for (int k = 1; k <= rules::kMaxWordLength; ++k) {
        auto* slot = place(new BevelPanel(letterStrip, QStringLiteral("letterSlot%1").arg(k)),
                           19 + 39 * (k - 1), 8, 41, 41);
        slot->setFont(letterStrip->font());
        slot->setCaption(QStringLiteral("W"));
        letterSlots[size_t(k - 1)] = slot;
    }
    slotCover = place(new BevelPanel(letterStrip, QStringLiteral("slotCover"), false), 19, 8, 673, 41);
}

void MainWindow::buildEndPanel() {
    const QFont panelFont = endPanel->font();
    const GameSession::EndTexts texts = m_session.endTexts();
    endMessage = place(makeLabel(endPanel, QStringLiteral("endMessage"), texts.message, panelFont,
                                 colors::windowText, Qt::AlignLeft | Qt::AlignVCenter, true),
                       2, 2, 445, 23);
    endWord = place(makeLabel(endPanel, QStringLiteral("endWord"), texts.word, fonts::serif(21, true),
                              colors::navy, Qt::AlignCenter, true),
                    2, 25, 445, 40);
    endQuestion = place(makeLabel(endPanel, QStringLiteral("endQuestion"), texts.question, panelFont,
                                  colors::windowText, Qt::AlignLeft | Qt::AlignVCenter, true),
                        2, 65, 445, 24);
    yesButton = place(new FlatButton(endPanel, QStringLiteral("yesButton"), QStringLiteral("Tak"),
                                     FlatButton::Layout::GlyphLeft),
                      16, 112, 89, 41);
    noButton = place(new FlatButton(endPanel, QStringLiteral("noButton"), QStringLiteral("Nie"),
                                    FlatButton::Layout::GlyphLeft),
                     344, 112, 89, 41);
    for (FlatButton* b : {yesButton, noButton}) {
        b->setFont(fonts::sans(13, true));
        b->hide();
    }
    yesButton->setGlyph(QStringLiteral(":/glyphs/tak.png"));
    noButton->setGlyph(QStringLiteral(":/glyphs/stop.png"));
    connect(yesButton, &FlatButton::clicked, this, [this] { guarded([this] { startNewGame(); }); });
    connect(noButton, &FlatButton::clicked, this, [this] { guarded([this] { quit(); }); });
}

void MainWindow::setInputEnabled(bool enabled) {
    // The open tool window is modal: it blocks the main window's input and keeps activation and
    // the keyboard to itself, while the main window stays drawn as it is, not greyed.
    m_inputEnabled = enabled;
}

FlatButton* MainWindow::letterButton(const QString& letter) const {
    for (size_t i = 0; i < rules::keyboardLetters().size(); ++i) {
        if (rules::keyboardLetters()[i] == letter) {
            return letterButtons[i];
        }
    }
    return nullptr;
}

// --- Tool windows ---------------------------------------------------------------------------

void MainWindow::showAbout() {
    // Off before the signal: if a slot ran the tool window to its end, turning the input off
    // afterwards would undo onToolClosed and leave the board deaf to typed letters.
    setInputEnabled(false);
    Q_EMIT aboutWanted();
}

void MainWindow::openCategoryEditor() {
    setInputEnabled(false);
    m_model.scanCategories();
    Q_EMIT categoryEditorWanted();
}

void MainWindow::showOptions() {
    setInputEnabled(false);
    Q_EMIT optionsWanted();
}

void MainWindow::showRecord() {
    setInputEnabled(false);
    Q_EMIT recordWanted();
}

// --- New game and the end panel ------------------------------------------------------------

void MainWindow::startNewGame() {
    m_session.startNewGame();
}

void MainWindow::quit() {
    close();
}

// --- What the session tells -----------------------------------------------------------------

void MainWindow::resetBoard() {
    for (Picture* picture : stagePictures) {
        picture->hide();
    }
    winPicture->hide();
    // A slot shows its letter once it is found; the word itself stays with the session.
    for (BevelPanel* slot : letterSlots) {
        slot->setCaption(QString());
        slot->setTextColor(Qt::black);
    }
    for (FlatButton* b : letterButtons) {
        b->setEnabled(true);
        if (!b->accessibleDescription().isEmpty()) {
            b->setAccessibleDescription(QString());
        }
    }
    describeWord();
}

void MainWindow::showWord(const QString& word) {
    const auto n = int(word.size());
    wordLengthLabel->setText(statistics::wordLength(n));
    remainingLabel->setText(statistics::remaining(n));
    missesLabel->setText(statistics::misses(0));
    const int left = 39 * n + 21;
    slotCover->setGeometry(left, slotCover->y(), 693 - left, slotCover->height());
    describeWord();
}

void MainWindow::showGuess(const GuessOutcome& outcome) {
    const QString& word = m_session.game().puzzleWord();
    for (int i : outcome.revealed) {
        if (i < rules::kMaxWordLength) {
            letterSlots[size_t(i)]->setCaption(word.mid(i, 1));
        }
    }
    if (!outcome.revealed.isEmpty()) {
        remainingLabel->setText(statistics::remaining(outcome.remaining));
    }
    describeWord();
    if (FlatButton* b = letterButton(outcome.letter)) {
        b->setAccessibleDescription(outcome.miss ? QStringLiteral("chybiona") : QStringLiteral("trafiona"));
    }
    missesLabel->setText(statistics::misses(outcome.missCount));
    if (outcome.missCount >= 1 && outcome.missCount < rules::kMaxMisses) {
        stagePictures[size_t(outcome.missCount - 1)]->show();
    }
}

void MainWindow::showState() {
    using State = GameSession::State;
    const State state = m_session.state();
    const GameSession::EndTexts texts = m_session.endTexts();
    const auto showTexts = [&] {
        endMessage->setText(texts.message);
        endWord->setText(texts.word);
        endQuestion->setText(texts.question);
        endPanel->show();
    };
    switch (state) {
        case State::Start:
            showTexts();
            yesButton->hide();
            noButton->hide();
            break;
        case State::Playing:
        case State::NoWord:
            endPanel->hide();
            // Without a word laid out the letters must not play until the next new game.
            keyboard->setEnabled(state == State::Playing);
            newGameButton->setEnabled(true);
            categoriesButton->setEnabled(false);
            yesButton->setEnabled(true);
            noButton->setText(QStringLiteral("NIE"));
            yesButton->show();
            noButton->show();
            break;
        case State::Won:
        case State::Lost:
            if (state == State::Lost) {
                stagePictures.back()->show();
            }
            keyboard->setEnabled(false);
            showTexts();
            categoriesButton->setEnabled(true);
            if (state == State::Won) {
                winPicture->show();
            }
            break;
        case State::NoCategories:
            keyboard->setEnabled(false);
            newGameButton->setEnabled(false);
            categoriesButton->setEnabled(false);
            showTexts();
            yesButton->setEnabled(false);
            noButton->setText(QStringLiteral("OK"));
            yesButton->show();
            noButton->show();
            break;
    }
}

void MainWindow::describeWord() {
    // A screen reader reads the word as the player sees it: its letters found so far, and a
    // blank for each letter still hidden.
    const Game& game = m_session.game();
    const QString& word = game.puzzleWord();
    for (int k = 0; k < rules::kMaxWordLength; ++k) {
        QString name;
        if (k < word.size()) {
            const QChar letter = word[k];
            name = game.hitLetters().contains(letter) ? QString(letter) : QStringLiteral("puste");
        }
        letterSlots[size_t(k)]->setAccessibleName(name);
    }
    letterStrip->setAccessibleName(GameNarration::wordAsShown(game));
}

void MainWindow::guessLetter(FlatButton* sender) {
    if (!m_session.isPlaying()) {
        return;
    }
    sender->setEnabled(false);
    checkLetter(sender->text());
}

bool MainWindow::typeLetter(const QString& text) {
    const bool playing = m_inputEnabled && m_session.isPlaying();
    const std::optional<int> index = rules::keyboardIndexOfTyped(text);
    if (!playing || !index) {
        return false;
    }
    // A letter already guessed is taken and does nothing more, as its disabled button would.
    if (!m_session.wasGuessed(rules::keyboardLetters()[size_t(*index)])) {
        guessLetter(letterButtons[size_t(*index)]);
    }
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Shortcuts with Ctrl, Alt or the system key are not letters; AltGr is, on layouts that type
    // Polish letters with it.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool taken = false;
    if (m_inputEnabled && event->key() == Qt::Key_F2 && !shortcut) {
        announcer->say(narration->wholeState());
        return;
    }
    if (!shortcut && m_inputEnabled) {
        guarded([&] { taken = typeLetter(event->text()); });
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // On the end panel Enter answers "Tak", where "Tak" is offered; no key ever answers "Nie".
        const GameSession::State state = m_session.state();
        if (enter && (state == GameSession::State::Won || state == GameSession::State::Lost)) {
            guarded([this] { startNewGame(); });
            taken = true;
        }
    }
    if (!taken) {
        QWidget::keyPressEvent(event);
    }
}

void MainWindow::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text counts as a guess. Text still being composed may change, and it must not
    // cost the player a miss.
    if (!event->commitString().isEmpty()) {
        guarded([&] { typeLetter(event->commitString()); });
    }
    event->accept();
}

void MainWindow::checkLetter(const QString& letter) {
    m_session.guess(letter);
}

void MainWindow::startMusicWithTheWindow() {
    if (const std::optional<QString> notice = m_model.takeKeptAsideNotice()) {
        showNotice(this, *notice);
    }
    if (const std::optional<QString> notice = m_model.record().takeKeptAsideNotice()) {
        showNotice(this, *notice);
    }
    guarded([this] {
        if (const std::optional<QString> notice = m_model.startLaunchMusic()) {
            showNotice(this, *notice);
        }
    });
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window manager may activate the waiting window when it is clicked; hand activation and the
    // keyboard straight back to the open tool window, as a disabled window would never take them.
    // On native Wayland the open window's own rules do this (OwnedWindowRules).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_inputEnabled &&
        !onNativeWayland()) {
        if (QWidget* tool = QApplication::activeModalWidget(); tool && tool != this) {
            tool->activateWindow();
            tool->raise();
        }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A plain label has no clicked signal, so the mouse release is caught here. The type test must
    // come before the cast to QMouseEvent, and returning true keeps the event from the label.
    if ((watched == categoryHeading || watched == categoryName) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_inputEnabled) {
        guarded([this] { openCategoryMenu(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::openCategoryMenu() {
    categoryMenu->clear();
    qDeleteAll(categoryMenu->findChildren<QActionGroup*>());
    // One choice at a time: the entries show as radio buttons.
    auto* group = new QActionGroup(categoryMenu);
    const QString chosen = m_model.chosenCategory();
    bool marked = false;
    const QFontMetrics metrics(categoryMenu->font());
    // A choice the computer's administrator locked is shown, greyed, and cannot change.
    const bool locked = m_model.isCategoryChoiceLocked();
    bool practice = false;
    for (const GameModel::CategoryChoice& choice : m_model.categoryChoices()) {
        // Shown as written: a menu takes "&" for a shortcut mark and a tab for the start of a
        // shortcut's text.
        const QString name = QString(choice.name).replace(u'\t', u' ');
        const QString shown = metrics.elidedText(name, Qt::ElideRight, kMenuNameWidth);
        QAction* action = categoryMenu->addAction(QString(shown).replace(u'&', QStringLiteral("&&")));
        if (shown != name) {
            // Marked as rich text, so that a name holding "<" is not taken for markup.
            action->setToolTip(QStringLiteral("<qt>") + name.toHtmlEscaped() + QStringLiteral("</qt>"));
        }
        action->setCheckable(true);
        action->setEnabled(!locked);
        group->addAction(action);
        // A choice that names no listed category plays all of them, and shows so.
        const bool isChosen = !practice && choice.file == chosen;
        action->setChecked(isChosen);
        marked = marked || isChosen;
        const QString file = choice.file;
        connect(action, &QAction::triggered, this,
                [this, file] { guarded([this, file] { m_model.chooseCategory(file); }); });
        if (choice.file.isEmpty()) {
            practice = addRecordEntries(
                *categoryMenu, *group, m_model.record(), [this] { m_model.record().choosePractice(true); },
                [this] { showRecord(); });
            marked = marked || practice;
            categoryMenu->addSeparator();
        }
    }
    if (!marked) {
        categoryMenu->actions().first()->setChecked(true);
    }
    categoryMenu->popup(categoryPanel->mapToGlobal(QPoint(categoryName->x(), categoryPanel->height())));
}

void MainWindow::showForms() {
    const bool lower = m_model.isOn(GameModel::Switch::LowerCase);
    for (FlatButton* b : letterButtons) {
        b->setLowerCase(lower);
    }
    for (BevelPanel* slot : letterSlots) {
        slot->setLowerCase(lower);
    }
    // An end panel on show changes with the switches at once, as when the options window opens
    // over a lost game.
    using State = GameSession::State;
    const State state = m_session.state();
    if (state != State::Playing && state != State::NoWord) {
        const GameSession::EndTexts texts = m_session.endTexts();
        endMessage->setText(texts.message);
        endWord->setText(texts.word);
        endQuestion->setText(texts.question);
    }
}

void MainWindow::onToolClosed() {
    // Counterpart of setInputEnabled(false) in the methods that open a tool window. Until it runs,
    // typed letters, Enter and the category menu do nothing, and changeEvent keeps handing
    // activation to the modal window.
    setInputEnabled(true);
}

}  // namespace quellmar
