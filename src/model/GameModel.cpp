/*
 * Holds the state the game's windows share: the switches, the music file, the scanned categories,
 * the open category's words and the categories to draw from. Settings are read as the user's file
 * combined with the shared one, and the setters leave a locked setting alone; a change of a switch
 * or of the music file is signalled only when the value differs. Category work starts with a scan
 * that fills the category list, after which openCategory loads one word file. Music goes through
 * one player, which is started again after each successful finish.
 */
#include "model/GameModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "model/FileNameText.h"
#include "model/RecordModel.h"
#include "settings/Settings.h"
#include "sound/MediaPlayer.h"
#include "sound/MusicLoadGuard.h"
#include "text/PolishText.h"

namespace quellmar {

QString keptAsideSettingsNotice(const QString& settingsFile, const QString& keptAside) {
    // Both paths go in through one arg() call: with chained calls a %1 or %2 inside the first path
    // would be taken for a place marker.
    return QStringLiteral(
               "Plik ustawień „%1” był uszkodzony. Zachowano go jako „%2”, a gra zaczyna z "
               "ustawieniami domyślnymi.")
        .arg(QDir::toNativeSeparators(settingsFile), QDir::toNativeSeparators(keptAside));
}

QString interruptedLoadNotice(const QStringList& files) {
    QStringList quoted;
    for (const QString& file : files) {
        quoted.append(QStringLiteral("„%1”").arg(QDir::toNativeSeparators(file)));
    }
    return QStringLiteral(
               "Poprzednie uruchomienie gry zakończyło się błędem podczas wczytywania muzyki z %1 %2. "
               "Muzyka nie zostanie włączona.")
        .arg(files.size() == 1 ? QStringLiteral("pliku") : QStringLiteral("plików"),
             quoted.join(QStringLiteral(", ")));
}

GameModel::GameModel(const GameFolders& folders, const QString& settingsFile, AudioSystem& audio)
    : m_dataDir(folders.dataDir),
      m_executablePath(folders.programDir + u'/' +
                       QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
      m_settings(settingsFile),
      m_shared(folders.sharedSettingsFile),
      m_musicPlayer(new MediaPlayer(audio, MediaPlayer::Kind::Music, this)),
      m_store(folders.katDir),
      m_categories(new SortedList(this)),
      m_words(new WordList(this)),
      m_chosen(new SortedList(this)),
      m_record(nullptr) {
    m_musicPlayer->setObjectName(QStringLiteral("musicPlayer"));
    connect(m_musicPlayer, &MediaPlayer::notify, this, &GameModel::onMusicFinished);
    // Comes before the first reading, so that the switches are not read from a file found
    // unreadable.
    m_keptAsideSettings = m_settings.keepAsideIfUnreadable(QDateTime::currentDateTime());
    loadStoredSwitches();
    // Made last, as it is given this model, whose switches and lists are then in place.
    m_record = new RecordModel(*this, folders.recordFile);
}

void GameModel::loadStoredSwitches() {
    const SettingsValues stored = storedSettings();
    for (const Switch which : {Switch::Sounds, Switch::WordDeletion, Switch::CategoryDeletion,
                               Switch::LowerCase, Switch::GirlForms}) {
        const settings::Switch& s = settings::kSwitches[size_t(which)];
        // One try for each switch: a bad value costs only its own switch the stored state. The
        // array is set directly, without switchChanged.
        try {
            m_switches[size_t(which)] = settings::storedSwitch(stored, s.name, s.defaultState);
        } catch (const SettingsError&) {
            // A value too long for an integer keeps its default here; the options window reports
            // it when it shows.
        }
    }
}

GameModel::~GameModel() = default;

SettingsValues GameModel::storedSettings() const {
    return m_shared.over(m_settings.read());
}

bool GameModel::isLocked(Switch which) const {
    return m_shared.isLocked(settingName(which));
}

bool GameModel::isMusicFileLocked() const {
    return m_shared.isLocked(settings::kMusicFile);
}

bool GameModel::isCategoryChoiceLocked() const {
    return m_shared.isLocked(settings::kChosenCategory);
}

void GameModel::showLockedSwitch(Switch which, bool on) {
    // Nothing is stored: a locked switch follows the settings as read, and setSwitch would turn it
    // away.
    if (m_switches[size_t(which)] != on) {
        m_switches[size_t(which)] = on;
        Q_EMIT switchChanged(which, on);
    }
}

void GameModel::initialiseSettings() const {
    settings::initialiseSettings(m_settings, m_executablePath, m_dataDir, m_shared.values());
}

std::optional<QString> GameModel::takeKeptAsideNotice() {
    if (!m_keptAsideSettings) {
        return std::nullopt;
    }
    // std::exchange empties the member, so a second call finds nothing and the notice is given
    // once.
    const QString keptAside = *std::exchange(m_keptAsideSettings, std::nullopt);
    return keptAsideSettingsNotice(m_settings.filePath(), keptAside);
}

const QString& GameModel::settingName(Switch which) {
    return settings::kSwitches[size_t(which)].name;
}

void GameModel::setSwitch(Switch which, bool on) {
    if (isLocked(which)) {
        return;
    }
    // Stored before the state changes, so a failure that throws leaves the switch and its
    // listeners as they were. It is stored even when the state is the same.
    settings::storeSwitch(m_settings, settingName(which), on);
    if (m_switches[size_t(which)] != on) {
        m_switches[size_t(which)] = on;
        Q_EMIT switchChanged(which, on);
    }
}

void GameModel::showMusicFile(const QString& file) {
    if (m_musicFile != file) {
        m_musicFile = file;
        Q_EMIT musicFileChanged(file);
    }
}

void GameModel::chooseMusicFile(const QString& file) {
    // The choice is what the options window shows even when it cannot be stored.
    if (isMusicFileLocked()) {
        return;
    }
    showMusicFile(file);
    m_settings.writeString(settings::kMusicFile, file);
}

QString GameModel::refreshFromSettings() {
    settings::refreshProgramPath(m_settings, m_executablePath);
    // One reading for every switch and the file: a switch stores only the state it was just given.
    const SettingsValues stored = storedSettings();
    for (const Switch which : kSwitches) {
        const settings::Switch& s = settings::kSwitches[size_t(which)];
        // Unlike at construction, a SettingsError from a bad value goes on to the caller here, and
        // the switches before it have already been taken over.
        const bool on = settings::storedSwitch(stored, s.name, s.defaultState);
        if (isLocked(which)) {
            showLockedSwitch(which, on);
        } else if (on != isOn(which)) {
            setSwitch(which, on);
        }
    }
    return settings::storedMusicFile(stored);
}

void GameModel::followMusicSwitch(const QString& file) {
    if (isOn(Switch::Music) && !file.isEmpty() && QFileInfo(file).isFile()) {
        playMusic(file);
    } else {
        stopMusic();
    }
}

GameModel::MusicFileOutcome GameModel::takeMusicFile(const QString& file) {
    chooseMusicFile(file);
    // A missing file is reported only while music is on; with it off the name is stored without a
    // look at the disk and Taken is returned.
    if (file.isEmpty() || !isOn(Switch::Music)) {
        return MusicFileOutcome::Taken;
    }
    if (QFileInfo(file).isFile()) {
        playMusic(file);
        return MusicFileOutcome::Taken;
    }
    stopMusic();
    return MusicFileOutcome::MissingFile;
}

void GameModel::playMusic(const QString& file) {
    m_musicPlayer->setFileName(file);
    m_musicPlayer->setAutoRewind(true);
    m_musicPlayer->openAndPlayInBackground();
}

void GameModel::stopMusic() {
    try {
        m_musicPlayer->stop();
    } catch (const Error&) {
        // Nothing was open: there is nothing to stop.
    }
}

void GameModel::onMusicFinished() {
    if (m_musicPlayer->notifyResult() == MediaPlayer::NotifyResult::Successful) {
        // Playing again on each successful end is what loops the music; after any other result it
        // stays quiet.
        m_musicPlayer->play();
    }
}

std::optional<QString> GameModel::startLaunchMusic() {
    // A previous run that died while loading music must not die again on the same file: the
    // music stays off, and the player is told why, once.
    const QStringList interrupted =
        MusicLoadGuard::takeInterrupted(QFileInfo(m_settings.filePath()).absolutePath());
    if (!interrupted.isEmpty()) {
        try {
            settings::storeSwitch(m_settings, settings::kPlayMusic, false);
        } catch (const Error&) {
            // The music still stays off for this run; a key that cannot be written is reported
            // where the player changes it.
        }
        return interruptedLoadNotice(interrupted);
    }
    const std::optional<QString> file = settings::musicToStartAtLaunch(storedSettings());
    if (!file) {
        return std::nullopt;
    }
    // Shown and stored as the options window takes a name it is given.
    filename::checkName(*file);
    // checkName throws FileNameError for a refused name, so such a name is neither shown, stored
    // nor played.
    showMusicFile(*file);
    if (!isMusicFileLocked()) {
        m_settings.writeString(settings::kMusicFile, *file);
    }
    playMusic(*file);
    return std::nullopt;
}

QString GameModel::musicPlayerFile() const {
    return m_musicPlayer->fileName();
}

QAbstractItemModel* GameModel::wordListModel() {
    return m_words;
}

void GameModel::scanCategories() {
    m_store.scanCategories(*m_categories, *m_words);
}

void GameModel::openCategory(const QString& fileName) {
    // Set before the load: if that throws, the current file already names the category that could
    // not be read.
    m_currentFile = fileName;
    m_words->load(m_store.wordFilePath(fileName));
}

void GameModel::clearWords() {
    m_words->clear();
}

void GameModel::closeCategory() {
    // clearWords empties the list but keeps the file name; here the name goes too, so no category
    // counts as open.
    m_words->clear();
    m_currentFile.clear();
}

QList<GameModel::CategoryChoice> GameModel::categoryChoices() {
    scanCategories();
    const QStringList files = m_categories->items();
    const QList<std::optional<QString>> names = m_store.index().values(files);
    QList<CategoryChoice> choices;
    for (qsizetype i = 0; i < files.size(); ++i) {
        choices.append({files[i], names[i].value_or(CategoryStore::kUnknownName)});
    }
    const PolishOrder order;
    // Sorted by shown name; the sort is stable, so categories of equal name keep the order of the
    // scanned list.
    std::stable_sort(choices.begin(), choices.end(), [&](const CategoryChoice& a, const CategoryChoice& b) {
        return order.less(a.name, b.name);
    });
    // Added after the sort to stand first whatever its name; its empty file is what drawCategories
    // takes to mean all categories.
    choices.prepend({QString(), kAllCategories});
    return choices;
}

QString GameModel::chosenCategory() const {
    const SettingsValues stored = storedSettings();
    return settings::storedChosenCategory(stored);
}

void GameModel::chooseCategory(const QString& file) {
    if (isCategoryChoiceLocked()) {
        return;
    }
    // A locked choice has returned above, so it leaves the record's practice choice as it was too.
    m_record->choosePractice(false);
    m_settings.writeString(settings::kChosenCategory, file);
}

const SortedList& GameModel::drawCategories() {
    const QString chosen = chosenCategory();
    // A chosen category that has gone, however, leaves the choice to all of them.
    if (chosen.isEmpty() || !m_categories->items().contains(chosen)) {
        return *m_categories;
    }
    // m_chosen is shared with categoriesBesides, and a reference to it is returned: the next call
    // of either may refill the list, so a caller must not keep it across calls.
    m_chosen->assign({chosen});
    return *m_chosen;
}

const SortedList& GameModel::categoriesBesides(const QString& file) {
    QStringList others = m_categories->items();
    others.removeAll(file);
    // With A, B and C and `file` B the answer is A and C. With A alone, leaving it out would leave
    // nothing, so the whole list is given and A can come again.
    if (others.isEmpty()) {
        return *m_categories;
    }
    m_chosen->assign(std::move(others));
    return *m_chosen;
}

}  // namespace quellmar
