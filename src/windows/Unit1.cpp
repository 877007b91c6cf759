/*
 * Runs the word-guessing game in one fixed-size window whose panels are all built in the
 * constructor. A new game clears the board, rescans the categories, draws a word and lays it out
 * in the letter slots; each letter click then goes through CheckLetter, which recolours slots,
 * adds gallows pictures and ends in winSteps or lossSteps. m_game holds the word and the score,
 * while the category lists live in the category window and are filled from here. attach() has to
 * run before the player can click, because the handlers use the three tool windows without a null
 * check.
 */
#include "windows/Unit1.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QShowEvent>

#include "categories/SortedList.h"
#include "sound/MediaPlayer.h"
#include "windows/Controls.h"
#include "windows/ErrorReport.h"
#include "windows/Makers.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace quellmar {
namespace {

// Both sound paths are relative; playEffect puts the program directory and a slash in front of
// them.
const QString kWinSound = QStringLiteral("Data/win.wav");
const QString kLoseSound = QStringLiteral("Data/kill.wav");
const QString kRetry = QStringLiteral("Czy chcesz sprubować jeszcze raz ?");

// Swallows every mouse and key event over the main window while a tool window is open.
class InputBlocker : public QWidget {
  public:
    // The widget has no background and paints nothing, so the form beneath stays visible while
    // this child lies over it.
    explicit InputBlocker(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("InputBlocker"));
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    // Accepting the event and returning true ends its journey here: an ignored mouse event would
    // be passed on to the parent form. Everything else, such as show and resize events, still
    // needs the normal QWidget handling.
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                e->accept();
                return true;
            default:
                return QWidget::event(e);
        }
    }
    void paintEvent(QPaintEvent*) override {}
};

// Indents the text of left-aligned labels on the end panel.
QString blanks(int n) {
    return QString(n, u' ');
}

}  // namespace

// The position in this list is the key that ties a letter to its button: letterButtons and
// letterButtonNumbers() use the same index, and buildKeyboard lays the list out in rows of eight,
// so index 8, "F", starts the second row. Reordering it moves keys on the screen.
const std::array<QString, 32>& TForm1::letters() {
    static const std::array<QString, 32> all = {
        QStringLiteral("A"), QStringLiteral("Ą"), QStringLiteral("B"), QStringLiteral("C"),
        QStringLiteral("Ć"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("Ę"),
        QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"),
        QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("Ł"),
        QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("Ń"), QStringLiteral("O"),
        QStringLiteral("Ó"), QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("S"),
        QStringLiteral("Ś"), QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("W"),
        QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("Ź"), QStringLiteral("Ż"),
    };
    return all;
}

// Gives the number in the object name of the button at each index of letters(): index 1, "Ą", is
// SpeedButton8. The values run over 6 to 37 without a repeat, which keeps them apart from the
// toolbar's 1 to 5 and the end panel's 38 and 39.
const std::array<int, 32>& TForm1::letterButtonNumbers() {
    static const std::array<int, 32> numbers = {6,  8,  7,  9,  10, 11, 24, 25, 26, 33, 12,
                                                13, 14, 15, 16, 17, 27, 28, 29, 35, 18, 19,
                                                20, 21, 22, 23, 30, 31, 32, 37, 34, 36};
    return numbers;
}

TForm1::TForm1(const QString& programDir, AudioSystem& audio, Clock clock, std::unique_ptr<DrawRandom> random)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_programDir(programDir),
      m_store(programDir),
      m_clock(std::move(clock)),
      m_random(std::move(random)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kAppTitle);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(fonts::base());
    setAutoFillBackground(true);

    // Created bottom to top, so later siblings lie above earlier ones.
    Panel1 = place(new BevelPanel(this, QStringLiteral("Panel1")), 465, 0, 248, 313);
    buildPictures();
    Panel2 = place(new BevelPanel(this, QStringLiteral("Panel2")), 8, 0, 448, 73);
    buildToolbar();
    Panel3 = place(new BevelPanel(this, QStringLiteral("Panel3")), 8, 80, 448, 56);
    buildCategoryPanel();
    Panel4 = place(new BevelPanel(this, QStringLiteral("Panel4")), 8, 144, 449, 169);
    Panel4->setFont(fonts::serif(27, true));
    buildKeyboard();
    Panel5 = place(new BevelPanel(this, QStringLiteral("Panel5")), 8, 320, 705, 58);
    Panel5->setFont(fonts::serif(27, true));
    buildLetterStrip();
    // The end panel has the same rectangle as Panel4 and is created after it, so showing it covers
    // the keyboard and hiding it uncovers the keys. It is not hidden here, so it greets the player
    // with the starting prompt.
    KoniecP = place(new BevelPanel(this, QStringLiteral("KoniecP")), 8, 144, 449, 169);
    KoniecP->setFont(fonts::sans(13, true));
    buildEndPanel();

    Player = new MediaPlayer(audio, MediaPlayer::Kind::Effect, this);
    Player->setObjectName(QStringLiteral("Player"));
    Player2 = new MediaPlayer(audio, MediaPlayer::Kind::Music, this);
    Player2->setObjectName(QStringLiteral("Player2"));
    // Only the music player's notification is connected; an effect plays once and nothing here
    // waits for its end.
    connect(Player2, &MediaPlayer::notify, this, [this] { guarded([this] { Player2Notify(); }); });

    // Created last and as large as the client area, so it lies over every panel once shown. It
    // stays hidden until setFormEnabled(false).
    m_inputBlocker = place(new InputBlocker(this), 0, 0, kClientWidth, kClientHeight);
    m_inputBlocker->hide();
}

