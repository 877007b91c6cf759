#pragma once

#include <QApplication>
#include <memory>

namespace quellmar {

class AudioSystem;
class MainWindow;
struct GameFolders;
struct WindowSet;

// The application: its title, the four windows in their order of creation, and the error
// report for anything a handler lets escape.
class QuellmarApp : public QApplication {
    Q_OBJECT
  public:
    QuellmarApp(int& argc, char** argv);
    ~QuellmarApp() override;

    // Creates the four windows over the chosen folders and shows the main window; a problem with
    // the folders is told once, over it.
    void start(const GameFolders& folders);

    WindowSet& windows() { return *m_windows; }

    // A music load may run on in the mixer for a while after the last window closed; the game
    // then ends without waiting for it (abandonMusicLoads, then a quick exit).
    bool musicStillLoading() const;
    void abandonMusicLoads();

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<WindowSet> m_windows;
};

// Applies the fonts, colours and Polish translations every window relies on.
void setUpLookAndLanguage(QApplication& app);

}  // namespace quellmar
