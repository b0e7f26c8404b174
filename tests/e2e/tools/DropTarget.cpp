// A window that takes drops the way a chat or a file manager does, and records what it got:
// into the folder named on its command line it writes formats.txt (the offered types, one a
// line), urls.txt (the file URLs) and, per type, data-<type with / as _> with the bytes.
// It accepts only a copy. On stdout, for a test to follow:
//   window <X window id>      once it is on the screen
//   entered <types,...>       a drag came over it
//   dropped <action>          the drop is recorded, and the answer given
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void Tell(const QByteArray &what, const QByteArray &detail)
{
    std::printf("%s %s\n", what.constData(), detail.constData());
    std::fflush(stdout);
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

class DropTarget : public QWidget
{
public:
    explicit DropTarget(QString folder) : m_folder(std::move(folder))
    {
        setWindowTitle(QStringLiteral("drop target"));
        setGeometry(1000, 100, 240, 240);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::darkMagenta);
        if (!m_shown) {
            m_shown = true;
            Tell("window", QByteArray::number(winId()));
        }
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        Tell("entered", event->mimeData()->formats().join(QLatin1Char(',')).toUtf8());
        if (event->possibleActions().testFlag(Qt::CopyAction)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
    }

    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        QDir().mkpath(m_folder);
        Write(m_folder + QStringLiteral("/formats.txt"),
              data->formats().join(QLatin1Char('\n')).toUtf8());
        QStringList urls;
        for (const QUrl &url : data->urls())
            urls.append(url.toString());
        Write(m_folder + QStringLiteral("/urls.txt"), urls.join(QLatin1Char('\n')).toUtf8());
        for (const QString &format : data->formats()) {
            QString name = format;
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
            Write(m_folder + QStringLiteral("/data-") + name, data->data(format));
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Tell("dropped", "copy");
    }

private:
    QString m_folder;
    bool m_shown = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: e2e_drop_target FOLDER\n");
        return 2;
    }
    DropTarget window(app.arguments().at(1));
    window.show();
    return app.exec();
}