TForm1::~TForm1() = default;

// Keeps plain pointers to windows owned elsewhere, so they must outlive their use by this form.
// Starting a game needs the category window's lists, and playEffect reads a check box of the
// options window.
void TForm1::attach(Tkategorie& kategorie, TAbout& about, TOpcje& opcje) {
    m_kategorie = &kategorie;
    m_about = &about;
    m_opcje = &opcje;
}

// Fills Im in the order the game uses it: Im[0] to Im[11] for misses 1 to 12, Im[12] for the loss
// and Im[13] for the win. Index k loads the picture named k + 1, so Im[0] is "Im1". The last
// picture is created on top and its rectangle encloses the other thirteen, so a win covers
// whatever part of the gallows is showing.
void TForm1::buildPictures() {
    Tlo = place(new Picture(Panel1, QStringLiteral("Tlo"), QStringLiteral(":/pictures/Tlo.jpg")), 8, 8, 237,
                282);
    struct Spot {
        int left, top, width, height;
    };
    static constexpr std::array<Spot, 14> spots = {{{51, 11, 50, 42},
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
                                                    {49, 74, 48, 51},
                                                    {10, 9, 226, 278}}};
    for (size_t k = 0; k < spots.size(); ++k) {
        const QString name = QStringLiteral("Im%1").arg(k + 1);
        const Spot& s = spots[k];
        Im[k] = place(new Picture(Panel1, name, QStringLiteral(":/pictures/%1.jpg").arg(name)), s.left, s.top,
                      s.width, s.height);
    }
}

void TForm1::buildToolbar() {
    struct Tool {
        const char* name;
        QString caption;
        int left, width;
        const char* glyph;
        const char* disabledGlyph;
    };
    const std::array<Tool, 5> tools = {{
        {"SpeedButton1", QStringLiteral("Nowa gra"), 8, 73, "nowa_gra", nullptr},
        {"SpeedButton2", QStringLiteral("About"), 104, 65, "about", nullptr},
        {"SpeedButton3", QStringLiteral("Kategorie"), 192, 65, "kategorie", "kategorie_disabled"},
        {"SpeedButton4", QStringLiteral("Opcje"), 280, 65, "opcje", nullptr},
        {"SpeedButton5", QStringLiteral("Zakończ"), 368, 65, "zakoncz", nullptr},
    }};
    std::array<SpeedButton*, 5> buttons{};
    for (size_t i = 0; i < tools.size(); ++i) {
        const Tool& t = tools[i];
        auto* b =
            place(new SpeedButton(Panel2, QString::fromLatin1(t.name), t.caption), t.left, 8, t.width, 57);
        // A tool without a disabled glyph passes an empty name as the second argument; only
        // SpeedButton3 has one.
        b->setGlyph(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(t.glyph)),
                    t.disabledGlyph ? QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(t.disabledGlyph))
                                    : QString());
        buttons[i] = b;
    }
    // The members are taken by position, so the rows of the table above must keep this order.
    SpeedButton1 = buttons[0];
    SpeedButton2 = buttons[1];
    SpeedButton3 = buttons[2];
    SpeedButton4 = buttons[3];
    SpeedButton5 = buttons[4];
    connect(SpeedButton1, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton3Click(); }); });
    connect(SpeedButton4, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton4Click(); }); });
    connect(SpeedButton5, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton5Click(); }); });
}

