#pragma once

#include <QLineEdit>

class QToolButton;

namespace quellmar {

// A one-line edit for a file name, with a browse button at its right end that opens the file
// dialog. The file name is read from the text and written into it by the rules below.
class FileNameEdit : public QLineEdit {
    Q_OBJECT
  public:
    FileNameEdit(QWidget* parent, const QString& name);

    // The name the text reads as (see filename::nameFromText).
    QString fileName() const;

    // Empties the text for an empty name. Otherwise throws FileNameError "Invalid file name - %s"
    // when the name holds a double quote or any of < > [ ] |, and leaves the text as it was; else
    // the text becomes the name, in double quotes when it holds a blank.
    void setFileName(const QString& name);

    // Counts text typed since the last change at once, as Enter would: for a window that closes
    // while the edit still has the focus, before the queued count would find it hidden.
    void commitIfChanged();

    QToolButton* browseButton() const { return m_browse; }
    // Opens the file dialog, titled "Browse", over the music files.
    void browse();

  Q_SIGNALS:
    // The text has changed and the change is complete: set by the program, chosen in the dialog,
    // pasted, or typed and then confirmed with Enter or by leaving the edit. Half-typed paths do
    // not count, so nobody is interrupted in the middle of typing one.
    void fileNameChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter presses the browse button as Space does.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setTextAndCommit(const QString& text);
    void onTextEdited(const QString& text);

    QToolButton* m_browse;
    QString m_committed;
    QString m_beforeEdit;
    QString m_dialogFolder;
};

}  // namespace quellmar
