/*
 * Turns the session's signals into spoken sentences and, on request, sums up the whole game as one
 * text. Handlers gather short lines, sentences() joins them, and told carries the result out. The
 * category name arrives before the word and is kept for the texts that follow. The guess that ends
 * a game waits in m_pending until the session announces its new state, because the end panel has
 * no texts before that.
 */
#include "model/GameNarration.h"

#include <QStringList>
#include <array>
#include <utility>

#include "game/Game.h"
#include "game/Rules.h"

namespace quellmar {

namespace drawing {

const QString& gallowsDescription() {
    static const QString text = QStringLiteral(
        "Pusta drewniana szubienica na zielonym, trawiastym pagórku: słup po prawej, belka u góry sięgająca "
        "w lewo, zastrzał pod belką i drugi u stopy słupa");
    return text;
}

const QString& stageDescription(int stage) {
    // One text per miss, in the order the figure grows. Raising rules::kMaxMisses without adding
    // texts still compiles and leaves the new stages as empty strings, which sentences() then
    // drops; lowering it below the number of texts stops the build.
    static const std::array<QString, rules::kMaxMisses> texts = {
        QStringLiteral("Zielony sznur owinięty wokół lewego końca belki"),
        QStringLiteral("Głowa: zielone, sterczące włosy i skrzywiona twarz z wystawionym czerwonym językiem"),
        QStringLiteral("Tułów w żółtej koszulce"),
        QStringLiteral("Ręka po lewej stronie, w żółtym rękawie"),
        QStringLiteral("Ręka po prawej stronie"),
        QStringLiteral("Dłoń po lewej stronie"),
        QStringLiteral("Dłoń po prawej stronie"),
        QStringLiteral("Niebieskie spodenki pod brzegiem koszulki"),
        QStringLiteral("Noga po lewej stronie"),
        QStringLiteral("Noga po prawej stronie"),
        QStringLiteral("Stopa po lewej stronie: biała skarpetka i pomarańczowy but"),
        QStringLiteral("Stopa po prawej stronie"),
        QStringLiteral("Martwa twarz: oczy jak krzyżyki i wystawiony język"),
    };
    static const QString none;
    // The result is a reference, so a stage outside the range, such as 0 before the first miss,
    // gets a static empty string that outlives the call.
    if (stage < 1 || stage > rules::kMaxMisses) {
        return none;
    }
    // Stages count from 1 and the array from 0: the third miss reads texts[2], the shirt.
    return texts[size_t(stage - 1)];
}

const QString& winDescription() {
    static const QString text = QStringLiteral(
        "Sznur wisi pusty na belce, a uśmiechnięta postać stoi wolna na trawie przed szubienicą");
    return text;
}

}  // namespace drawing

namespace {

// Texts shown on separate lines, read as sentences: a full stop after a line that ends without one.
QString sentences(const QStringList& lines) {
    QString out;
    for (const QString& raw : lines) {
        // Trimming removes the blanks that only place a text on the panel. It also makes a line of
        // nothing but blanks empty, so it is skipped below and leaves neither a stray stop nor a
        // double space.
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (!out.isEmpty()) {
            out += u' ';
        }
        out += line;
        // A line ending in a colon leads into the next one, so "Hasło to:" and "KOT" become "Hasło
        // to: KOT." with a single stop at the end.
        if (!QStringLiteral(".:!?").contains(line.back())) {
            out += u'.';
        }
    }
    return out;
}

}  // namespace

namespace statistics {
QString wordLength(qsizetype letters) {
    return QStringLiteral("Hasło ma liter: %1").arg(letters);
}
QString remaining(int letters) {
    return QStringLiteral("Pozostało: %1").arg(letters);
}
QString misses(int count) {
    // The first arg() fills %1 and the second %2, so three misses out of thirteen read "Błędy:
    // 3/13".
    return QStringLiteral("Błędy: %1/%2").arg(count).arg(rules::kMaxMisses);
}
}  // namespace statistics

// The session is held by reference and must outlive this object. The lambdas take this object as
// their context, so their connections end with it.
GameNarration::GameNarration(const GameSession& session, QObject* parent)
    : QObject(parent), m_session(session) {
    connect(&session, &GameSession::gameReset, this, &GameNarration::onReset);
    connect(&session, &GameSession::categoryShown, this, [this](const QString& name) { m_category = name; });
    connect(&session, &GameSession::wordLaidOut, this, &GameNarration::onWordLaidOut);
    connect(&session, &GameSession::guessed, this, &GameNarration::onGuessed);
    connect(&session, &GameSession::stateChanged, this, &GameNarration::onStateChanged);
    // A hint is said with the misses it leaves, since asking early costs one.
    connect(&session, &GameSession::hintShown, this, [this](const QString& hint) {
        Q_EMIT told(QStringLiteral("Podpowiedź: ") + hint + QStringLiteral(". ") +
                    statistics::misses(m_session.game().missCount()));
    });
}

// Each position is looked up by its letter, so one hit uncovers every place where that letter
// stands. With K and T found, "KOT" gives "Hasło: K _ T"; the blanks between keep the hidden
// letters countable.
QString GameNarration::wordAsShown(const Game& game) {
    const QString& word = game.puzzleWord();
    QStringList shown;
    for (const QChar letter : word) {
        shown.append(game.hitLetters().contains(letter) ? QString(letter) : QStringLiteral("_"));
    }
    return QStringLiteral("Hasło: ") + shown.join(u' ');
}

// The session emits gameReset before it draws, so the old category cannot be named for the new
// game if the draw ends without a word.
void GameNarration::onReset() {
    m_category.clear();
    m_pending.clear();
}

// Relies on categoryShown having come first, as it does in both of the session's ways of drawing a
// word; in the other order the category would be read out empty.
void GameNarration::onWordLaidOut(const QString& word) {
    Q_EMIT told(sentences({QStringLiteral("Nowa gra"), QStringLiteral("Kategoria: ") + m_category,
                           statistics::wordLength(word.size())}));
}

void GameNarration::onGuessed(const GuessOutcome& outcome) {
    QStringList lines;
    if (outcome.miss) {
        // The miss count also picks the picture, so a third miss is told as the letter, "Błędy:
        // 3/13" and the shirt.
        lines = {QStringLiteral("Litera %1 chybiona").arg(outcome.letter),
                 statistics::misses(outcome.missCount), drawing::stageDescription(outcome.missCount)};
    } else {
        lines = {QStringLiteral("Litera %1 trafiona").arg(outcome.letter), wordAsShown(m_session.game())};
        if (!outcome.won) {
            lines.append(statistics::remaining(outcome.remaining));
        }
    }
    // While guessed is being emitted the session is still in Playing, for which endTexts() returns
    // three empty strings. Speaking now would lose the end panel's words, so the lines wait for
    // onStateChanged().
    if (outcome.won || outcome.lost) {
        // The end panel's texts follow in the same breath, once the session has entered its end.
        m_pending = lines;
        return;
    }
    Q_EMIT told(sentences(lines));
}

void GameNarration::onStateChanged(GameSession::State state) {
    using State = GameSession::State;
    if (state == State::Won || state == State::Lost) {
        // Taking the lines out leaves m_pending empty, so a last guess is told once.
        QStringList lines = std::exchange(m_pending, {});
        if (state == State::Won) {
            // A loss needs no line of its own here: its final miss already put a stage description
            // among the pending lines.
            lines.append(drawing::winDescription());
        }
        // Both halves have passed through sentences() and carry their own punctuation, so one
        // blank is enough to join them.
        Q_EMIT told(sentences(lines) + u' ' + endPanelText());
    } else if (state == State::NoCategories) {
        Q_EMIT told(endPanelText());
    }
}

QString GameNarration::endPanelText() const {
    const GameSession::EndTexts texts = m_session.endTexts();
    if (m_session.state() == GameSession::State::Start) {
        // "Aby rozpocząć kliknij przycisk" and the button's name make one sentence; the makers'
        // address below them is no part of the game.
        return sentences({texts.message.trimmed() + u' ' + texts.word});
    }
    // Unused parts come back empty and drop out: after a win there is no word, so the
    // congratulation is followed directly by the question.
    return sentences({texts.message, texts.word, texts.question});
}

QString GameNarration::lettersTried() const {
    QStringList hits;
    QStringList misses;
    // Walking the keyboard rather than the guesses lists the letters in keyboard order, whatever
    // order they were tried in. A miss paid for a hint belongs to no letter, so the miss count can
    // be higher than the number of missed letters named here.
    for (const QString& letter : rules::keyboardLetters()) {
        if (m_session.wasGuessed(letter)) {
            (m_session.game().hitLetters().contains(letter) ? hits : misses).append(letter);
        }
    }
    if (hits.isEmpty() && misses.isEmpty()) {
        return QStringLiteral("Żadnej litery jeszcze nie wybrano");
    }
    QStringList lines;
    if (!hits.isEmpty()) {
        lines.append(QStringLiteral("Trafione litery: ") + hits.join(QStringLiteral(", ")));
    }
    if (!misses.isEmpty()) {
        lines.append(QStringLiteral("Chybione litery: ") + misses.join(QStringLiteral(", ")));
    }
    return sentences(lines);
}

// Reads the session afresh at each call and changes nothing, so it can be asked for at any moment;
// only the category comes from what earlier signals left here.
QString GameNarration::wholeState() const {
    using State = GameSession::State;
    const Game& game = m_session.game();
    const QString category = QStringLiteral("Kategoria: ") + m_category;
    switch (m_session.state()) {
        case State::Start:
        case State::NoCategories:
            return endPanelText();
        case State::NoWord:
            return sentences({category});
        case State::Playing: {
            // lettersTried() may return text that already ends in a full stop; sentences() adds
            // none to it.
            QStringList lines = {category,
                                 wordAsShown(game),
                                 statistics::wordLength(game.puzzleWord().size()),
                                 statistics::remaining(game.remaining()),
                                 statistics::misses(game.missCount()),
                                 lettersTried()};
            // A hint asked for stays on the screen, so it is part of the state.
            if (const GameSession::HintOffer hint = m_session.hintOffer(); hint.shown) {
                lines.append(QStringLiteral("Podpowiedź: ") + hint.text);
            }
            return sentences(lines);
        }
        case State::Won:
        case State::Lost:
            // After a loss the word still shows "_" for the letters not found; the full word
            // follows in the end panel's text.
            return sentences({category, wordAsShown(game), statistics::misses(game.missCount())}) + u' ' +
                   endPanelText();
    }
    return {};
}

}  // namespace quellmar