void TForm1::buildCategoryPanel() {
    Label1 = makeLabel(Panel3, QStringLiteral("Label1"), QStringLiteral("Kategoria:"), fonts::serif(20, true),
                       colors::navy, Qt::AlignLeft | Qt::AlignTop, false);
    Label1->move(16, 6);
    Label1->adjustSize();
    NazwaKatLab = place(makeLabel(Panel3, QStringLiteral("NazwaKatLab"), QString(), fonts::serif(19, true),
                                  colors::navy, Qt::AlignHCenter | Qt::AlignTop, false),
                        7, 30, 314, 22);
    place(new Bevel(Panel3, QStringLiteral("Bevel1"), Bevel::Shape::VerticalLine), 320, 8, 2, 41);
    int top = 6;
    for (QLabel** label : {&statystyka1, &statystyka2, &statystyka3}) {
        // The label number is worked out from its top edge, which steps by 15: 6 gives
        // statystyka1, 21 gives statystyka2 and 36 gives statystyka3. A change to the start or the
        // step has to be made in this test as well.
        const QString name = QStringLiteral("statystyka%1").arg(top == 6 ? 1 : top == 21 ? 2 : 3);
        *label = place(makeLabel(Panel3, name, QString(), fonts::base(), colors::windowText,
                                 Qt::AlignLeft | Qt::AlignTop, false),
                       328, top, 113, 13);
        top += 15;
    }
}

// Places the keys in four rows of eight. Index 13, "K", has row 1 and column 5, so it becomes
// SpeedButton15 at left 36 + 48 * 5 = 276 and top 8 + 40 = 48.
void TForm1::buildKeyboard() {
    for (int i = 0; i < 32; ++i) {
        const int row = i / 8;
        const int col = i % 8;
        auto* b = place(
            new SpeedButton(Panel4, QStringLiteral("SpeedButton%1").arg(letterButtonNumbers()[size_t(i)]),
                            letters()[size_t(i)]),
            36 + 48 * col, 8 + 40 * row, 40, 33);
        b->setFont(Panel4->font());
        letterButtons[size_t(i)] = b;
        // All letter keys share one handler, so the lambda captures its own button to tell the
        // handler which letter was clicked.
        connect(b, &SpeedButton::clicked, this, [this, b] { guarded([this, b] { SpeedButton6Click(b); }); });
    }
}

// Slots are 41 wide but only 39 apart, so neighbours overlap by two pixels and share an edge.
// ShowWord relies on these numbers when it moves the cover.
void TForm1::buildLetterStrip() {
    for (int k = 1; k <= 17; ++k) {
        auto* slot =
            place(new BevelPanel(Panel5, QStringLiteral("L%1").arg(k)), 19 + 39 * (k - 1), 8, 41, 41);
        slot->setFont(Panel5->font());
        slot->setCaption(QStringLiteral("W"));
        L[size_t(k - 1)] = slot;
    }
    // The cover is created after the slots and starts at the first one, so it hides the whole
    // strip and its placeholder captions until ShowWord moves it.
    zakrywacz = place(new BevelPanel(Panel5, QStringLiteral("zakrywacz"), false), 19, 8, 673, 41);
}

// Builds the panel with the starting prompt as its first text; winSteps, lossSteps and
// enterNoCategories later write over the same three labels. The two buttons stay hidden until the
// first new game or the no-categories state shows them.
void TForm1::buildEndPanel() {
    const QFont panelFont = KoniecP->font();
    Lab1 =
        place(makeLabel(KoniecP, QStringLiteral("Lab1"), QStringLiteral("  Aby rozpocząć kliknij przycisk"),
                        panelFont, colors::windowText, Qt::AlignLeft | Qt::AlignVCenter, true),
              2, 2, 445, 23);
    Lab2 = place(makeLabel(KoniecP, QStringLiteral("Lab2"), QStringLiteral("Nowa gra"),
                           fonts::serif(21, true), colors::navy, Qt::AlignCenter, true),
                 2, 25, 445, 40);
    Lab3 = place(makeLabel(KoniecP, QStringLiteral("Lab3"), blanks(39) + makers::kWebAddress, panelFont,
                           colors::windowText, Qt::AlignLeft | Qt::AlignVCenter, true),
                 2, 65, 445, 24);
    SpeedButton38 = place(new SpeedButton(KoniecP, QStringLiteral("SpeedButton38"), QStringLiteral("Tak"),
                                          SpeedButton::Layout::GlyphLeft),
                          16, 112, 89, 41);
    SpeedButton39 = place(new SpeedButton(KoniecP, QStringLiteral("SpeedButton39"), QStringLiteral("Nie"),
                                          SpeedButton::Layout::GlyphLeft),
                          344, 112, 89, 41);
    for (SpeedButton* b : {SpeedButton38, SpeedButton39}) {
        b->setFont(fonts::sans(13, true));
        b->hide();
    }
    SpeedButton38->setGlyph(QStringLiteral(":/glyphs/tak.png"));
    SpeedButton39->setGlyph(QStringLiteral(":/glyphs/stop.png"));
    // The answers reuse the toolbar handlers: yes starts a new game as SpeedButton1 does, no
    // closes the form as SpeedButton5 does.
    connect(SpeedButton38, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton39, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton5Click(); }); });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the form only at its first show by the program. m_placed keeps a later show from
    // undoing a move by the player, and spontaneous events, such as restoring a minimised window,
    // are ignored.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        move(centredOnScreen(frameGeometry().size()));
    }
}

