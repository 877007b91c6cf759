// What the end-to-end scripts cannot do with xdotool alone: own the clipboard, and start a real
// drag of a file from another program.
//   e2e_helper clipboard FILE   puts FILE's UTF-8 text on the clipboard, says "ready" and keeps
//                               serving it until it is killed
//   e2e_helper drag FILE X Y    shows a small window titled "e2e-drag" at X, Y; a press of the
//                               mouse in it drags FILE as a file manager would (its URL, and
//                               its path as text), then it prints the drop's outcome and exits
//   e2e_helper dragtext FILE X Y the same, dragging FILE's UTF-8 text as an editor drags a
//                               selection

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
  public:
    explicit DragSource(QString path, bool asText = false) : m_path(std::move(path)), m_asText(asText) {
        setWindowTitle(QStringLiteral("e2e-drag"));
        resize(120, 80);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        if (m_asText) {
            QFile file(m_path);
            if (file.open(QIODevice::ReadOnly)) {
                data->setText(QString::fromUtf8(file.readAll()));
            }
        } else {
            data->setUrls({QUrl::fromLocalFile(m_path)});
            data->setText(m_path);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "copied" : "ignored");
        std::fflush(stdout);
        QApplication::quit();
    }

  private:
    QString m_path;
    bool m_asText;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("clipboard")) {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly)) {
            return 2;
        }
        QApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
        // Ready once the event loop has run a while: the claim on the clipboard has then reached
        // the X server, and requests for the text are served.
        QTimer::singleShot(300, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
        return app.exec();
    }
    if (args.size() == 5 && (args[1] == QStringLiteral("drag") || args[1] == QStringLiteral("dragtext"))) {
        DragSource source(args[2], args[1] == QStringLiteral("dragtext"));
        source.move(args[3].toInt(), args[4].toInt());
        source.show();
        return app.exec();
    }
    std::fprintf(stderr, "usage: e2e_helper clipboard FILE | drag FILE X Y | dragtext FILE X Y\n");
    return 2;
}
