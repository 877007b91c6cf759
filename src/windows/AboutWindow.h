#pragma once

#include <QLabel>
#include <QUrl>

#include "windows/ToolWindow.h"

namespace quellmar {

class FlatButton;
class LinkLabel;
class Picture;
class ShadowLabel;

// The about window: name, version, the makers' links and a picture.
class AboutWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget& owner);

    // The texts handed to the desktop for the two links.
    static QUrl mailUrl();
    static QUrl webUrl();

    void openMail();
    void openWebSite();

    Picture* picture = nullptr;
    ShadowLabel* heading = nullptr;
    QLabel* makersLine = nullptr;
    QLabel* emailCaption = nullptr;
    QLabel* webCaption = nullptr;
    QLabel* footerLine = nullptr;
    LinkLabel* emailLink = nullptr;
    LinkLabel* webLink = nullptr;
    FlatButton* okButton = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quellmar
