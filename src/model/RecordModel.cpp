/*
 * Ties the player's record file to the stored settings and offers lost words for practice. Whether
 * the record is on and the practice chosen is asked of the model's settings at each call and not
 * cached here. Practice words come from the record file and are then limited to the categories of
 * the latest scan, so practiceWords() scans first while drawPractice() relies on an earlier scan.
 * The changed signal follows a saved game or a clearing, not a change of the practice choice.
 */
#include "model/RecordModel.h"

#include <QDateTime>
#include <QDir>

#include "categories/SortedList.h"
#include "errors/Errors.h"
#include "model/GameModel.h"
#include "settings/Settings.h"

namespace quellmar {

QString practiceEntryText(qsizetype words) {
    if (words == 0) {
        return QStringLiteral("Powtórka (nie ma nic do powtórzenia)");
    }
    // The noun follows the last digit except in the teens: 22 has ones 2 and tens 22, giving
    // "słowa", while 12 and 112 have tens 12 and give "słów". 21 also gives "słów", since only
    // exactly 1 takes the singular.
    const qsizetype tens = words % 100;
    const qsizetype ones = words % 10;
    const QString form = words == 1                                           ? QStringLiteral("słowo")
                         : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? QStringLiteral("słowa")
                                                                              : QStringLiteral("słów");
    return QStringLiteral("Powtórka (%1 %2)").arg(words).arg(form);
}

RecordModel::RecordModel(GameModel& model, const QString& file, std::function<QDate()> today)
    : QObject(&model), m_model(model), m_record(file), m_today(std::move(today)) {
    if (isOn()) {
        if (const std::optional<QString> kept = m_record.keepAsideIfDamaged(QDateTime::currentDateTime())) {
            m_keptAside = QStringLiteral(
                              "Plik wyników „%1” był uszkodzony. Zachowano go jako „%2”, a wyniki są "
                              "zapisywane od nowa.")
                              .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(*kept));
        }
    }
}

bool RecordModel::isOn() const {
    return settings::storedSwitch(m_model.storedSettings(), settings::kKeepRecord, true);
}

std::optional<QString> RecordModel::takeKeptAsideNotice() {
    return std::exchange(m_keptAside, std::nullopt);
}

QMap<QString, CategoryRecord> RecordModel::read() const {
    return isOn() ? m_record.read() : QMap<QString, CategoryRecord>{};
}

QList<PracticeWord> RecordModel::practiceWords() const {
    m_model.scanCategories();
    return listedPracticeWords();
}

QList<PracticeWord> RecordModel::listedPracticeWords() const {
    QList<PracticeWord> words = PlayerRecord::practiceWords(read());
    if (words.isEmpty()) {
        return words;
    }
    const QStringList listed = m_model.categoryList().items();
    // Only this list is narrowed; the record keeps the words, so they return once their category
    // is listed again.
    words.removeIf([&](const PracticeWord& w) { return !listed.contains(w.file); });
    return words;
}

bool RecordModel::canChoosePractice() const {
    return isOn() && !m_model.isCategoryChoiceLocked();
}

bool RecordModel::isPracticeChosen() const {
    return canChoosePractice() &&
           settings::storedSwitch(m_model.storedSettings(), settings::kPractice, false);
}

void RecordModel::choosePractice(bool on) {
    // An unchanged choice writes no settings, and a locked category choice leaves the stored
    // switch as it was.
    if (!canChoosePractice() || isPracticeChosen() == on) {
        return;
    }
    settings::storeSwitch(m_model.m_settings, settings::kPractice, on);
}

std::optional<PracticeWord> RecordModel::drawPractice(const QString& previousWord, std::uint32_t seed,
                                                      DrawRandom& random) {
    if (!isPracticeChosen()) {
        return std::nullopt;
    }
    const std::optional<PracticeWord> drawn =
        drawPracticeWord(listedPracticeWords(), previousWord, seed, random);
    if (!drawn) {
        // Clearing the stored switch makes the next draw stop at the check above. It can throw
        // SettingsError, and then no result is returned.
        choosePractice(false);
    }
    return drawn;
}

void RecordModel::addGame(const QString& file, const QString& word, bool won) {
    if (!isOn() || file.isEmpty()) {
        return;
    }
    try {
        m_record.addGame(file, word, won, m_today());
    } catch (const FileError&) {
        // Told once: a record that cannot be saved must not interrupt every game after it.
        if (std::exchange(m_saveFailed, true)) {
            return;
        }
        throw;
    }
    // A success rearms the notice, so the next failure is thrown again.
    m_saveFailed = false;
    Q_EMIT changed();
}

void RecordModel::clear() {
    m_record.clear();
    Q_EMIT changed();
}

QString RecordModel::categoryName(const QString& file) const {
    // A category that has gone from the index is named by its file.
    return m_model.store().index().value(file, file);
}

}  // namespace quellmar
