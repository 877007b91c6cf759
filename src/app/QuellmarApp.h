#pragma once

#include <QApplication>
#include <memory>

namespace quellmar {

class AudioSystem;
class MainWindow;
struct WindowSet;

// The application: its title, the four windows in their order of creation, and the error
// report for anything a handler lets escape.
class QuellmarApp : public QApplication {
    Q_OBJECT
  public:
    QuellmarApp(int& argc, char** argv);
    ~QuellmarApp() override;

    // Creates the four windows and shows the main window; `programDir` holds Kat and Data.
    void start(const QString& programDir);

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
