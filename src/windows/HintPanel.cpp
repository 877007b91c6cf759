/*
 * Lets the player ask for a hint and shows the session's answer below the game. The button and F3
 * both end in askForHint, which passes the request to the session and draws nothing itself. The
 * session's hintChanged and stateChanged signals lead to follow, which reads the whole offer
 * afresh and sets the strip, the window's height, the texts and what a screen reader is told. No
 * state of the hint is kept here, so the order of the two signals doesn't matter.
 */
#include "windows/HintPanel.h"

#include <QLabel>
#include <QShortcut>

#include "model/GameSession.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/MainWindow.h"
#include "windows/Palette.h"
#include "windows/Placement.h"

namespace quellmar {
namespace {

// What asking costs, told before the hint is asked for.
QString costText(const GameSession::HintOffer& offer) {
    if (offer.free) {
        return QStringLiteral("Podpowiedź nic nie kosztuje.");
    }
    // Polish needs another ending after one: "po 1 błędzie", but "po 3 błędach".
    const QString after = offer.freeAfter == 1 ? QStringLiteral("po 1 błędzie")
                                               : QStringLiteral("po %1 błędach").arg(offer.freeAfter);
    return QStringLiteral("Podpowiedź kosztuje jeden błąd (%1 nic nie kosztuje).").arg(after);
}

}  // namespace

HintPanel::HintPanel(MainWindow& window, GameSession& session)
    : BevelPanel(&window, QStringLiteral("hintPanel")), m_window(window), m_session(session) {
    // The 6 pixels of gap above come out of the extra height: 6 + 44 = 50, so the strip ends at
    // the bottom of the grown window.
    place(this, 8, MainWindow::kClientHeight + 6, 705, kExtraHeight - 6);
    hintButton = place(new FlatButton(this, QStringLiteral("hintButton"), QStringLiteral("Podpowiedź (F3)"),
                                      FlatButton::Layout::GlyphLeft),
                       8, 6, 121, 32);
    hintButton->setToolTip(QStringLiteral("Pokaż podpowiedź do hasła (F3)"));
    hintText = place(makeLabel(this, QStringLiteral("hintText"), QString(), fonts::serif(16, true),
                               colors::navy, Qt::AlignLeft | Qt::AlignVCenter, false),
                     137, 2, 560, 40);
    // The hint is free text; a label left to detect the format could take a hint with tags in it
    // for markup.
    hintText->setTextFormat(Qt::PlainText);
    hintText->setWordWrap(true);
    // Belongs to the window, not to this strip, so the key works wherever the focus is in the
    // window.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F3), &window);
    key->setObjectName(QStringLiteral("hintKey"));
    connect(key, &QShortcut::activated, this, [this] { guarded([this] { askForHint(); }); });
    connect(hintButton, &FlatButton::clicked, this, [this] { guarded([this] { askForHint(); }); });
    connect(&session, &GameSession::hintChanged, this, &HintPanel::follow);
    connect(&session, &GameSession::stateChanged, this, &HintPanel::follow);
    // Stays hidden until a signal from the session brings the first call of follow.
    hide();
}

void HintPanel::askForHint() {
    if (m_window.inputEnabled()) {
        m_session.askForHint();
    }
}

// Won and Lost count as in the game, so the strip stays, and the window keeps its height, when a
// word ends.
void HintPanel::follow() {
    const GameSession::HintOffer offer = m_session.hintOffer();
    const GameSession::State state = m_session.state();
    const bool inGame = state == GameSession::State::Playing || state == GameSession::State::Won ||
                        state == GameSession::State::Lost;
    const bool shows = inGame && offer.categoryHasHints;
    setVisible(shows);
    m_window.setFixedSize(MainWindow::kClientWidth, MainWindow::kClientHeight + (shows ? kExtraHeight : 0));
    if (!shows) {
        return;
    }
    hintButton->setEnabled(offer.available);
    QString text;
    QString spoken;
    // The order matters: a hint already shown goes before its cost. If the game is over and the
    // hint was neither shown nor available, the text stays empty.
    if (offer.shown) {
        text = offer.text;
        spoken = QStringLiteral("Podpowiedź: ") + offer.text;
    } else if (offer.available) {
        text = costText(offer);
        spoken = text;
    } else if (state == GameSession::State::Playing) {
        text = QStringLiteral("Ten wyraz nie ma podpowiedzi.");
        spoken = text;
    }
    hintText->setText(text);
    // An empty label still gets a name, so a screen reader has something to say for it.
    hintText->setAccessibleName(spoken.isEmpty() ? QStringLiteral("Podpowiedź") : spoken);
    hintText->setAccessibleDescription(offer.shown ? offer.text : QString());
    hintButton->setAccessibleDescription(offer.available ? costText(offer) : QString());
}

}  // namespace quellmar
