#include "windows/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "windows/MainWindow.h"
#include "windows/Picture.h"
#include "windows/ToolWindow.h"

namespace quellmar {
namespace {

// The notification that Announcer shows anew for every text.
class Notice : public QWidget {
    Q_OBJECT
  public:
    explicit Notice(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("notice")); }
};

QAccessibleInterface* roleOf(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    // Qt asks with each class name from the object's own up to QObject: answer only for the
    // object's own class, so that a subclass with an interface of its own keeps it.
    if (className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    if (qobject_cast<Notice*>(object)) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (qobject_cast<Announcer*>(object)) {
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    if (qobject_cast<Picture*>(object)) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    if (qobject_cast<MainWindow*>(object)) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (qobject_cast<ToolWindow*>(object) && widget->isWindow()) {
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    return nullptr;
}

}  // namespace

void installAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(&roleOf);
        return true;
    }();
    Q_UNUSED(installed);
}

Announcer::Announcer(QWidget* window) : QWidget(window), m_notice(new Notice(this)) {
    installAccessibleRoles();
    setObjectName(QStringLiteral("announcer"));
    setAccessibleName(QStringLiteral("Komunikaty gry"));
    setGeometry(0, window->height(), 1, 1);
    m_notice->setGeometry(0, 0, 1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Announcer::say(const QString& text) {
    // The name is set even when it is the same text again: its change event tells the reader's
    // cache to forget the name it holds.
    m_notice->setAccessibleName(text);
    QAccessibleEvent renamed(m_notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    m_notice->hide();
    m_notice->show();
}

QString Announcer::lastText() const {
    return m_notice->accessibleName();
}

}  // namespace quellmar

#include "Announcer.moc"
