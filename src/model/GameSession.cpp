/*
 * Runs one game from the draw of its word to its entry in the player's record, and reports each
 * step through signals. startNewGame() clears the last game, enters Playing and draws a word, from
 * the practice words first and then from the categories. guess() and askForHint() then change the
 * game until a guess wins or loses it. Slots read the session back while a signal is being
 * emitted, so the fields they need are set before the emit.
 */
#include "model/GameSession.h"

#include <QFileInfo>
#include <utility>

#include "categories/SortedList.h"
#include "errors/Errors.h"
#include "model/GameModel.h"
#include "model/Makers.h"
#include "model/RecordModel.h"
#include "model/SoundEffects.h"
#include "text/PolishText.h"

namespace quellmar {

namespace {

const QString kRetry = QStringLiteral("Czy chcesz sprubować jeszcze raz ?");

QString blanks(int n) {
    return QString(n, u' ');
}

}  // namespace

// This connection is made before anyone else can connect to the session. Qt calls directly
// connected slots in the order of connection, so those that follow wordLaidOut later find the new
// word's hint already in place.
GameSession::GameSession(GameModel& model, SoundEffects& effects, Clock clock,
                         std::unique_ptr<DrawRandom> random)
    : m_model(model), m_effects(effects), m_clock(std::move(clock)), m_random(std::move(random)) {
    // However the word came, its hints come with it.
    connect(this, &GameSession::wordLaidOut, this, &GameSession::takeHints);
}

GameSession::~GameSession() = default;

// The texts depend on m_state, so they have to be asked for after the state has been entered. The
// leading blanks only position them on the panel.
GameSession::EndTexts GameSession::endTexts() const {
    const bool girl = m_model.isOn(GameModel::Switch::GirlForms);
    switch (m_state) {
        case State::Start:
            return {QStringLiteral("  Aby rozpocząć kliknij przycisk"), QStringLiteral("Nowa gra"),
                    blanks(39) + makers::kWebAddress};
        case State::Won:
            return {girl ? QStringLiteral("Gratuluję. Odgadłaś hasło")
                         : QStringLiteral("Gratuluję. Odgadłeś hasło"),
                    QString(), kRetry};
        case State::Lost: {
            // The word as the letter slots show it; it is still played and stored in upper case.
            const QString& word = m_game.puzzleWord();
            return {girl ? QStringLiteral("Niestety przegrałaś.  Hasło to:")
                         : QStringLiteral("Niestety przegrałeś.  Hasło to:"),
                    m_model.isOn(GameModel::Switch::LowerCase) ? polishLower(word) : word, kRetry};
        }
        case State::NoCategories: {
            // The same words, indented one blank more when the folder holds no word file at all.
            const QString indent = blanks(m_noCategories == NoCategories::NoneListed ? 8 : 7);
            return {indent + QStringLiteral("Brak plików z kategoriami !!!"), QString(),
                    indent + QStringLiteral("Program zostanie zamknięty")};
        }
        case State::Playing:
        case State::NoWord:
            break;
    }
    return {};
}

// Finds the hint file through m_wordFile, so that field must name the word's file before
// wordLaidOut is emitted.
void GameSession::takeHints(const QString& word) {
    m_hints = hints::read(m_model.store().katDir() + u'/' + hints::fileNameFor(m_wordFile));
    m_hint = m_hints.hintOf(word);
    Q_EMIT hintChanged();
}

GameSession::HintOffer GameSession::hintOffer() const {
    HintOffer offer;
    offer.categoryHasHints = !m_hints.isEmpty();
    offer.shown = m_hintShown;
    offer.freeAfter = m_hints.freeAfterMisses;
    // With freeAfterMisses at 4, a hint asked for after three misses costs one and after four
    // costs nothing.
    offer.free = m_game.missCount() >= m_hints.freeAfterMisses;
    offer.available = m_state == State::Playing && !m_hint.isEmpty() && !m_hintShown;
    // The text is handed out only once the hint has been shown, so a view cannot reveal it early.
    if (m_hintShown) {
        offer.text = m_hint;
    }
    return offer;
}

bool GameSession::askForHint() {
    if (!hintOffer().available) {
        return false;
    }
    // Read before countMiss(), since the miss charged for the hint could itself reach the free
    // threshold.
    const bool free = hintOffer().free;
    m_hintShown = true;
    if (!free) {
        // The miss is counted before hintShown goes out, because the narration reads the miss
        // count while handling that signal.
        Q_EMIT missCounted(m_game.countMiss());
    }
    Q_EMIT hintChanged();
    Q_EMIT hintShown(m_hint);
    return true;
}

void GameSession::enter(State state) {
    m_state = state;
    Q_EMIT stateChanged(state);
}

void GameSession::enterNoCategories(NoCategories why) {
    // The reason is stored first: slots of stateChanged may call endTexts(), which picks its
    // indent from it.
    m_noCategories = why;
    enter(State::NoCategories);
}

void GameSession::startNewGame() {
    // Checked before anything is cleared, so a missing folder leaves the last game's word and
    // guesses untouched.
    if (!m_model.store().katDirExists()) {
        enterNoCategories(NoCategories::FolderMissing);
        return;
    }
    m_game.reset();
    m_guessed.clear();
    // The category's hints stay until the next word is drawn: the hint strip does not come and
    // go between two words of one category.
    m_hint.clear();
    m_hintShown = false;
    enter(State::Playing);
    Q_EMIT gameReset();
    // The folder is listed again for each new game, so word files added or removed since the last
    // one are taken into account.
    m_model.scanCategories();
    if (m_model.categoryList().isEmpty()) {
        enterNoCategories(NoCategories::NoneListed);
        return;
    }
    drawWord();
}

bool GameSession::drawPracticeWord() {
    RecordModel& record = m_model.record();
    const std::optional<PracticeWord> practice =
        record.drawPractice(m_game.puzzleWord(), m_clock(), *m_random);
    if (!practice) {
        return false;
    }
    // The category is announced before the word, and the file and word are stored before
    // wordLaidOut: takeHints() reads the file, and the narration builds its opening text from the
    // category.
    Q_EMIT categoryShown(record.categoryName(practice->file));
    m_wordFile = practice->file;
    m_game.setPuzzleWord(practice->word);
    Q_EMIT wordLaidOut(practice->word);
    return true;
}

void GameSession::drawWord() {
    // Forgets the last game's file, so a draw that fails does not leave it named.
    m_wordFile.clear();
    if (drawPracticeWord()) {
        return;
    }
    WordDraw draw(m_model.store(), m_clock, *m_random);
    DrawResult result;
    try {
        const auto showCategory = [this](const QString& name) { Q_EMIT categoryShown(name); };
        const SortedList& from = m_model.drawCategories();
        // Compares addresses, not contents: a chosen category comes as a list of its own, even
        // when it is the only one in the folder.
        const bool chosenOnly = &from != &m_model.categoryList();
        QString unreadable;
        try {
            result = draw.draw(from, m_game.puzzleWord(), showCategory);
        } catch (const FileError&) {
            // With every category already in play there is nothing wider to fall back on, so the
            // error goes to the outer handler.
            if (!chosenOnly) {
                throw;
            }
            unreadable = from.at(0);
        }
        // After a caught FileError the result is still the default one, so an unreadable file and
        // a category without a playable word both lead to the second draw. Only the unreadable
        // file is left out of it.
        if (result.kind != DrawResult::Accepted && chosenOnly) {
            // The chosen category holds no playable word any more, or cannot be read: every
            // category plays, as when it has gone.
            const SortedList& all =
                unreadable.isEmpty() ? m_model.categoryList() : m_model.categoriesBesides(unreadable);
            result = draw.draw(all, m_game.puzzleWord(), showCategory);
        }
    } catch (...) {
        // No word was laid out: the letters must not play until the next new game.
        enter(State::NoWord);
        // Passed on so that the caller learns of the failure; by now the state is NoWord and
        // guess() ignores letters.
        throw;
    }
    if (result.kind == DrawResult::Accepted) {
        m_wordFile = result.file;
        m_game.setPuzzleWord(result.word);
        Q_EMIT wordLaidOut(result.word);
        return;
    }
    Q_EMIT categoryShown(QString());
    enterNoCategories(NoCategories::NoWords);
}

void GameSession::guess(const QString& letter) {
    // A letter already tried is dropped without a signal, so repeating a wrong one costs no second
    // miss.
    if (m_state != State::Playing || m_guessed.contains(letter)) {
        return;
    }
    m_guessed.insert(letter);
    const GuessOutcome outcome = m_game.checkLetter(letter);
    // Sent before the state changes: the narration holds back the last guess here and tells it
    // when Won or Lost is entered.
    Q_EMIT guessed(outcome);
    // Equality makes this fire once, on the miss that turns the hint free. With a threshold of 4
    // the fourth miss signals it and the fifth does not.
    if (outcome.miss && !m_hint.isEmpty() && outcome.missCount == m_hints.freeAfterMisses) {
        Q_EMIT hintChanged();
    }
    if (outcome.won) {
        enter(State::Won);
        wantSound(kWinSound);
        recordGame(true);
    } else if (outcome.lost) {
        enter(State::Lost);
        wantSound(kLoseSound);
        recordGame(false);
    }
}

// Uses the file and word left by the draw, so it must run before a new game replaces them.
void GameSession::recordGame(bool won) {
    m_model.record().addGame(m_wordFile, m_game.puzzleWord(), won);
}

void GameSession::wantSound(const QString& fileName) {
    const QString path = m_model.dataDir() + u'/' + fileName;
    // A missing sound file means silence, not an error.
    if (QFileInfo::exists(path) && m_model.isOn(GameModel::Switch::Sounds)) {
        m_effects.play(path);
    }
}

}  // namespace quellmar
