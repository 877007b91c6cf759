#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "windows/Palette.h"

namespace quellmar {

// A panel with a raised outer and a lowered inner bevel, or none; it may show a caption.
class BevelPanel : public QWidget {
    Q_OBJECT
  public:
    explicit BevelPanel(QWidget* parent, const QString& name, bool bevel = true);

    void setCaption(const QString& text);
    const QString& caption() const { return m_caption; }
    // The caption's letters are drawn in lower case, while caption() keeps them as given.
    void setLowerCase(bool on);
    bool showsLowerCase() const { return m_lowerCase; }
    // The caption as it is drawn.
    QString shownCaption() const;
    void setTextColor(const QColor& c);
    QColor textColor() const { return m_textColor; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool m_bevel;
    QString m_caption;
    bool m_lowerCase = false;
    QColor m_textColor = colors::windowText;
};

// A separator line or frame.
class Bevel : public QWidget {
    Q_OBJECT
  public:
    enum class Shape { VerticalLine, HorizontalLine };
    Bevel(QWidget* parent, const QString& name, Shape shape, bool raised = false);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Shape m_shape;
    bool m_raised;
};

}  // namespace quellmar