// Blocks the mouse by laying the blocker over the form, so the controls keep their own enabled
// state and need no restoring afterwards. The tool handlers pass false before they open a window,
// and the form stays covered until a call with true.
void TForm1::setFormEnabled(bool enabled) {
    m_formEnabled = enabled;
    m_inputBlocker->setVisible(!enabled);
    if (!enabled) {
        m_inputBlocker->raise();
    }
}

// Compares the text exactly, so a lower-case "a" or a letter without a key, such as "Q", gives
// null.
SpeedButton* TForm1::letterButton(const QString& letter) const {
    for (size_t i = 0; i < letters().size(); ++i) {
        if (letters()[i] == letter) {
            return letterButtons[i];
        }
    }
    return nullptr;
}

// --- Tool windows ---------------------------------------------------------------------------

void TForm1::SpeedButton2Click() {
    setFormEnabled(false);
    m_about->showTool();
}

void TForm1::SpeedButton3Click() {
    setFormEnabled(false);
    // Scanned before the window opens, so its lists match the files on disk at that moment.
    ScanCategories();
    m_kategorie->showTool();
}

void TForm1::SpeedButton4Click() {
    setFormEnabled(false);
    m_opcje->showTool();
}

// --- New game and the end panel ------------------------------------------------------------

void TForm1::enterNoCategories(int leadingBlanks) {
    Panel4->setEnabled(false);
    SpeedButton1->setEnabled(false);
    SpeedButton3->setEnabled(false);
    KoniecP->show();
    Lab1->setText(blanks(leadingBlanks) + QStringLiteral("Brak plików z kategoriami !!!"));
    Lab2->clear();
    Lab3->setText(blanks(leadingBlanks) + QStringLiteral("Program zostanie zamknięty"));
    SpeedButton38->setEnabled(false);
    SpeedButton39->setText(QStringLiteral("OK"));
    SpeedButton38->show();
    SpeedButton39->show();
}

void TForm1::SpeedButton1Click() {
    // Tested before anything is cleared, so a missing directory leaves the pictures and slots of
    // the last game as they were.
    if (!m_store.katDirExists()) {
        enterNoCategories(7);
        return;
    }
    for (Picture* picture : Im) {
        picture->hide();
    }
    for (BevelPanel* slot : L) {
        slot->setCaption(QString());
    }
    for (BevelPanel* slot : L) {
        // The whole word is put into the captions at the start of a game. Letters in btnFace count
        // as not yet guessed, and CheckLetter turns them black, so this reset must come before
        // ShowWord fills the slots.
        slot->setTextColor(colors::btnFace);
    }
    for (SpeedButton* b : letterButtons) {
        b->setEnabled(true);
    }
    KoniecP->hide();
    Panel4->setEnabled(true);
    SpeedButton1->setEnabled(true);
    // The category window cannot be opened in mid-game; winSteps and lossSteps enable its button
    // again.
    SpeedButton3->setEnabled(false);
    SpeedButton38->setEnabled(true);
    SpeedButton39->setText(QStringLiteral("NIE"));
    // The end panel is hidden at this point, so these calls only mark its buttons as visible. They
    // appear when winSteps or lossSteps shows the panel.
    SpeedButton38->show();
    SpeedButton39->show();
    m_game.reset();

    ScanCategories();
    // The directory exists but the scan found no category, which ends in the same closing state
    // with one more blank of indent.
    if (m_kategorie->lbPliki().isEmpty()) {
        enterNoCategories(8);
        return;
    }
    DrawWord();
}

void TForm1::SpeedButton5Click() {
    close();
}

// Fills the two lists held by the category window. DrawWord draws from the first of them, so a
// scan has to come before it.
void TForm1::ScanCategories() {
    m_store.scanCategories(m_kategorie->lbPliki(), m_kategorie->lbZawartosc());
}

