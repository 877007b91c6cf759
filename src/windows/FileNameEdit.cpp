/*
 * Keeps a file name as editable text and signals a change once it is complete. Names set by the
 * program or picked in the dialog pass through setTextAndCommit, which signals at once. Typed text
 * waits for editingFinished and pasted text for a queued call; both then reach commitIfChanged.
 * The two paths share m_committed, the text last signalled, while m_beforeEdit holds the text
 * before the current edit, so that a paste can be told from a keystroke.
 */
#include "windows/FileNameEdit.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QToolButton>

#include "model/FileNameText.h"
#include "windows/Glyph.h"
#include "windows/WaylandRules.h"

namespace quellmar {
namespace {

constexpr int kButtonWidth = 21;

}  // namespace

FileNameEdit::FileNameEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(name + QStringLiteral("Browse"));
    m_browse->setIcon(QIcon(readGlyph(QStringLiteral(":/glyphs/folder.png"))));
    m_browse->setCursor(Qt::ArrowCursor);
    m_browse->setFocusPolicy(Qt::TabFocus);
    m_browse->installEventFilter(this);
    m_browse->setAutoRaise(true);
    m_browse->setAccessibleName(QStringLiteral("Przeglądaj"));
    // Keeps the text from running beneath the button, which is a child lying over the edit.
    setTextMargins(0, 0, kButtonWidth, 0);
    connect(m_browse, &QToolButton::clicked, this, &FileNameEdit::browse);
    connect(this, &QLineEdit::textEdited, this, &FileNameEdit::onTextEdited);
    // Queued: what the change sets off may rewrite the text, which the edit must not see while
    // it is still handling the key or the paste.
    connect(this, &QLineEdit::editingFinished, this, &FileNameEdit::commitIfChanged, Qt::QueuedConnection);
}

QString FileNameEdit::fileName() const {
    return filename::nameFromText(text());
}

void FileNameEdit::setFileName(const QString& name) {
    if (name.isEmpty()) {
        setTextAndCommit(QString());
        return;
    }
    filename::checkName(name);
    setTextAndCommit(filename::textFor(name));
}

void FileNameEdit::browse() {
    QFileDialog dialog(window(), QStringLiteral("Browse"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    new OwnedWindowRules(dialog, [&dialog] { dialog.reject(); });
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed into the dialog need not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Pliki muzyczne (*.mp3 *.wav *.midi *.mid)"),
                           QStringLiteral("MP3 (*.mp3)"), QStringLiteral("WAV (*.wav)"),
                           QStringLiteral("MID (*.midi *.mid)")});
    const QString current = fileName();
    const bool usable = !current.isEmpty() && !filename::holdsRefusedCharacter(current);
    // Only the folder has to exist; the file may be missing and its name is still filled in.
    if (usable && QFileInfo(current).absoluteDir().exists()) {
        dialog.setDirectory(QFileInfo(current).absolutePath());
        dialog.selectFile(QFileInfo(current).fileName());
    } else if (!m_dialogFolder.isEmpty()) {
        dialog.setDirectory(m_dialogFolder);
    }
    // The focus comes back to the button when the keyboard pressed it, else to the edit.
    const bool fromKeyboard = m_browse->hasFocus();
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (fromKeyboard) {
        m_browse->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus();
    }
    if (!chosen) {
        return;
    }
    const QString path = QDir::cleanPath(dialog.selectedFiles().first());
    m_dialogFolder = QFileInfo(path).absolutePath();
    setTextAndCommit(filename::textFor(path));
}

void FileNameEdit::setTextAndCommit(const QString& text) {
    if (text == this->text()) {
        return;
    }
    // setText does not emit textEdited, so m_beforeEdit is brought up to date here; otherwise the
    // next keystroke would be compared with the old text and could pass for a paste. Both fields
    // are set before the signal, so a handler that calls back in finds them current.
    setText(text);
    m_committed = text;
    m_beforeEdit = text;
    Q_EMIT fileNameChanged();
}

void FileNameEdit::commitIfChanged() {
    // Enter and then leaving the edit both finish editing; the second call finds nothing new and
    // stays silent.
    if (text() != m_committed) {
        m_committed = text();
        Q_EMIT fileNameChanged();
    }
}

void FileNameEdit::onTextEdited(const QString& text) {
    // More than one character arriving at once is a paste (or a drop): it counts at once. What
    // arrived is what lies between the parts the text kept at its start and at its end.
    qsizetype kept = 0;
    while (kept < text.size() && kept < m_beforeEdit.size() && text[kept] == m_beforeEdit[kept]) {
        ++kept;
    }
    qsizetype keptAtEnd = 0;
    // Stops short of the kept start, so no character counts twice: from "aa" to "aaa" the start
    // keeps 2, the end 0, and 1 has arrived.
    while (keptAtEnd < text.size() - kept && keptAtEnd < m_beforeEdit.size() - kept &&
           text[text.size() - 1 - keptAtEnd] == m_beforeEdit[m_beforeEdit.size() - 1 - keptAtEnd]) {
        ++keptAtEnd;
    }
    // From "ab" to "aXYb" one character is kept at each end, and 4 - 1 - 1 = 2 arrived: a paste.
    // Deleting gives 0.
    const bool pasted = text.size() - kept - keptAtEnd > 1;
    m_beforeEdit = text;
    if (pasted) {
        QMetaObject::invokeMethod(this, &FileNameEdit::commitIfChanged, Qt::QueuedConnection);
    }
}

void FileNameEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // In an edit of 200 by 24 the button starts at x 178 and is 22 high, leaving one pixel free
    // above, below and at the right.
    m_browse->setGeometry(width() - kButtonWidth - 1, 1, kButtonWidth, height() - 2);
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_browse && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held Enter is swallowed without a click, so its repeats press nothing.
            if (!key->isAutoRepeat()) {
                m_browse->click();
            }
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void FileNameEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_browse->setEnabled(isEnabled());
    }
}

}  // namespace quellmar
