#include "app/QuellmarApp.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "settings/SettingsKey.h"
#include "sound/AudioSystem.h"
#include "sound/MusicLoadGuard.h"
#include "windows/AfterFirstPaint.h"
#include "windows/ErrorReport.h"
#include "windows/MainWindow.h"
#include "windows/Notices.h"
#include "windows/Palette.h"
#include "windows/WindowSet.h"

namespace quellmar {
namespace {

// The window of the object an event was meant for: a widget's own window, or the widget
// window that a window-system window belongs to. Null for objects outside every window.
QWidget* windowOf(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        return widget->window();
    }
    // A QWindow is not a QWidget, so its widget is found by comparing handles; a top-level widget
    // without a native window has a null handle and cannot match.
    if (auto* handle = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == handle) {
                return w;
            }
        }
    }
    return nullptr;
}

// Long enough for the rest of the first frame and the tool windows, far shorter than a game.
constexpr std::chrono::milliseconds kPrepareSoundAfterFirstPaint{300};

}  // namespace

void setUpLookAndLanguage(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Starts from the current palette, so roles not set below keep their colours.
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, colors::btnFace);
    pal.setColor(QPalette::Button, colors::btnFace);
    pal.setColor(QPalette::WindowText, colors::windowText);
    pal.setColor(QPalette::ButtonText, colors::windowText);
    pal.setColor(QPalette::Light, colors::btnHighlight);
    pal.setColor(QPalette::Dark, colors::btnShadow);
    pal.setColor(QPalette::Shadow, colors::darkShadow);
    app.setPalette(pal);
    app.setFont(fonts::base());

    // Standard buttons and the file dialog speak Polish ("Anuluj").
    auto* translator = new QTranslator(&app);
    // Looks for a file such as qtbase_pl; if none loads, nothing is installed and Qt's own texts
    // stay untranslated.
    if (translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

QuellmarApp::QuellmarApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kAppTitle);
    setUpLookAndLanguage(*this);
}

// The window set was given a reference to the audio system, so it goes first. Both go while the
// QApplication base still exists, which widgets need.
QuellmarApp::~QuellmarApp() {
    m_windows.reset();
    m_audio.reset();
}

void QuellmarApp::start(const GameFolders& folders) {
    const QString settingsFile = SettingsKey::defaultFilePath();
    m_audio = std::make_unique<AudioSystem>();
    m_audio->setLoadGuard(std::make_shared<MusicLoadGuard>(QFileInfo(settingsFile).absolutePath()));
    m_windows = std::make_unique<WindowSet>(folders, settingsFile, *m_audio, systemClock(),
                                            std::make_unique<MersenneRandom>(),
                                            WindowSet::ToolWindows::AfterFirstPaint);
    MainWindow* main = m_windows->mainWindow.get();
    // The first frame does not share the processor with the sound libraries' loading.
    afterFirstPaint(*main, [this, main] {
        QTimer::singleShot(kPrepareSoundAfterFirstPaint, main, [this] { m_audio->prepareInBackground(); });
    });
    main->show();
    if (!folders.notice.isEmpty()) {
        QTimer::singleShot(0, main, [main, notice = folders.notice] { showNotice(main, notice); });
    }
}

bool QuellmarApp::musicStillLoading() const {
    return m_audio && m_audio->isLoading();
}

void QuellmarApp::abandonMusicLoads() {
    if (m_audio) {
        m_audio->abandonLoads();
    }
}

bool QuellmarApp::notify(QObject* receiver, QEvent* event) {
    // Handlers catch their own errors; this is the last line for anything that slips past.
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& e) {
        showErrorReport(windowOf(receiver), e.text());
    } catch (const std::exception& e) {
        showErrorReport(windowOf(receiver), QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a caught exception: the event counts as not handled and the program goes
    // on.
    return false;
}

}  // namespace quellmar
