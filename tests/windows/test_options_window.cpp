#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"
#include "errors/Errors.h"
#include "model/FileNameText.h"
#include "model/GameModel.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "sound/MediaPlayer.h"
#include "windows/FileNameEdit.h"

namespace quellmar::test {
namespace {

class OptionsWindowTest : public WindowTest {
  protected:
    SettingsKey key() const { return SettingsKey(dir.settingsFile()); }
    // Writes the settings file before the game starts, as a player's earlier session left it.
    void storeLines(const QStringList& values) const {
        QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath());
        QFile f(dir.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n";
        for (const QString& v : values) {
            bytes += cp1250(v) + "\r\n";
        }
        f.write(bytes + "\r\n");
    }
    QString musicFile(const QString& name) const {
        QDir().mkpath(dir.path() + QStringLiteral("/Music"));
        const QString path = dir.path() + QStringLiteral("/Music/") + name;
        QFile::copy(QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/win.wav"), path);
        return path;
    }
    void openOptions() {
        click(mainWindow().optionsButton);
        ASSERT_TRUE(optionsWindow().isVisible());
    }
    FileNameEdit& edit() { return *optionsWindow().musicFileEdit; }
    QByteArray settingsBytes() const {
        QFile f(dir.settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(OptionsWindowTest, StartUpWritesTheKeyAndTheFirstShowingLoadsIt) {
    start();
    // At start-up: version, program path and the default music file; no switch yet.
    EXPECT_EQ(key().readString(settings::kVersion), QStringLiteral("2.0"));
    EXPECT_TRUE(key().readString(settings::kProgramPath).startsWith(dir.path() + u'/'));
    EXPECT_EQ(key().readString(settings::kMusicFile), dir.path() + QStringLiteral("/Data/SoundMid.mid"));
    for (const settings::Switch& s : settings::kSwitches) {
        EXPECT_FALSE(key().valueExists(s.name)) << s.name.toStdString();
    }
    const QByteArray before = settingsBytes();
    openOptions();
    const OptionsWindow& w = optionsWindow();
    EXPECT_TRUE(w.soundBox->isChecked());
    EXPECT_TRUE(w.deleteWordsBox->isChecked());
    EXPECT_TRUE(w.deleteCategoriesBox->isChecked());
    EXPECT_FALSE(w.musicBox->isChecked());
    EXPECT_FALSE(edit().isEnabled());
    EXPECT_FALSE(edit().browseButton()->isEnabled());
    EXPECT_EQ(edit().text(), dir.path() + QStringLiteral("/Data/SoundMid.mid"));
    for (const settings::Switch& s : settings::kSwitches) {
        EXPECT_FALSE(key().valueExists(s.name)) << s.name.toStdString();
    }
    // Loading what is stored writes nothing back: the file is byte for byte as it was.
    EXPECT_EQ(settingsBytes(), before);
}

// The boxes take what is stored; a box's handler runs, and stores, only where the box changes.
TEST_F(OptionsWindowTest, EachBoxTakesItsStoredSwitchAndOnlyAChangeIsStored) {
    storeLines({QStringLiteral("\"PlaySound1\"=dword:00000007"),
                QStringLiteral("\"Del_Word\"=dword:00000000"), QStringLiteral("\"Del_Kat\"=\"0\""),
                QStringLiteral("\"PlaySound2\"=dword:ffffffff"), QStringLiteral("\"SoundDir\"=\"\"")});
    start();
    // Before the first showing the boxes already show the stored switches, but the music's,
    // which the showing loads.
    EXPECT_FALSE(optionsWindow().deleteWordsBox->isChecked());
    EXPECT_FALSE(optionsWindow().musicBox->isChecked());
    const QByteArray before = settingsBytes();
    openOptions();
    const OptionsWindow& w = optionsWindow();
    EXPECT_TRUE(w.soundBox->isChecked());             // 7 is on, and stays 7
    EXPECT_FALSE(w.deleteWordsBox->isChecked());      // 0 is off
    EXPECT_TRUE(w.deleteCategoriesBox->isChecked());  // a string counts as absent
    EXPECT_TRUE(w.musicBox->isChecked());             // any non-zero integer ticks it
    EXPECT_EQ(key().readInteger(settings::kPlaySounds), 7);
    EXPECT_EQ(key().readInteger(settings::kAllowWordDeletion), 0);
    EXPECT_EQ(key().dataType(settings::kAllowCategoryDeletion), ValueType::Sz);
    // The music box changed from its first state, so its handler stored 1 in place of -1; no
    // other value was written.
    EXPECT_EQ(key().readInteger(settings::kPlayMusic), 1);
    EXPECT_EQ(settingsBytes(), QByteArray(before).replace("dword:ffffffff", "dword:00000001"));
    EXPECT_TRUE(edit().isEnabled());

    // A click stores at once, as 0 or 1.
    click(optionsWindow().soundBox);
    EXPECT_EQ(key().readInteger(settings::kPlaySounds), 0);
    // The access letter alone, with a box focused, moves to its box and toggles it.
    QTest::keyClick(optionsWindow().soundBox, Qt::Key_W);
    EXPECT_TRUE(optionsWindow().deleteWordsBox->isChecked());
    EXPECT_TRUE(optionsWindow().deleteWordsBox->hasFocus());
    EXPECT_EQ(key().readInteger(settings::kAllowWordDeletion), 1);
}

TEST_F(OptionsWindowTest, APathWithABlankIsShownQuotedAndStoredWithout) {
    const QString path = musicFile(QStringLiteral("my song.wav"));
    storeLines({QStringLiteral("\"SoundDir\"=\"%1\"").arg(path)});
    start();
    openOptions();
    EXPECT_EQ(edit().text(), u'"' + path + u'"');
    EXPECT_EQ(edit().fileName(), path);
    EXPECT_EQ(key().readString(settings::kMusicFile), path);
}

TEST_F(OptionsWindowTest, AMissingMusicFileWithTheBoxTickedEmptiesTheEditAndSaysSo) {
    storeLines({QStringLiteral("\"PlaySound2\"=dword:00000001"),
                QStringLiteral("\"SoundDir\"=\"%1/gone.mid\"").arg(dir.path())});
    start();
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Quellmar 2.0"));
    });
    openOptions();
    EXPECT_EQ(text, QStringLiteral("Nie mogę otworzyć wybranego pliku ponieważ on nie istnieje"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_TRUE(edit().text().isEmpty());
    EXPECT_TRUE(edit().isEnabled());
    EXPECT_EQ(key().dataType(settings::kMusicFile), ValueType::Sz);
    EXPECT_TRUE(key().readString(settings::kMusicFile).isEmpty());
}

// A box shows only what is stored: a write that fails is reported and the box goes back.
TEST_F(OptionsWindowTest, ABoxWhoseWriteFailsGoesBackAndTheReportSaysWhy) {
    start();
    openOptions();
    // A folder where the settings file should be: nothing can be stored.
    ASSERT_TRUE(QFile::remove(dir.settingsFile()));
    ASSERT_TRUE(QDir().mkpath(dir.settingsFile()));
    QStringList reports;
    const auto report = [&](QWidget* modal) { reports.append(qobject_cast<QMessageBox*>(modal)->text()); };
    whenModalOpens(report);
    click(optionsWindow().soundBox);
    EXPECT_TRUE(optionsWindow().soundBox->isChecked());
    whenModalOpens(report);
    click(optionsWindow().musicBox);
    EXPECT_FALSE(optionsWindow().musicBox->isChecked());
    EXPECT_FALSE(edit().isEnabled());
    EXPECT_EQ(reports, (QStringList{QStringLiteral("Nie udało się zapisać ustawienia \"PlaySound1\""),
                                    QStringLiteral("Nie udało się zapisać ustawienia \"PlaySound2\"")}));
}

// A settings file that is no registry file is kept aside at start-up, the player is told where,
// and the game stores its settings afresh.
TEST_F(OptionsWindowTest, ASettingsFileThatIsNoRegistryFileIsKeptAsideAndTheNoticeSaysWhere) {
    QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath());
    QFile f(dir.settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, '\xa5'));
    f.close();
    QString notice;
    whenModalOpens([&](QWidget* modal) { notice = qobject_cast<QMessageBox*>(modal)->text(); });
    start();
    for (int i = 0; i < 100 && notice.isEmpty(); ++i) {
        QTest::qWait(10);
    }
    const QStringList aside = QDir(QFileInfo(dir.settingsFile()).absolutePath())
                                  .entryList({QStringLiteral("Quellmar.reg.*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QFileInfo(dir.settingsFile()).absolutePath() + u'/' + aside.first();
    EXPECT_EQ(notice, keptAsideSettingsNotice(dir.settingsFile(), asidePath));
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Plik ustawień „") + dir.settingsFile()));
    QFile kept(asidePath);
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == QByteArray(100, '\xa5'));
    EXPECT_EQ(key().readString(settings::kVersion), QStringLiteral("2.0"));
    openOptions();
    click(optionsWindow().deleteWordsBox);
    EXPECT_EQ(key().readInteger(settings::kAllowWordDeletion), 0);
}

// Typing a path never interrupts: the file rule waits for Enter or for the focus to leave.
TEST_F(OptionsWindowTest, TypedPathsCountWhenTypingEndsPastedOnesAtOnce) {
    const QString song = musicFile(QStringLiteral("song.wav"));
    storeLines({QStringLiteral("\"PlaySound2\"=dword:00000001"), QStringLiteral("\"SoundDir\"=\"\"")});
    start();
    openOptions();
    ASSERT_TRUE(optionsWindow().musicBox->isChecked());
    int notices = 0;
    whenModalOpens([&](QWidget*) { ++notices; });
    edit().setFocus();
    QTest::keyClicks(&edit(), song);
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(edit().text(), song);
    EXPECT_TRUE(key().readString(settings::kMusicFile).isEmpty());
    QTest::keyClick(&edit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(key().readString(settings::kMusicFile), song);
    EXPECT_EQ(model().musicPlayerFile(), song);

    // A paste counts at once, also for a name of no file.
    QGuiApplication::clipboard()->setText(dir.path() + QStringLiteral("/nothing.wav"));
    edit().selectAll();
    edit().paste();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices == 1; }, 5000));
    EXPECT_TRUE(edit().text().isEmpty());
    EXPECT_TRUE(key().readString(settings::kMusicFile).isEmpty());
}

TEST_F(OptionsWindowTest, EscClosesFromABoxAndFromTheFileEdit) {
    start();
    openOptions();
    QTest::keyClick(&edit(), Qt::Key_Escape);
    EXPECT_FALSE(optionsWindow().isVisible());
    EXPECT_TRUE(mainWindow().inputEnabled());
    openOptions();
    QTest::keyClick(optionsWindow().musicBox, Qt::Key_Escape);
    EXPECT_FALSE(optionsWindow().isVisible());
    EXPECT_TRUE(mainWindow().inputEnabled());
}

TEST_F(OptionsWindowTest, BrowseOffersTheMusicFilesAndTakesTheChosenPath) {
    const QString song = musicFile(QStringLiteral("a b.wav"));
    storeLines({QStringLiteral("\"SoundDir\"=\"%1\"").arg(song)});
    start();
    openOptions();
    optionsWindow().musicBox->setChecked(true);
    QString title;
    QStringList filters;
    QString folder;
    whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        dialog->selectFile(song);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    click(edit().browseButton());
    EXPECT_EQ(title, QStringLiteral("Browse"));
    EXPECT_EQ(filters.size(), 4);
    EXPECT_TRUE(filters.value(0).startsWith(QStringLiteral("Pliki muzyczne")));
    EXPECT_EQ(folder, QFileInfo(song).absolutePath());
    EXPECT_EQ(edit().text(), u'"' + song + u'"');
    EXPECT_EQ(optionsWindow().focusWidget(), &edit());
}

// The rules by which the edit reads a file name from its text, and refuses or quotes one.
TEST(FileNameRules, ReadingAndSettingAName) {
    QTemporaryDir tmp;
    const QString spaced = tmp.filePath(QStringLiteral("with blank.mid"));
    QFile(spaced).open(QIODevice::WriteOnly);
    // Quotes are dropped when a name is read, so only an existing file can keep one.
    const QString quoted = tmp.filePath(QStringLiteral("a\"b.mid"));
    QFile(quoted).open(QIODevice::WriteOnly);
    struct Read {
        QString text;
        QString name;
    };
    const Read reads[] = {
        {spaced, spaced},                                                   // an existing file as it is
        {u'"' + spaced + u'"', spaced},                                     // quotes dropped
        {QStringLiteral("/no/such file.mid"), QStringLiteral("/no/such")},  // first word
        {QStringLiteral("  /a.mid b"), QStringLiteral("/a.mid")},
        {QStringLiteral("\"/x y\"z w"), QStringLiteral("/x yz")},
        {QString(), QString()},
    };
    for (const Read& r : reads) {
        EXPECT_EQ(filename::nameFromText(r.text), r.name) << r.text.toStdString();
    }

    FileNameEdit edit(nullptr, QStringLiteral("edit"));
    struct Set {
        QString name;
        QString text;  // empty: refused
    };
    const Set sets[] = {
        {QStringLiteral("/music/a.mid"), QStringLiteral("/music/a.mid")},
        {QStringLiteral("/music/a b.mid"), QStringLiteral("\"/music/a b.mid\"")},
        {QStringLiteral("\"/music/a b.mid\""), QStringLiteral("\"/music/a b.mid\"")},
        {QStringLiteral("/music/a|b.mid"), QString()},
        {QStringLiteral("/music/<a>.mid"), QString()},
        {QStringLiteral("/music/[a].mid"), QString()},
        {QStringLiteral("/mu\"sic/a.mid"), QStringLiteral("/mu\"sic/a.mid")},
        {quoted, QString()},
    };
    for (const Set& s : sets) {
        edit.setText(QStringLiteral("before"));
        try {
            edit.setFileName(s.name);
            EXPECT_EQ(edit.text(), s.text) << s.name.toStdString();
        } catch (const FileNameError& e) {
            EXPECT_TRUE(s.text.isEmpty()) << s.name.toStdString();
            EXPECT_EQ(e.text(), QStringLiteral("Invalid file name - ") + s.name);
            EXPECT_EQ(edit.text(), QStringLiteral("before"));
        }
    }
    edit.setFileName(QString());
    EXPECT_TRUE(edit.text().isEmpty());
}

// What the administrator locked for every player shows greyed, and neither a click, the access
// letter nor a value the player's own file holds changes it.
TEST_F(OptionsWindowTest, ALockedValueIsGreyedAndStaysTheAdministrators) {
    sharedSettingsFile = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
    QDir().mkpath(QFileInfo(sharedSettingsFile).absolutePath());
    {
        QFile f(sharedSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
            "\"Del_Word\"=dword:00000000\r\n\"Locked:Del_Word\"=dword:00000001\r\n"
            "\"PlaySound2\"=dword:00000001\r\n\"Locked:PlaySound2\"=dword:00000001\r\n"
            "\"Locked:SoundDir\"=dword:00000001\r\n\r\n");
    }
    storeLines(
        {QStringLiteral("\"Del_Word\"=dword:00000001"), QStringLiteral("\"PlaySound2\"=dword:00000000")});
    start();
    openOptions();
    const OptionsWindow& w = optionsWindow();
    EXPECT_FALSE(w.deleteWordsBox->isEnabled());
    EXPECT_FALSE(w.deleteWordsBox->isChecked());
    EXPECT_FALSE(w.musicBox->isEnabled());
    EXPECT_TRUE(w.musicBox->isChecked());
    EXPECT_FALSE(edit().isEnabled());  // the music file is locked too
    EXPECT_TRUE(w.soundBox->isEnabled());
    EXPECT_TRUE(w.deleteCategoriesBox->isEnabled());

    const QByteArray before = settingsBytes();
    click(optionsWindow().deleteWordsBox);
    QTest::keyClick(optionsWindow().soundBox, Qt::Key_W);
    EXPECT_FALSE(optionsWindow().deleteWordsBox->isChecked());
    EXPECT_FALSE(model().isOn(GameModel::Switch::WordDeletion));
    EXPECT_EQ(settingsBytes(), before);
    // What is not locked the player still changes.
    click(optionsWindow().deleteCategoriesBox);
    EXPECT_EQ(key().readInteger(settings::kAllowCategoryDeletion), 0);
}

}  // namespace
}  // namespace quellmar::test