// The draw is also given the word m_game holds at this moment, before ShowWord replaces it. The
// lambda puts the category name it reports into the heading; if no word is accepted, the label is
// cleared so that no such name stays behind.
void TForm1::DrawWord() {
    WordDraw draw(m_store, m_clock, *m_random);
    const DrawResult result = draw.draw(m_kategorie->lbPliki(), m_game.puzzleWord(),
                                        [this](const QString& name) { NazwaKatLab->setText(name); });
    if (result.kind == DrawResult::Accepted) {
        ShowWord(result.word);
        return;
    }
    // No category can give a word: the game cannot go on.
    enterNoCategories(7);
    NazwaKatLab->clear();
}

// --- Guessing -------------------------------------------------------------------------------

void TForm1::ShowWord(const QString& word) {
    const auto n = int(word.size());
    statystyka1->setText(QStringLiteral("Hasło ma liter: %1").arg(n));
    statystyka2->setText(QStringLiteral("Pozostało: %1").arg(n));
    statystyka3->setText(QStringLiteral("Błędy: 0/13"));
    // Letters beyond the last slot are not displayed, though the labels and m_game still work with
    // the full word.
    for (int k = 0; k < n && k < Game::kMaxSlots; ++k) {
        L[size_t(k)]->setCaption(word.mid(k, 1));
    }
    // The cover starts where the last used slot ends: for five letters 39 * 5 + 21 = 216, and slot
    // five spans 175 to 216. The width, here 693 - 216 = 477, keeps the right edge at 693 whatever
    // the length.
    const int left = 39 * n + 21;
    zakrywacz->setGeometry(left, zakrywacz->y(), 693 - left, zakrywacz->height());
    m_game.setPuzzleWord(word);
}

// The key is disabled before the guess is checked, so the same letter cannot be guessed twice in a
// game; the next new game enables it again.
void TForm1::SpeedButton6Click(SpeedButton* sender) {
    sender->setEnabled(false);
    CheckLetter(sender->text());
}

void TForm1::CheckLetter(const QString& letter) {
    const GuessOutcome outcome = m_game.checkLetter(letter);
    // The outcome lists zero-based positions in the word, which are also slot indexes. Positions
    // past the last slot have nothing to recolour and are skipped.
    for (int i : outcome.revealed) {
        if (i < Game::kMaxSlots) {
            L[size_t(i)]->setTextColor(Qt::black);
        }
    }
    if (!outcome.revealed.isEmpty()) {
        statystyka2->setText(QStringLiteral("Pozostało: %1").arg(outcome.remaining));
    }
    if (outcome.won) {
        winSteps();
    }
    statystyka3->setText(QStringLiteral("Błędy: %1/13").arg(outcome.missCount));
    // Miss 3 shows Im[2], for example. A correct guess leaves the count alone and merely shows a
    // picture that is already visible, and a count of 0 matches neither branch.
    if (outcome.missCount >= 1 && outcome.missCount <= 12) {
        Im[size_t(outcome.missCount - 1)]->show();
    } else if (outcome.missCount == Game::kMaxMisses) {
        lossSteps();
    }
}

// Disabling Panel4 stops further guesses, and the end panel then covers it. Its buttons were
// already prepared when the game started, so only the texts change here.
void TForm1::winSteps() {
    Panel4->setEnabled(false);
    Lab1->setText(QStringLiteral("Gratuluję. Odgadłeś hasło"));
    Lab2->clear();
    Lab3->setText(kRetry);
    KoniecP->show();
    SpeedButton3->setEnabled(true);
    Im[13]->show();
    playEffect(kWinSound);
}

void TForm1::lossSteps() {
    Im[12]->show();
    Panel4->setEnabled(false);
    Lab1->setText(QStringLiteral("Niestety przegrałeś.  Hasło to:"));
    // Lab2 reveals the full word, including letters that were never guessed; after a win it stays
    // empty because the slots already show the word.
    Lab2->setText(m_game.puzzleWord());
    Lab3->setText(kRetry);
    KoniecP->show();
    SpeedButton3->setEnabled(true);
    playEffect(kLoseSound);
}

// Returns silently when the file is missing or the sound box is unticked. The box is read at the
// moment of playing, so a change in the options window counts from the next win or loss.
void TForm1::playEffect(const QString& fileName) {
    const QString path = m_programDir + u'/' + fileName;
    if (!QFileInfo::exists(path) || !m_opcje->CheckBox1->isChecked()) {
        return;
    }
    Player->setFileName(path);
    Player->setAutoRewind(true);
    Player->open();
    Player->play();
}

// Starts the music again after each successful notification, which makes it repeat. With any other
// result it is not restarted from here.
void TForm1::Player2Notify() {
    if (Player2->notifyResult() == MediaPlayer::NotifyResult::Successful) {
        Player2->play();
    }
}

}  // namespace quellmar
