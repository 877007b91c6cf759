#pragma once

#include <QApplication>
#include <memory>

namespace quellmar {

class AudioSystem;
class TForm1;
class Tkategorie;
class TAbout;
class TOpcje;

// The application: its title, the four windows in their order of creation, and the error
// report for anything a handler lets escape.
class QuellmarApp : public QApplication {
    Q_OBJECT
  public:
    QuellmarApp(int& argc, char** argv);
    ~QuellmarApp() override;

    // Creates the four windows and shows the main window; `programDir` holds Kat and Data.
    void start(const QString& programDir);

    TForm1& form1() { return *m_form1; }
    Tkategorie& kategorie() { return *m_kategorie; }
    TAbout& about() { return *m_about; }
    TOpcje& opcje() { return *m_opcje; }

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<TForm1> m_form1;
    Tkategorie* m_kategorie = nullptr;
    TAbout* m_about = nullptr;
    TOpcje* m_opcje = nullptr;
};

// Applies the fonts, colours and Polish translations every window relies on.
void setUpLookAndLanguage(QApplication& app);

}  // namespace quellmar
