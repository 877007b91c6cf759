#include "windows/OptionsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <tuple>

#include "windows/BevelPanel.h"
#include "windows/ErrorReport.h"
#include "windows/FileNameEdit.h"
#include "windows/FlatButton.h"
#include "windows/Notices.h"
#include "windows/Placement.h"

namespace quellmar {

OptionsWindow::OptionsWindow(GameModel& model, QWidget& owner)
    : ToolWindow(owner, QStringLiteral("optionsWindow"), QStringLiteral("Opcje"), QSize(317, 230), true,
                 QPoint(301, 244)),
      m_model(model) {
    struct Box {
        const char* name;
        QString caption;
        int top, width;
    };
    const std::array<Box, 4> boxLayout = {{
        {"soundBox", QStringLiteral("&Odgrywaj dźwięki (gdy wygrasz/przegrasz)"), 16, 219},
        {"deleteWordsBox", QStringLiteral("Zezwalaj na usunięcie &wyrazów z kategorii"), 40, 225},
        {"deleteCategoriesBox", QStringLiteral("Zezwalaj na usunięcie &kategorii"), 64, 169},
        {"musicBox", QStringLiteral("O&dgrywaj w czasie gry:"), 88, 129},
    }};
    std::array<QCheckBox*, 4> made{};
    for (size_t i = 0; i < boxLayout.size(); ++i) {
        auto* box = new QCheckBox(boxLayout[i].caption, this);
        // Wide enough for the whole caption, whatever the width of the font.
        place(box, 8, boxLayout[i].top, std::max(boxLayout[i].width, box->sizeHint().width()), 17);
        box->setObjectName(QString::fromLatin1(boxLayout[i].name));
        box->setChecked(m_model.isOn(GameModel::kSwitches[i]));
        watchKeys(box);
        made[i] = box;
    }
    soundBox = made[0];
    deleteWordsBox = made[1];
    deleteCategoriesBox = made[2];
    musicBox = made[3];

    musicFileEdit = place(new FileNameEdit(this, QStringLiteral("musicFileEdit")), 8, 112, 305, 21);
    musicFileEdit->setEnabled(true);
    musicFileEdit->setAccessibleName(QStringLiteral("Plik muzyki odgrywanej w czasie gry"));

    okButton = place(
        new FlatButton(this, QStringLiteral("okButton"), QStringLiteral("OK"), FlatButton::Layout::GlyphLeft),
        224, 195, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
    buildFormControls();
    // The options for the youngest lie between the music file and OK, and Tab takes them so.
    setTabOrder(musicFileEdit->browseButton(), lowerCaseBox);
    setTabOrder(lowerCaseBox, boyButton);
    setTabOrder(boyButton, girlButton);
    setTabOrder(girlButton, okButton);

    // Every change the player makes to a box goes to the model, however it came about: a click,
    // its access key or the space bar. The model's changes come back through showSwitch.
    const auto all = boxes();
    for (size_t i = 0; i < all.size(); ++i) {
        QAbstractButton* box = all[i];
        const GameModel::Switch which = GameModel::kSwitches[i];
        connect(box, &QAbstractButton::toggled, this,
                [this, box, which] { guarded([this, box, which] { storeSwitch(box, which); }); });
    }
    connect(musicFileEdit, &FileNameEdit::fileNameChanged, this,
            [this] { guarded([this] { onMusicFileChanged(); }); });
    connect(&m_model, &GameModel::switchChanged, this, &OptionsWindow::showSwitch);
    connect(&m_model, &GameModel::musicFileChanged, this, &OptionsWindow::showMusicFile);
}

std::array<QAbstractButton*, 6> OptionsWindow::boxes() const {
    return {soundBox, deleteWordsBox, deleteCategoriesBox, musicBox, lowerCaseBox, girlButton};
}

std::array<QAbstractButton*, 7> OptionsWindow::accessible() const {
    return {soundBox, deleteWordsBox, deleteCategoriesBox, musicBox, lowerCaseBox, boyButton, girlButton};
}

void OptionsWindow::buildFormControls() {
    // Beneath the music, in the band left free above OK: how the game shows its letters and
    // speaks to the child.
    place(new Bevel(this, QStringLiteral("formsSeparator"), Bevel::Shape::HorizontalLine), 8, 141, 301, 2);
    lowerCaseBox = new QCheckBox(QStringLiteral("&Małe litery (dla najmłodszych)"), this);
    lowerCaseBox->setObjectName(QStringLiteral("lowerCaseBox"));
    place(lowerCaseBox, 8, 149, std::max(200, lowerCaseBox->sizeHint().width()), 17);
    lowerCaseBox->setChecked(m_model.isOn(GameModel::Switch::LowerCase));

    addressLabel = new QLabel(QStringLiteral("Zwracaj się do mnie:"), this);
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    place(addressLabel, 8, 173, addressLabel->sizeHint().width(), 17);
    int left = addressLabel->x() + addressLabel->width() + 8;
    const bool girl = m_model.isOn(GameModel::Switch::GirlForms);
    for (auto [button, name, caption] :
         {std::tuple{&boyButton, "boyButton", QStringLiteral("&chłopiec")},
          std::tuple{&girlButton, "girlButton", QStringLiteral("dzi&ewczynka")}}) {
        auto* radio = new QRadioButton(caption, this);
        radio->setObjectName(QString::fromLatin1(name));
        place(radio, left, 173, radio->sizeHint().width(), 17);
        // Its caption alone says little to a screen reader.
        radio->setAccessibleName(QStringLiteral("Zwracaj się do mnie: ") + QString(caption).remove(u'&'));
        left += radio->width() + 8;
        *button = radio;
    }
    // The girl's button stands for the switch; the boy's needs no handler of its own, as the
    // girl's toggles with it.
    (girl ? girlButton : boyButton)->setChecked(true);
    watchKeys(lowerCaseBox);
    watchKeys(boyButton);
    watchKeys(girlButton);
}

void OptionsWindow::onShown() {
    const QString file = m_model.refreshFromSettings();
    // What the administrator locked for every player shows greyed.
    const auto all = boxes();
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->setEnabled(!m_model.isLocked(GameModel::kSwitches[i]));
    }
    boyButton->setEnabled(girlButton->isEnabled());
    musicFileEdit->setEnabled(m_model.isOn(GameModel::Switch::Music) && !m_model.isMusicFileLocked());
    musicFileEdit->setFileName(file);
}

void OptionsWindow::onControlKey(int key) {
    if (key == Qt::Key_Escape) {
        close();
        return;
    }
    // As in a dialog, a box's underlined letter alone moves to that box and toggles it.
    for (QAbstractButton* box : accessible()) {
        const QString caption = box->text();
        const qsizetype amp = caption.indexOf(u'&');
        if (amp >= 0 && amp + 1 < caption.size() && key == int(caption[amp + 1].toUpper().unicode())) {
            box->setFocus(Qt::ShortcutFocusReason);
            box->click();
            return;
        }
    }
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
    // A path typed but not yet confirmed counts now, while the window is still there for its
    // notice to stand over.
    guarded([this] { musicFileEdit->commitIfChanged(); });
    ToolWindow::closeEvent(event);
}

void OptionsWindow::storeSwitch(QAbstractButton* box, GameModel::Switch which) {
    try {
        m_model.setSwitch(which, box->isChecked());
    } catch (const Error&) {
        // A box shows only what is stored: a write that failed puts it back, and the error report
        // says why.
        showSwitchQuietly(which, !box->isChecked());
        throw;
    }
}

void OptionsWindow::showSwitchQuietly(GameModel::Switch which, bool on) {
    QAbstractButton* box = boxes()[size_t(which)];
    if (box->isChecked() == on) {
        return;
    }
    const QSignalBlocker quiet(box);
    if (which == GameModel::Switch::GirlForms) {
        // One of the two is always checked: the other one clears this one.
        const QSignalBlocker quietToo(boyButton);
        (on ? girlButton : boyButton)->setChecked(true);
    } else {
        box->setChecked(on);
    }
}

void OptionsWindow::showSwitch(GameModel::Switch which, bool on) {
    showSwitchQuietly(which, on);
    if (which == GameModel::Switch::Music) {
        musicFileEdit->setEnabled(on && !m_model.isMusicFileLocked());
        m_model.followMusicSwitch(musicFileEdit->fileName());
    }
}

void OptionsWindow::showMusicFile(const QString& file) {
    // A name the edit already reads as this file stays as the player wrote it.
    if (musicFileEdit->fileName() != file) {
        const QSignalBlocker quiet(musicFileEdit);
        musicFileEdit->setFileName(file);
    }
}

void OptionsWindow::onMusicFileChanged() {
    if (m_model.takeMusicFile(musicFileEdit->fileName()) == GameModel::MusicFileOutcome::MissingFile) {
        musicFileEdit->setFileName(QString());
        showNotice(this, kMissingMusicFile);
    }
}

}  // namespace quellmar
