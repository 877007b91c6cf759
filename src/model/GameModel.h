#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "categories/CategoryStore.h"
#include "categories/GameFolders.h"
#include "settings/SettingsKey.h"
#include "settings/SharedSettings.h"

class QAbstractItemModel;

namespace quellmar {

class AudioSystem;
class MediaPlayer;
class RecordModel;
class SortedList;
class WordList;

// The notice for music loads a crash interrupted: the files, and that the music stays off.
QString interruptedLoadNotice(const QStringList& files);
// The notice shown once at start-up when the settings file was damaged and kept aside.
QString keptAsideSettingsNotice(const QString& settingsFile, const QString& keptAside);

// What the four windows share, without a widget: the settings key, the live switches, the music,
// and the category folder with its category list and the word list of the category at hand.
// The windows change it through its calls and follow it through its signals.
class GameModel : public QObject {
    Q_OBJECT
  public:
    // The switches, in the order the options window loads them (settings::kSwitches). LowerCase
    // shows the letters in lower case, GirlForms speaks to a girl.
    enum class Switch { Sounds, WordDeletion, CategoryDeletion, Music, LowerCase, GirlForms };
    static constexpr std::array<Switch, 6> kSwitches = {Switch::Sounds,           Switch::WordDeletion,
                                                        Switch::CategoryDeletion, Switch::Music,
                                                        Switch::LowerCase,        Switch::GirlForms};

    // `folders` say where the categories and the sounds are; `settingsFile` holds the player's
    // settings key. A settings file no registry reader takes is moved aside here, so the game
    // starts from an empty key instead of failing every write.
    GameModel(const GameFolders& folders, const QString& settingsFile, AudioSystem& audio);
    ~GameModel() override;

    // The shipped sounds and the default music.
    const QString& dataDir() const { return m_dataDir; }
    const QString& executablePath() const { return m_executablePath; }

    // --- Settings
    // Version, Path and the default music file, as every start writes them; throws SettingsError.
    void initialiseSettings() const;
    // The notice about a damaged settings file kept aside at start-up; given once.
    std::optional<QString> takeKeptAsideNotice();

    // --- Switches: the sounds, the two delete permissions and the two forms are what the key
    // held when the model was built (an absent or unreadable value gives its default), so a permission
    // switched off stays off from start-up. The music switch is off until the options window shows it: the
    // music at start-up follows its own rule (startLaunchMusic).
    bool isOn(Switch which) const { return m_switches[size_t(which)]; }
    // Stores the switch at once; a write that fails leaves it as it was and throws SettingsError.
    void setSwitch(Switch which, bool on);
    static const QString& settingName(Switch which);

    // --- What the administrator locked for every player: a locked switch, the music file or the
    // chosen category takes the administrator's value, and the calls that would change it leave it.
    bool isLocked(Switch which) const;
    bool isMusicFileLocked() const;
    bool isCategoryChoiceLocked() const;

    // --- What the options window shows
    // Takes in what the settings key holds now, as the options window does when it is shown: the
    // program path is refreshed, a switch the key changed from outside the game is set (and
    // stored, as every change is), and the stored music file is returned for the window to show.
    // Throws SettingsError at a value no reader takes, the switches before it set.
    QString refreshFromSettings();
    // The music switch's rule, for the file the options window names: with the music on and
    // that file there, it plays; otherwise the music stops.
    void followMusicSwitch(const QString& file);
    // A music file newly named in the options window is stored (see chooseMusicFile); while the
    // music is on, it plays. A name of no file stops the music and comes back as MissingFile:
    // the window clears the name and says so.
    enum class MusicFileOutcome { Taken, MissingFile };
    MusicFileOutcome takeMusicFile(const QString& file);

    // --- Music
    // The music file the options window shows; what the player chose, or the stored one at start.
    const QString& musicFile() const { return m_musicFile; }
    void showMusicFile(const QString& file);
    // Takes the file as chosen and stores it; throws SettingsError when it cannot be stored.
    void chooseMusicFile(const QString& file);
    // Music, with its errors ignored: nobody is told when it cannot play.
    void playMusic(const QString& file);
    void stopMusic();
    // The file the music player holds; empty when none.
    QString musicPlayerFile() const;
    // Plays the stored music when the stored settings ask for it. After a previous run died while
    // loading music, the music stays off instead, and the notice to show is returned.
    std::optional<QString> startLaunchMusic();

    // --- Categories
    const SortedList& categoryList() const { return *m_categories; }
    const WordList& wordList() const { return *m_words; }
    // The word list as a view shows it.
    QAbstractItemModel* wordListModel();
    // Writes the default category when its file is missing, then lists the word files of Kat.
    void scanCategories();
    // The word file whose words the word list holds; empty before the first one.
    const QString& currentFile() const { return m_currentFile; }
    void openCategory(const QString& fileName);
    // Empties the word list; the current file stays named.
    void clearWords();
    // Empties the word list and forgets the current file.
    void closeCategory();

    // --- What to play: one category the player chose, or all of them (an empty name).
    struct CategoryChoice {
        QString file;  // empty for all categories
        QString name;  // as the menu shows it
    };
    // "Wszystkie kategorie" first, then every listed category by its display name in Polish order.
    QList<CategoryChoice> categoryChoices();
    // The stored choice; empty for all categories.
    QString chosenCategory() const;
    // Stores the choice; throws SettingsError when it cannot be stored.
    void chooseCategory(const QString& file);
    // The categories the next word is drawn from: the chosen one while it is listed, else all.
    const SortedList& drawCategories();
    // Every listed category but `file`, which could not be read: what is left once it has gone.
    // All of them when it is the only one.
    const SortedList& categoriesBesides(const QString& file);
    static inline const QString kAllCategories = QStringLiteral("Wszystkie kategorie");

    // --- The player's record of games and the practice of the words lost.
    RecordModel& record() const { return *m_record; }

  Q_SIGNALS:
    void switchChanged(quellmar::GameModel::Switch which, bool on);
    void musicFileChanged(const QString& file);

  private:
    // The game session and the editor's session work on the folder and its lists themselves.
    friend class GameSession;
    friend class EditorSession;
    friend class RecordModel;
    const CategoryStore& store() const { return m_store; }
    WordList& wordsToEdit() { return *m_words; }

    void loadStoredSwitches();
    // The player's key as the administrator's settings fill it in and lock it.
    SettingsValues storedSettings() const;
    // A locked switch follows the administrator's value without storing it.
    void showLockedSwitch(Switch which, bool on);
    void onMusicFinished();

    QString m_dataDir;
    QString m_executablePath;
    SettingsKey m_settings;
    SharedSettings m_shared;
    std::optional<QString> m_keptAsideSettings;  // where a damaged settings file went at start-up
    std::array<bool, 6> m_switches = {true, true, true, false, false, false};
    QString m_musicFile;
    MediaPlayer* m_musicPlayer;
    CategoryStore m_store;
    SortedList* m_categories;
    WordList* m_words;
    QString m_currentFile;
    SortedList* m_chosen;  // the one chosen category, to draw from
    RecordModel* m_record;
};

}  // namespace quellmar
